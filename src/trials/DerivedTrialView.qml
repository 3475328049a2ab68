// The derived subject: a notice and a spinner while B1's recorded trials are scored.
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property DerivedModel screenModel
    model: screenModel

    ColumnLayout {
        Layout.fillWidth: true
        Layout.margins: DS.s8
        spacing: DS.s3

        TokenText {
            objectName: "notice"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: screen.screenModel.notice
            typeScale: "callout"
            wrapMode: Text.Wrap
        }
        // A ring in the brand colour, visible on either scheme, fading along its turn. It turns
        // while the scores are worked out and stands still while motion is reduced (a style's
        // busy indicator can only spin or vanish).
        Item {
            id: progress
            objectName: "progress"
            readonly property bool running: !screen.screenModel.finished
            readonly property real radius: width / 2 - DS.s1
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: DS.s8
            Layout.preferredHeight: DS.s8
            visible: running
            Accessible.ignored: true

            Shape {
                anchors.fill: parent
                // Multisampled, so the thin ring keeps smooth edges.
                layer.enabled: true
                layer.samples: 4

                ShapePath {
                    strokeColor: "transparent"
                    fillRule: ShapePath.OddEvenFill
                    fillGradient: ConicalGradient {
                        centerX: progress.width / 2
                        centerY: progress.height / 2
                        angle: 90
                        GradientStop { position: 0; color: DS.palette.brand }
                        GradientStop { position: 1; color: "transparent" }
                    }
                    PathAngleArc {
                        centerX: progress.width / 2
                        centerY: progress.height / 2
                        radiusX: progress.radius
                        radiusY: progress.radius
                        sweepAngle: 360
                    }
                    PathAngleArc {
                        centerX: progress.width / 2
                        centerY: progress.height / 2
                        radiusX: progress.radius - 3
                        radiusY: progress.radius - 3
                        sweepAngle: 360
                    }
                }
            }

            RotationAnimation on rotation {
                running: progress.running && DS.animate
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }
    }
}
