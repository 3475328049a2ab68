// The settings sheet's stand-in: its title, a line saying the page is not available, and the done
// button.
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import Pinewick.Design

Controls.Popup {
    id: sheet
    property bool open: false
    signal done()

    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 2 * DS.s4)
    modal: true
    visible: open
    padding: DS.s6
    onClosed: if (open) sheet.done()

    background: Rectangle {
        color: DS.palette.panel
        border.color: DS.palette.line
        border.width: DS.hairline
        radius: DS.radiusSmall
    }

    contentItem: ColumnLayout {
        spacing: DS.s3
        TokenText {
            text: "界面设置"
            typeScale: "title3"
            weight: "semibold"
        }
        TokenText {
            Layout.fillWidth: true
            text: "此页面尚未提供。"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
        DSButton {
            Layout.alignment: Qt.AlignRight
            title: "完成"
            primary: true
            onAction: sheet.done()
        }
    }
}
