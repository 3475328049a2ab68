// One label and value of the selection overlay's panel.
import QtQuick
import Pinewick.Design

Row {
    id: root
    property string label
    property string value
    property color ink
    property color accent

    spacing: 8

    TokenText {
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        typeScale: "caption"
        weight: "medium"
        mono: true
        color: root.accent
        opacity: 0.8
    }
    TokenText {
        anchors.verticalCenter: parent.verticalCenter
        text: root.value
        typeScale: "footnote"
        weight: "bold"
        mono: true
        color: root.ink
    }
}
