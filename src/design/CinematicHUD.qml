// A heads-up frame: corner brackets and a vertical progress bar near the leading edge.
import QtQuick
import QtQuick.Shapes
import Pinewick.Design

Item {
    id: root
    // Expected 0 … 1; outside that (or not a number) it is clamped.
    property real progress: 0

    readonly property var look: Looks.hud(DS.dark)
    readonly property var bar: Looks.progress(height, progress)

    Accessible.ignored: true
    enabled: false

    Shape {
        objectName: "paths"
        anchors.fill: parent
        ShapePath {
            strokeColor: root.look.brackets
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            PathSvg { path: Looks.brackets(root.width, root.height, 10, 18) }
        }
        ShapePath {
            strokeColor: root.look.track
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            miterLimit: 10
            PathSvg { path: root.bar.track }
        }
        ShapePath {
            strokeColor: root.bar.hasFill ? root.look.fill : "transparent"
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            miterLimit: 10
            PathSvg { path: root.bar.hasFill ? root.bar.fill : "M0 0" }
        }
    }
}
