// The settings sheet "界面设置": the three display switches, the legal documents, the contact
// link and the service line, and a fixed note; a legal document opens in a sheet over it.
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Pinewick.Design
import Pinewick.App

T.Popup {
    id: sheet
    required property SettingsSheetModel model
    // Shown while true; closing it by "完成" or otherwise signals done.
    property bool open: false
    signal done()

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 640) : 640
    height: parent ? parent.height - DS.s8 : 600
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 0
    visible: open
    onAboutToShow: sheet.model.reset()
    onClosed: if (open) sheet.done()

    background: Rectangle {
        color: DS.palette.bg
        border.color: DS.palette.line
        border.width: DS.hairline
        radius: DS.radiusLarge
    }
    // The popup drives the dimmer's own opacity; the dimming is in its colour.
    T.Overlay.modal: Rectangle {
        color: Qt.alpha(StageInk.shadow, 0.5)
    }

    contentItem: ColumnLayout {
        spacing: 0

        SheetBar {
            Layout.fillWidth: true
            title: sheet.model.texts.title
            doneTitle: sheet.model.texts.done
            onDone: sheet.close()
        }
        Flickable {
            id: form
            objectName: "form"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight + 2 * DS.s4
            boundsBehavior: Flickable.StopAtBounds
            Controls.ScrollBar.vertical: Controls.ScrollBar {}

            ColumnLayout {
                id: sections
                x: DS.s4
                y: DS.s4
                width: form.width - 2 * DS.s4
                spacing: DS.s6

                FormSection {
                    objectName: "displayPreferences"
                    title: sheet.model.texts.displaySection
                    FormRow {
                        FormSwitch {
                            objectName: "largeText"
                            label: sheet.model.texts.largeText
                            checked: sheet.model.largeText
                            onToggled: on => sheet.model.largeText = on
                        }
                    }
                    FormRow {
                        FormSwitch {
                            objectName: "motion"
                            label: sheet.model.texts.motion
                            checked: sheet.model.motion
                            onToggled: on => sheet.model.motion = on
                        }
                    }
                    FormRow {
                        last: true
                        FormSwitch {
                            objectName: "lightAppearance"
                            label: sheet.model.texts.lightAppearance
                            checked: sheet.model.lightAppearance
                            onToggled: on => sheet.model.lightAppearance = on
                        }
                    }
                }
                FormSection {
                    objectName: "legalSection"
                    title: sheet.model.texts.legalSection
                    FormRow {
                        padded: false
                        TextButton {
                            objectName: "privacy"
                            title: sheet.model.texts.privacy
                            onClicked: sheet.model.showLegal("privacy")
                        }
                    }
                    FormRow {
                        padded: false
                        TextButton {
                            objectName: "terms"
                            title: sheet.model.texts.terms
                            onClicked: sheet.model.showLegal("terms")
                        }
                    }
                    FormRow {
                        padded: false
                        TextButton {
                            objectName: "contact"
                            title: sheet.model.texts.contact
                            link: true
                            onClicked: sheet.model.openContact()
                        }
                    }
                    FormRow {
                        last: true
                        TokenText {
                            objectName: "serviceLine"
                            width: parent.width
                            text: sheet.model.serviceLine
                            typeScale: "footnote"
                            color: DS.palette.ink3
                            wrapMode: Text.Wrap
                        }
                    }
                }
                FormSection {
                    objectName: "note"
                    title: sheet.model.texts.noteSection
                    FormRow {
                        last: true
                        TokenText {
                            objectName: "noteText"
                            width: parent.width
                            text: sheet.model.texts.note
                            typeScale: "footnote"
                            color: DS.palette.ink3
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }

    NativeLegalSheet {
        objectName: "legalSheet"
        model: sheet.model.legalSheet
        open: sheet.open && sheet.model.legal !== ""
        onDone: sheet.model.closeLegal()
    }
}
