// One subject of the report's first section: id, name and judgement; the measured value, the
// reference line and the grade chip; the domain and the note, and under it, for a subject that does
// not count, the words its result page gave; a bar in the band's colour.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Item {
    id: row
    required property string subjectId
    required property string name
    required property var raw
    required property string judgement
    required property string judgementColor
    required property string measured
    required property string reference
    required property string note
    required property string notCounted
    required property bool hasBar
    required property string barColor

    objectName: "subject" + subjectId
    implicitHeight: column.implicitHeight + 2 * DS.s1

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: DS.s2
        anchors.topMargin: DS.s1
        spacing: DS.s1

        RowLayout {
            Layout.fillWidth: true
            spacing: DS.s2
            TokenText {
                Layout.alignment: Qt.AlignBaseline
                text: row.subjectId
                typeScale: "footnote"
                weight: "bold"
                mono: true
                color: DS.palette.brand
            }
            TokenText {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBaseline
                text: row.name
                typeScale: "footnote"
                color: DS.palette.ink
                wrapMode: Text.Wrap
            }
            TokenText {
                objectName: "judgement"
                Layout.alignment: Qt.AlignBaseline
                text: row.judgement
                typeScale: "caption"
                weight: "semibold"
                color: DS.palette[row.judgementColor]
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: DS.s2
            TokenText {
                objectName: "measured"
                text: row.measured
                typeScale: "caption"
                mono: true
                color: DS.palette.ink2
            }
            TokenText {
                objectName: "reference"
                text: row.reference
                typeScale: "caption"
                mono: true
                color: DS.palette.ink3
            }
            GradeRankChip {
                subjectId: row.subjectId
                raw: row.raw
            }
            Item { Layout.fillWidth: true }
        }
        TokenText {
            objectName: "note"
            Layout.fillWidth: true
            text: row.note
            typeScale: "caption"
            color: DS.palette.ink3
            wrapMode: Text.Wrap
        }
        TokenText {
            objectName: "notCounted"
            Layout.fillWidth: true
            visible: row.notCounted !== ""
            text: row.notCounted
            typeScale: "caption"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
    }

    Rectangle {
        objectName: "bar"
        visible: row.hasBar
        width: 3
        height: parent.height
        color: row.hasBar ? row.barColor : "transparent"
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: DS.hairline
        color: DS.palette.lineSoft
    }
}
