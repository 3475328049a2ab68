// The panel a page shows instead of its content: the fixed message and action of a page state.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    id: root
    // The raw value of the page state: "normal", "empty", "loading", "offline", "error",
    // "permission", "end", "zero" or "feedback".
    property string pageState: "normal"
    signal action()

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight + 48
    color: DS.palette.panel
    border.color: DS.palette.line
    border.width: 1
    radius: DS.radiusSmall

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        // As wide as the message needs on one line, up to the panel's inner width.
        width: Math.max(96, Math.min(message.implicitWidth, root.width - 48))
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 64
            radius: DS.radiusSmall
            color: DS.palette.lineSoft
            Accessible.ignored: true
        }
        TokenText {
            id: message
            objectName: "message"
            Layout.fillWidth: true
            text: DS.pageStateMessage(root.pageState)
            typeScale: "callout"
            weight: "regular"
            wrapMode: Text.Wrap
        }
        DSButton {
            objectName: "action"
            Layout.alignment: Qt.AlignHCenter
            title: DS.pageStateAction(root.pageState)
            controlState: "normal"
            primary: false
            onAction: root.action()
        }
    }
}
