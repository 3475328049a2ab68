// Four corner brackets at inset 12 with 26 pt arms.
import QtQuick
import QtQuick.Shapes
import Pinewick.Design

Shape {
    id: root
    property color color

    ShapePath {
        strokeColor: root.color
        strokeWidth: 1.6
        fillColor: "transparent"
        capStyle: ShapePath.FlatCap
        joinStyle: ShapePath.MiterJoin
        miterLimit: 10
        PathSvg { path: Looks.brackets(root.width, root.height, 12, 26) }
    }
}
