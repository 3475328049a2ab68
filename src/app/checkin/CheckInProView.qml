// The hero presentation of the check-in page: the greeting, the subject count, the candidate
// number and the start, arranged around the hero picture; stacked in the compact size class.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

// As tall as its content, whatever height its host gives it.
Item {
    id: panel
    required property HeroPanelModel model
    // The compact size class; a host that knows none leaves it off.
    property bool compact: false

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight

    GridLayout {
        id: grid
        width: panel.width
        columns: panel.compact ? 1 : 2
        columnSpacing: DS.s6
        rowSpacing: DS.s4

        ColumnLayout {
            objectName: "textColumn"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: DS.s3

            Kicker { text: panel.model.texts.kicker }
            TokenText {
                objectName: "product"
                Layout.fillWidth: true
                text: panel.model.texts.product
                typeScale: panel.compact ? "title2" : "title1"
                weight: "bold"
                color: DS.palette.ink
                wrapMode: Text.Wrap
            }
            TokenText {
                objectName: "countSentence"
                Layout.fillWidth: true
                text: panel.model.countSentence
                typeScale: "body"
                color: DS.palette.ink2
                wrapMode: Text.Wrap
            }
            TokenText {
                Layout.fillWidth: true
                text: panel.model.texts.referenceNote
                typeScale: "footnote"
                color: DS.palette.ink3
                wrapMode: Text.Wrap
            }
            CandidatePlate {
                label: panel.model.texts.plateLabel
                candidateId: panel.model.candidateId
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: DS.s2
                MetaCard {
                    label: panel.model.texts.methodLabel
                    value: panel.model.texts.methodValue
                    mono: true
                }
                MetaCard {
                    label: panel.model.texts.normLabel
                    value: panel.model.texts.normValue
                    mono: true
                }
            }
            GradeSheetLink {
                objectName: "gradeSheetLink"
            }
            GridLayout {
                objectName: "actions"
                Layout.fillWidth: true
                columns: panel.compact ? 1 : 2
                columnSpacing: DS.s3
                rowSpacing: DS.s2

                HonestBanner {
                    Layout.fillWidth: true
                    text: panel.model.texts.legend
                    accent: false
                }
                DSButton {
                    objectName: "start"
                    Layout.fillWidth: panel.compact
                    Layout.minimumWidth: panel.compact ? 0 : 190
                    Layout.alignment: Qt.AlignVCenter
                    title: panel.model.texts.start
                    controlState: "normal"
                    primary: true
                    onAction: panel.model.startAssessment()
                }
            }
        }

        HeroPlate {
            objectName: "heroPlate"
            Layout.fillWidth: panel.compact
            Layout.preferredWidth: panel.compact ? -1 : 330
            Layout.minimumHeight: panel.compact ? 170 : 430
            Layout.alignment: Qt.AlignTop
            compact: panel.compact
            subjectCount: panel.model.plateCount
            texts: panel.model.texts
        }
    }
}
