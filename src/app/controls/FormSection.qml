// One section of a grouped form: its header above a rounded panel whose rows are the section's
// children, divided by hairlines.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

ColumnLayout {
    id: section
    property string title
    default property alias rows: body.data

    Layout.fillWidth: true
    spacing: DS.s1

    TokenText {
        objectName: "sectionTitle"
        Layout.fillWidth: true
        Layout.leftMargin: DS.s4
        visible: section.title.length > 0
        text: section.title
        typeScale: "footnote"
        color: DS.palette.ink3
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight
        color: DS.palette.panel
        radius: DS.radiusMedium
        border.color: DS.palette.lineSoft
        border.width: DS.hairline

        ColumnLayout {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: DS.s4
            anchors.rightMargin: DS.s4
            spacing: 0
        }
    }
}
