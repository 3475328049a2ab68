// A vertical rail of equal segments near the leading edge, the first `completed` of them lit.
import QtQuick
import QtQuick.Shapes
import Pinewick.Design

Shape {
    id: root
    property int count: 1
    property int completed: 0
    property color lit
    property color dim

    readonly property var rail: Looks.segmentRail(count, completed, height)

    ShapePath {
        strokeColor: root.dim
        strokeWidth: 3
        fillColor: "transparent"
        capStyle: ShapePath.FlatCap
        miterLimit: 10
        PathSvg { path: root.rail.all }
    }
    ShapePath {
        strokeColor: root.rail.litCount > 0 ? root.lit : "transparent"
        strokeWidth: 3
        fillColor: "transparent"
        capStyle: ShapePath.FlatCap
        miterLimit: 10
        PathSvg { path: root.rail.litCount > 0 ? root.rail.lit : "M0 0" }
    }
}
