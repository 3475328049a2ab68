// One 44-point cell of a demo sketch: lit in the brand colours, plain in the panel's.
import QtQuick
import Pinewick.Design

Item {
    id: cell
    property string label
    property bool lit: false

    implicitWidth: 44
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        color: cell.lit ? DS.palette.brandSoft : DS.palette.panel
    }
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: DS.radiusSmall
        border.width: 1
        border.color: cell.lit ? DS.palette.brand : DS.palette.line
    }
    TokenText {
        anchors.centerIn: parent
        text: cell.label
        typeScale: "footnote"
        weight: "semibold"
        mono: true
        color: cell.lit ? DS.palette.brand : DS.palette.ink
    }
}
