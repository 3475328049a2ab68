// A rectangle filled with a three-colour gradient from the top-leading to the bottom-trailing corner.
import QtQuick
import QtQuick.Shapes
import Pinewick.Design

Shape {
    id: root
    property color color0
    property color color1
    property color color2

    ShapePath {
        strokeColor: "transparent"
        strokeWidth: 0
        fillGradient: LinearGradient {
            x1: 0; y1: 0
            x2: root.width; y2: root.height
            GradientStop { position: 0; color: root.color0 }
            GradientStop { position: 0.5; color: root.color1 }
            GradientStop { position: 1; color: root.color2 }
        }
        startX: 0; startY: 0
        PathLine { x: root.width; y: 0 }
        PathLine { x: root.width; y: root.height }
        PathLine { x: 0; y: root.height }
        PathLine { x: 0; y: 0 }
    }
}
