// Rhythm synchrony (J1): a ring whose arc fills once per interval, a wide response button that
// takes the tap the moment a finger goes down, and the count of taps recorded.
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property RhythmModel screenModel
    model: screenModel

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
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "按节拍脉冲点击应答键，使落点尽量对齐每次脉冲"
            typeScale: "callout"
            weight: "medium"
            color: DS.palette.ink2
        }

        // No animation of its own: the arc moves with the ticks.
        Item {
            objectName: "ring"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 130
            implicitHeight: 130
            Accessible.ignored: true

            Shape {
                anchors.fill: parent
                // Multisampled, so the thin circle and the round caps keep smooth edges.
                layer.enabled: true
                layer.samples: 4

                ShapePath {
                    strokeColor: DS.palette.line
                    strokeWidth: 3
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: 65
                        centerY: 65
                        radiusX: 65 - 1.5
                        radiusY: 65 - 1.5
                        startAngle: 0
                        sweepAngle: 360
                    }
                }
                ShapePath {
                    objectName: "arc"
                    strokeColor: screen.screenModel.pulse > 0 ? DS.palette.brand : "transparent"
                    strokeWidth: 6
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    // From the top, clockwise.
                    PathAngleArc {
                        centerX: 65
                        centerY: 65
                        radiusX: 65 - 1.5
                        radiusY: 65 - 1.5
                        startAngle: -90
                        sweepAngle: 360 * screen.screenModel.pulse
                    }
                }
            }
            TokenText {
                objectName: "beat"
                anchors.centerIn: parent
                text: screen.screenModel.beatText
                typeScale: "title1"
                weight: "bold"
                mono: true
            }
        }

        Rectangle {
            id: respond
            objectName: "respond"
            Layout.fillWidth: true
            implicitHeight: Math.max(64, label.implicitHeight)
            radius: DS.radiusSmall
            color: DS.palette.brandSoft
            border.color: DS.palette.brandLine
            border.width: 1
            clip: true
            Accessible.role: Accessible.Button
            Accessible.name: label.text
            Accessible.onPressAction: screen.screenModel.tap(-1)

            TokenText {
                id: label
                anchors.fill: parent
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "跟随节拍 · 点击"
                font: DS.font("title3", "semibold", false, DS.largeText)
                color: DS.palette.brand
                Accessible.ignored: true
            }
            // The tap counts at the touch-down, timed by the event.
            PressArea {
                anchors.fill: parent
                onPressed: (x, y, eventMs) => screen.screenModel.tap(eventMs)
            }
        }

        TokenText {
            objectName: "count"
            Layout.alignment: Qt.AlignHCenter
            text: screen.screenModel.countText
            typeScale: "footnote"
            color: DS.palette.ink3
        }
    }
}
