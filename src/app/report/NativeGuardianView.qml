// The guardian's read-only page: how many subjects were completed and the candidate number, and
// the way back to the report.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: page
    required property GuardianPage model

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
    ColumnLayout {
        objectName: "readouts"
        Layout.fillWidth: true
        visible: page.model.hasScorecard
        spacing: DS.s2
        LabelValueRow {
            objectName: "completed"
            label: page.model.texts.completedLabel
            value: page.model.completionText
        }
        LabelValueRow {
            objectName: "candidate"
            label: page.model.texts.candidateLabel
            value: page.model.candidateId
        }
    }
    NoteBox { text: page.model.texts.note }
    Item { Layout.preferredHeight: DS.s4 }
    NativePrimaryButton {
        objectName: "back"
        title: page.model.texts.back
        onAction: page.model.backToReport()
    }
}
