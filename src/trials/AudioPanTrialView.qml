// Left/right audio localisation (M1): the headphone title, the status line, two side buttons that
// take the answer the moment a finger goes down (they never light: only the ears tell the side),
// the start button until the trials begin, and the result line.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property AudioPanModel screenModel
    model: screenModel

    component SideButton: Rectangle {
        id: button
        property int side: -1
        property string label
        Layout.fillWidth: true
        Layout.preferredWidth: 10
        implicitHeight: Math.max(64, text.implicitHeight)
        radius: DS.radiusSmall
        color: DS.palette.field
        border.color: DS.palette.line
        border.width: 1
        clip: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: screen.screenModel.answer(button.side, -1)

        TokenText {
            id: text
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: button.label
            font: DS.font("title2", "semibold", false, DS.largeText)
            color: DS.palette.ink
            Accessible.ignored: true
        }
        PressArea {
            anchors.fill: parent
            onPressed: (x, y, eventMs) => screen.screenModel.answer(button.side, eventMs)
        }
    }

    ColumnLayout {
        objectName: "trial"
        Layout.fillWidth: true
        Layout.margins: DS.s4
        spacing: DS.s4

        // As wide as the stage, so the column is too and centres what follows.
        TokenText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "佩戴耳机 · 听觉方位辨别"
            typeScale: "title3"
            weight: "semibold"
        }

        TokenText {
            objectName: "status"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: screen.screenModel.statusText
            typeScale: "callout"
            color: DS.palette.ink2
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: 460
            spacing: DS.s4

            SideButton {
                objectName: "left"
                side: -1
                label: "← 左"
            }
            SideButton {
                objectName: "right"
                side: 1
                label: "右 →"
            }
        }

        DSButton {
            objectName: "begin"
            Layout.alignment: Qt.AlignHCenter
            visible: !screen.screenModel.started
            title: "开始听觉测试 →"
            controlState: "normal"
            primary: true
            onAction: screen.screenModel.begin()
        }

        TokenText {
            objectName: "flash"
            Layout.alignment: Qt.AlignHCenter
            visible: text.length > 0
            text: screen.screenModel.flash
            typeScale: "footnote"
            mono: true
            color: DS.palette.brand
        }
    }
}
