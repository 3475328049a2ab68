// A busy ring fading along its turn, in one colour. It turns while running and stands still while
// motion is reduced (a style's busy indicator can only spin or vanish).
import QtQuick
import QtQuick.Shapes
import Pinewick.Design

Item {
    id: ring
    property color color: DS.palette.brand
    property bool running: true
    // Room left around the ring, and the ring's own width.
    property real inset: DS.s1
    property real thickness: 3
    readonly property real radius: width / 2 - inset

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
                centerX: ring.width / 2
                centerY: ring.height / 2
                angle: 90
                GradientStop { position: 0; color: ring.color }
                GradientStop { position: 1; color: "transparent" }
            }
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.radius
                radiusY: ring.radius
                sweepAngle: 360
            }
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.radius - ring.thickness
                radiusY: ring.radius - ring.thickness
                sweepAngle: 360
            }
        }
    }

    RotationAnimation on rotation {
        running: ring.running && DS.animate
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
    }
}
