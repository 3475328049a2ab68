// The privacy page: how many files the app keeps, and their erasure in two steps; the back button
// is gone while the erasure waits for its confirmation.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: page
    required property PrivacyPage model

    spacing: DS.s3

    Kicker { text: page.model.texts.kicker }
    TokenText {
        objectName: "title"
        Layout.fillWidth: true
        text: page.model.texts.title
        typeScale: "title2"
        weight: "bold"
        color: DS.palette.ink
        wrapMode: Text.Wrap
    }
    LabelValueRow {
        objectName: "fileCount"
        label: page.model.texts.countLabel
        value: page.model.fileCountText
    }
    NoteBox { text: page.model.texts.noteErasable }
    NoteBox { text: page.model.texts.noteWhat }
    Item { Layout.preferredHeight: DS.s4 }

    NativeSecondaryButton {
        objectName: "erase"
        visible: !page.model.confirmErase
        title: page.model.texts.erase
        onAction: page.model.setConfirmErase(true)
    }
    NativePrimaryButton {
        objectName: "back"
        visible: !page.model.confirmErase
        title: page.model.texts.back
        onAction: page.model.backToReport()
    }
    HonestBanner {
        objectName: "warning"
        visible: page.model.confirmErase
        text: page.model.texts.warning
        accent: true
    }
    NativeDangerButton {
        objectName: "confirm"
        visible: page.model.confirmErase
        title: page.model.texts.confirm
        onAction: page.model.erase()
    }
    NativeSecondaryButton {
        objectName: "cancel"
        visible: page.model.confirmErase
        title: page.model.texts.cancel
        onAction: page.model.setConfirmErase(false)
    }
}
