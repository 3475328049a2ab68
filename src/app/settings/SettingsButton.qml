// The header's settings button: three slider lines with their knobs in a frame of the minimum tap
// target.
import QtQuick
import Pinewick.Design

Item {
    id: button
    signal clicked()

    implicitWidth: DS.minTapTarget
    implicitHeight: DS.minTapTarget
    Accessible.role: Accessible.Button
    Accessible.name: "界面设置"
    Accessible.onPressAction: button.clicked()

    Item {
        id: glyph
        readonly property real size: DS.scaled(17, DS.largeText)
        anchors.centerIn: parent
        width: size * 1.2
        height: size

        Repeater {
            // Where each line's knob sits, as a share of the width.
            model: [0.7, 0.3, 0.55]

            Item {
                required property int index
                required property real modelData
                width: glyph.width
                height: glyph.height / 3
                y: index * height

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: Math.max(1.5, glyph.size / 10)
                    radius: height / 2
                    color: DS.palette.ink
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    x: parent.width * modelData - width / 2
                    width: glyph.size / 3.4
                    height: width
                    radius: width / 2
                    color: DS.palette.ink
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
