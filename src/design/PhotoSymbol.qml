// The placeholder drawn where a bundle image is missing or unreadable: a framed photo.
import QtQuick
import QtQuick.Shapes
import Pinewick.Design

Item {
    id: root
    property color color: DS.palette.ink3

    Accessible.ignored: true

    // The symbol keeps a 5:4 frame centred in whatever box it is given.
    readonly property real unit: Math.min(width / 5, height / 4)
    readonly property real ox: (width - 5 * unit) / 2
    readonly property real oy: (height - 4 * unit) / 2

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: root.color
            strokeWidth: Math.max(1, root.unit * 0.3)
            fillColor: "transparent"
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: {
                    const u = root.unit, x = root.ox, y = root.oy
                    const r = (px, py) => (x + px * u) + " " + (y + py * u)
                    return "M" + r(0.2, 0.2) + " L" + r(4.8, 0.2) + " L" + r(4.8, 3.8) + " L" + r(0.2, 3.8) + " Z"
                        + " M" + r(0.6, 3.3) + " L" + r(1.9, 1.9) + " L" + r(2.9, 2.8) + " L" + r(3.5, 2.3) + " L" + r(4.4, 3.3)
                }
            }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathAngleArc {
                centerX: root.ox + 3.6 * root.unit
                centerY: root.oy + 1.2 * root.unit
                radiusX: 0.42 * root.unit
                radiusY: 0.42 * root.unit
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
}
