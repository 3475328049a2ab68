// The top bar of a modal sheet: its title centred in the inline style and the "完成" text button
// at the trailing end.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    id: bar
    property string title
    property string doneTitle: "完成"
    signal done()

    implicitHeight: Math.max(DS.minTapTarget, heading.implicitHeight) + 2 * DS.s2
    color: DS.palette.panel

    TokenText {
        id: heading
        objectName: "sheetTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * (doneButton.width + DS.s4))
        text: bar.title
        typeScale: "title3"
        weight: "semibold"
        color: DS.palette.ink
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    TextButton {
        id: doneButton
        objectName: "done"
        anchors.right: parent.right
        anchors.rightMargin: DS.s4
        anchors.verticalCenter: parent.verticalCenter
        title: bar.doneTitle
        weight: "semibold"
        onClicked: bar.done()
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: DS.hairline
        color: DS.palette.lineSoft
    }
}
