// Gallery page: the grade displays.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    color: DS.palette.bg

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        ColumnLayout {
            Layout.preferredWidth: 560
            Layout.alignment: Qt.AlignTop
            spacing: 16
            GradeScaleCard {}
            GradeRail {}
            GradeBandRow { subjectId: "A2" }
            Kicker { text: "GradeBandRow Z9 (no line, draws nothing) ↓" }
            GradeBandRow { subjectId: "Z9" }
            Kicker { text: "GradeBadge ↓" }
            GradeBadge { subjectId: "A1"; raw: 20 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 10
            Kicker { text: "GradeRankChip" }
            Repeater {
                model: [
                    { id: "A1", raw: 60, note: "A1 60 s" },
                    { id: "A1", raw: 40, note: "A1 40 s" },
                    { id: "A1", raw: 32, note: "A1 32 s (on a cut)" },
                    { id: "D1", raw: 88, note: "D1 88 % (on a cut)" },
                    { id: "D1", raw: 100, note: "D1 100 %" },
                    { id: "Z9", raw: 10, note: "Z9 (no line)" },
                    { id: "B1", raw: NaN, note: "B1 NaN" },
                ]
                RowLayout {
                    required property var modelData
                    spacing: 12
                    TokenText {
                        Layout.preferredWidth: 200
                        text: modelData.note
                        typeScale: "footnote"
                        mono: true
                        color: DS.palette.ink2
                    }
                    GradeRankChip { subjectId: modelData.id; raw: modelData.raw }
                }
            }
            RowLayout {
                spacing: 12
                TokenText {
                    Layout.preferredWidth: 200
                    text: "A1 60 s in 44 pt"
                    typeScale: "footnote"
                    mono: true
                    color: DS.palette.ink2
                }
                GradeRankChip { Layout.maximumWidth: 44; subjectId: "A1"; raw: 60 }
            }
            Kicker { text: "GradeLineRow" }
            GradeLineRow { line: Grades.line("E2") }
            GradeLineRow { line: Grades.line("M1") }
        }
    }
}
