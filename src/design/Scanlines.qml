// Fine horizontal lines every `spacing` points from the top edge.
import QtQuick
import QtQuick.Shapes
import Pinewick.Design

Shape {
    id: root
    property real spacing: 5
    property color color: StageInk.ice

    Accessible.ignored: true

    ShapePath {
        strokeColor: root.color
        strokeWidth: 0.5
        fillColor: "transparent"
        capStyle: ShapePath.FlatCap
        joinStyle: ShapePath.MiterJoin
        miterLimit: 10
        PathSvg { path: Looks.scanlines(root.width, root.height, root.spacing) }
    }
}
