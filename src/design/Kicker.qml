// The small label above a section: upper case, bold, in the accent colour.
import QtQuick
import Pinewick.Design

Item {
    id: root
    property string text

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    TokenText {
        id: label
        anchors.fill: parent
        text: root.text.toUpperCase()
        typeScale: "caption"
        weight: "bold"
        tracking: 1.2
        color: DS.palette.brand
        elide: Text.ElideRight
    }
}
