// The report page "成绩单": the scorecard in five numbered sections under the colour legend and
// the archive card, then the two exports and the ways to the guardian, retest and privacy pages.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: page
    required property ReportPage model

    spacing: DS.s3

    // No scorecard: only the end state, whose button builds it.
    StateView {
        objectName: "endState"
        visible: !page.model.hasScorecard
        pageState: "end"
        onAction: page.model.finish()
    }

    ColumnLayout {
        objectName: "report"
        Layout.fillWidth: true
        visible: page.model.hasScorecard
        spacing: DS.s3

        Kicker {
            objectName: "kicker"
            text: page.model.kicker
        }
        TokenText {
            objectName: "title"
            Layout.fillWidth: true
            text: page.model.texts.title
            typeScale: "title2"
            weight: "bold"
            color: DS.palette.ink
            wrapMode: Text.Wrap
        }
        TokenText {
            Layout.fillWidth: true
            text: page.model.texts.lead
            typeScale: "body"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }

        GradeLegend {
            objectName: "legend"
            Layout.fillWidth: true
            model: page.model.legend
        }

        ArchiveStatusView {
            objectName: "archive"
            model: page.model.archive
        }

        SectionTitle {
            Layout.fillWidth: true
            text: page.model.texts.subjectsTitle
        }
        Repeater {
            model: page.model.subjectRows
            ReportSubjectRow { Layout.fillWidth: true }
        }

        SectionTitle {
            Layout.fillWidth: true
            text: page.model.texts.domainsTitle
        }
        Repeater {
            model: page.model.domainRows
            ReportDomainRow {
                Layout.fillWidth: true
                report: page.model
            }
        }

        SectionTitle {
            Layout.fillWidth: true
            text: page.model.texts.verdictTitle
        }
        NoteBox {
            objectName: "summary"
            text: page.model.summary
        }

        SectionTitle {
            Layout.fillWidth: true
            text: page.model.texts.footnotesTitle
        }
        Repeater {
            model: page.model.footnotes
            ReportFootnoteRow { Layout.fillWidth: true }
        }

        SectionTitle {
            Layout.fillWidth: true
            text: page.model.texts.honestyTitle
        }
        HonestBanner {
            objectName: "honesty"
            text: page.model.texts.honesty
            accent: false
        }
        TokenText {
            objectName: "legendNote"
            Layout.fillWidth: true
            text: page.model.texts.legendNote
            typeScale: "caption"
            color: DS.palette.ink3
            wrapMode: Text.Wrap
        }

        // Two columns filled row by row: the fifth button stands alone on the third row.
        GridLayout {
            objectName: "actions"
            Layout.fillWidth: true
            Layout.topMargin: DS.s2
            columns: 2
            columnSpacing: DS.s2
            rowSpacing: DS.s2

            // Each export with, right under its button, that its file did not land, until one does.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: DS.s2
                DSButton {
                    objectName: "exportJSON"
                    Layout.fillWidth: true
                    title: page.model.texts.exportJSON
                    onAction: page.model.exportRawRecord()
                }
                HonestBanner {
                    objectName: "exportJSONFailed"
                    visible: page.model.rawRecordFailed
                    text: page.model.texts.exportFailed
                    accent: true
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: DS.s2
                DSButton {
                    objectName: "exportCSV"
                    Layout.fillWidth: true
                    title: page.model.texts.exportCSV
                    onAction: page.model.exportTranscript()
                }
                HonestBanner {
                    objectName: "exportCSVFailed"
                    visible: page.model.transcriptFailed
                    text: page.model.texts.exportFailed
                    accent: true
                }
            }
            DSButton {
                objectName: "guardian"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                title: page.model.texts.guardian
                onAction: page.model.openGuardian()
            }
            DSButton {
                objectName: "retest"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                title: page.model.texts.retest
                onAction: page.model.openRetest()
            }
            DSButton {
                objectName: "privacy"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                title: page.model.texts.privacy
                onAction: page.model.openPrivacy()
            }
        }
    }
}
