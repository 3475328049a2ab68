// Two-hand response (N1): two tall pads side by side, one per hand; the lit pad is filled with the
// accent. Each pad takes every finger that touches it, so both hands can be down at once.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property BimanualModel screenModel
    model: screenModel

    component Pad: Rectangle {
        id: pad
        property int side: 0
        property string label
        property bool lit: false
        Layout.fillWidth: true
        Layout.preferredWidth: 10
        implicitHeight: Math.max(120, text.implicitHeight)
        radius: DS.radiusSmall
        color: lit ? DS.palette.brand : DS.palette.field
        border.color: DS.palette.line
        border.width: 1
        clip: true
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.description: lit ? "亮起" : ""
        Accessible.onPressAction: screen.screenModel.press(pad.side, -1)

        TokenText {
            id: text
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: pad.label
            font: DS.font("title2", "semibold", false, DS.largeText)
            color: pad.lit ? DS.color(0xFFFFFF) : DS.palette.ink
            Accessible.ignored: true
        }
        // One press per finger, each timed by its own touch-down.
        PressArea {
            anchors.fill: parent
            onPressed: (x, y, eventMs) => screen.screenModel.press(pad.side, eventMs)
        }
    }

    RoundGapBanner {
        objectName: "banner"
        Layout.fillWidth: true
        visible: screen.screenModel.resting
        model: screen.screenModel
    }

    ColumnLayout {
        objectName: "trial"
        Layout.fillWidth: true
        visible: !screen.screenModel.resting
        spacing: DS.s4

        TokenText {
            Layout.alignment: Qt.AlignHCenter
            text: "左右手各守一侧，按亮起侧点击对应按钮"
            typeScale: "callout"
            weight: "medium"
            color: DS.palette.ink2
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: DS.s6

            Pad {
                objectName: "leftPad"
                side: 0
                label: "← 左手"
                lit: screen.screenModel.leftLit
            }
            Pad {
                objectName: "rightPad"
                side: 1
                label: "右手 →"
                lit: screen.screenModel.rightLit
            }
        }

        TokenText {
            objectName: "status"
            Layout.alignment: Qt.AlignHCenter
            text: screen.screenModel.statusText
            typeScale: "footnote"
            mono: true
            color: DS.palette.ink3
        }
    }
}
