// The retest page: the pairing status of the device's capture records, how retests are kept, and
// a retest of the same candidate or the way back to the report.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: page
    required property RetestPage model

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
    RetestStatusView {
        objectName: "retestStatus"
        Layout.fillWidth: true
    }
    NoteBox { text: page.model.texts.note }
    Item { Layout.preferredHeight: DS.s3 }
    NativePrimaryButton {
        objectName: "startRetest"
        title: page.model.texts.start
        onAction: page.model.startRetest()
    }
    NativeSecondaryButton {
        objectName: "back"
        title: page.model.texts.back
        onAction: page.model.backToReport()
    }
}
