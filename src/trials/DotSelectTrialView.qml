// Multiple-object tracking (D1): the dots in their play area, the targets highlighted at first,
// then all alike; once they stop, taps mark dots and the confirm button ends the bout.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property DotSelectModel screenModel
    model: screenModel

    RoundGapBanner {
        objectName: "banner"
        Layout.fillWidth: true
        visible: screen.screenModel.resting
        model: screen.screenModel
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: !screen.screenModel.resting
        spacing: DS.s3

        Rectangle {
            id: area
            objectName: "playArea"
            Layout.fillWidth: true
            Layout.preferredHeight: 300
            color: DS.palette.field
            border.color: DS.palette.line
            border.width: 1
            radius: DS.radiusNone

            // The first bout's dots are placed within the first size reported, so the area
            // reports only once the window has laid it out for a frame, not while the layouts
            // are still passing through their first widths.
            property bool laidOut: false
            function reportSize() {
                if (laidOut && width > 0 && height > 0)
                    screen.screenModel.setFieldSize(width, height)
            }
            onWidthChanged: reportSize()
            onHeightChanged: reportSize()
            Connections {
                target: area.Window.window
                enabled: !area.laidOut
                function onAfterAnimating() {
                    area.laidOut = true
                    area.reportSize()
                }
            }

            // The dots in the model's reading order of their places, so that the first in the
            // accessibility tree are not the targets.
            Repeater {
                model: screen.screenModel.dotCount

                Rectangle {
                    id: dot
                    required property int index
                    readonly property bool marked: screen.screenModel.dotSelected[index] === true
                    readonly property bool lit: screen.screenModel.dotHighlighted[index] === true
                    objectName: "dot" + index
                    width: screen.screenModel.dotDiameter
                    height: width
                    radius: width / 2
                    x: (screen.screenModel.dotX[index] ?? 0) - width / 2
                    y: (screen.screenModel.dotY[index] ?? 0) - height / 2
                    color: lit ? DS.palette.brand : DS.palette.ink3
                    border.color: DS.palette.warn
                    border.width: marked ? 3 : 0
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: screen.screenModel.dotNames[index] ?? ""
                    // Said only while the targets show, as they are drawn.
                    Accessible.description: lit ? "亮起" : ""
                    Accessible.checkable: true
                    Accessible.checked: marked
                    Accessible.onPressAction: screen.screenModel.toggle(dot.index)
                    Accessible.onToggleAction: screen.screenModel.toggle(dot.index)

                    PressArea {
                        anchors.fill: parent
                        onPressed: screen.screenModel.toggle(dot.index)
                    }
                }
            }
        }

        DSButton {
            objectName: "confirm"
            Layout.alignment: Qt.AlignHCenter
            visible: screen.screenModel.confirming
            title: screen.screenModel.confirmTitle
            controlState: "normal"
            primary: true
            onAction: screen.screenModel.confirm(-1)

            // The bout ends as the finger goes down, timed by the event.
            PressArea {
                anchors.fill: parent
                onPressed: (x, y, eventMs) => screen.screenModel.confirm(eventMs)
            }
        }
    }
}
