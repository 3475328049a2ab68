// The consent page: the five-point notice, then agree and decline, or after a decline the note
// and the agree that starts over.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: view
    required property ConsentPage model

    spacing: DS.s3

    Kicker { text: "未成年人保护 · 监护人知情同意" }
    TokenText {
        Layout.fillWidth: true
        text: "测评数据采集与处置须知"
        typeScale: "title2"
        weight: "bold"
        color: DS.palette.ink
        wrapMode: Text.Wrap
    }

    Rectangle {
        objectName: "notice"
        Layout.fillWidth: true
        implicitHeight: items.implicitHeight + 2 * DS.s3
        color: DS.palette.panel
        border.color: DS.palette.line
        border.width: 1
        radius: DS.radiusSmall
        clip: true

        ColumnLayout {
            id: items
            anchors.fill: parent
            anchors.margins: DS.s3
            spacing: DS.s2

            Repeater {
                model: view.model.notice

                RowLayout {
                    required property string numeral
                    required property string text
                    Layout.fillWidth: true
                    spacing: DS.s2

                    TokenText {
                        Layout.preferredWidth: 26
                        Layout.alignment: Qt.AlignTop
                        text: parent.numeral
                        typeScale: "body"
                        weight: "bold"
                    }
                    TokenText {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        text: parent.text
                        typeScale: "body"
                        color: DS.palette.ink2
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    Item { Layout.preferredHeight: DS.s2 }

    NoteBox {
        objectName: "declinedNote"
        visible: view.model.declinedNote !== ""
        text: view.model.declinedNote
    }
    // A decline replaces the buttons, so they stand in a Column, which lets go of a button the
    // moment it leaves; the page's layout would keep answering its passes from the buttons it last
    // collected until its next polish, and a pass before then would read freed ones.
    Column {
        id: actions
        Layout.fillWidth: true
        spacing: DS.s3

        Repeater {
            model: view.model.actions

            NativeButton {
                required property int index
                required title
                required property bool primary
                width: actions.width
                kind: primary ? "primary" : "secondary"
                onAction: view.model.act(index)
            }
        }
    }
}
