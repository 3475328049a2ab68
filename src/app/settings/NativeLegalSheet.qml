// A legal document in a sheet of its own: the company, its fixed paragraphs and, on the terms,
// the link to the platform's licence agreement.
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Pinewick.Design
import Pinewick.App

T.Popup {
    id: sheet
    required property LegalSheetModel model
    property bool open: false
    signal done()

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 640) : 640
    height: parent ? parent.height - DS.s12 : 600
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 0
    visible: open
    onClosed: if (open) sheet.done()

    background: Rectangle {
        color: DS.palette.bg
        border.color: DS.palette.line
        border.width: DS.hairline
        radius: DS.radiusLarge
    }
    // The popup drives the dimmer's own opacity; the dimming is in its colour.
    T.Overlay.modal: Rectangle {
        color: Qt.alpha(StageInk.shadow, 0.35)
    }

    contentItem: ColumnLayout {
        spacing: 0

        SheetBar {
            Layout.fillWidth: true
            title: sheet.model.title
            doneTitle: sheet.model.done
            onDone: sheet.close()
        }
        Flickable {
            id: scroller
            objectName: "paragraphs"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 2 * DS.s4
            boundsBehavior: Flickable.StopAtBounds
            Controls.ScrollBar.vertical: Controls.ScrollBar {}

            ColumnLayout {
                id: column
                x: DS.s4
                y: DS.s4
                width: scroller.width - 2 * DS.s4
                spacing: DS.s3

                TokenText {
                    objectName: "company"
                    Layout.fillWidth: true
                    text: sheet.model.company
                    typeScale: "callout"
                    weight: "semibold"
                    color: DS.palette.ink
                    wrapMode: Text.Wrap
                }
                // The other document replaces the paragraphs, so they stand in a Column, which
                // lets go of a paragraph the moment it leaves; the sheet's layout would keep
                // answering its passes from the ones it last collected until its next polish.
                Column {
                    id: paragraphs
                    Layout.fillWidth: true
                    spacing: DS.s3

                    Repeater {
                        model: sheet.model.paragraphs
                        TokenText {
                            required property string modelData
                            required property int index
                            objectName: "paragraph" + index
                            width: paragraphs.width
                            text: modelData
                            typeScale: "body"
                            color: DS.palette.ink2
                            wrapMode: Text.Wrap
                        }
                    }
                }
                TextButton {
                    objectName: "licenceLink"
                    Layout.fillWidth: true
                    visible: sheet.model.hasLicenceLink
                    title: sheet.model.licenceLinkTitle
                    link: true
                    onClicked: sheet.model.openLicence()
                }
            }
        }
    }
}
