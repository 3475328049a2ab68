// Speed–accuracy (E2): the response window as a bar that fills while a target is lit, and four
// arrows in two columns. A press counts the moment it goes down.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property SatModel screenModel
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
        spacing: DS.s4

        TokenText {
            objectName: "instruction"
            Layout.alignment: Qt.AlignHCenter
            text: screen.screenModel.instruction
            typeScale: "callout"
            weight: "medium"
            color: DS.palette.ink2
        }

        Rectangle {
            objectName: "windowBar"
            Layout.fillWidth: true
            implicitHeight: 10
            radius: DS.radiusSmall
            color: DS.palette.field
            clip: true
            Accessible.role: Accessible.ProgressBar
            Accessible.name: screen.screenModel.instruction

            Rectangle {
                objectName: "windowFill"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                radius: parent.radius
                width: screen.screenModel.lit >= 0 ? parent.width * screen.screenModel.windowProgress : 0
                color: screen.screenModel.lit >= 0 ? DS.palette.brand : DS.palette.line
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: buttons.implicitHeight

            Grid {
                id: buttons
                objectName: "buttons"
                readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns
                anchors.horizontalCenter: parent.horizontalCenter
                width: 240
                columns: screen.screenModel.columns
                columnSpacing: DS.s2
                rowSpacing: DS.s2

                Repeater {
                    model: screen.screenModel.labels

                    Rectangle {
                        id: button
                        required property int index
                        required property string modelData
                        readonly property bool lit: screen.screenModel.lit === index
                        objectName: "button" + index
                        width: Math.max(10, buttons.cellWidth)
                        height: Math.max(64, label.implicitHeight)
                        radius: DS.radiusSmall
                        color: lit ? DS.palette.brand : DS.palette.field
                        border.color: DS.palette.line
                        border.width: 1
                        clip: true
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData
                        Accessible.onPressAction: screen.screenModel.press(button.index, -1)

                        TokenText {
                            id: label
                            anchors.centerIn: parent
                            text: button.modelData
                            typeScale: "title2"
                            weight: "semibold"
                            color: button.lit ? "white" : DS.palette.ink
                            Accessible.ignored: true
                        }
                        PressArea {
                            anchors.fill: parent
                            onPressed: (x, y, eventMs) => screen.screenModel.press(button.index, eventMs)
                        }
                    }
                }
            }
        }
    }
}
