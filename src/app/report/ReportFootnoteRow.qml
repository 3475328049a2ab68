// One evidence footnote of the report's fourth section: the subject, its line's source, and why
// it is measured.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Item {
    id: row
    required property string subjectId
    required property string sourceLabel
    required property string why

    objectName: "footnote" + subjectId
    implicitHeight: column.implicitHeight + 2 * DS.s1

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: DS.s1
        spacing: DS.s1

        RowLayout {
            Layout.fillWidth: true
            spacing: DS.s2
            TokenText {
                text: row.subjectId
                typeScale: "footnote"
                weight: "bold"
                mono: true
                color: DS.palette.brand
            }
            TokenText {
                Layout.fillWidth: true
                text: row.sourceLabel
                typeScale: "caption"
                color: DS.palette.ink3
                wrapMode: Text.Wrap
            }
        }
        TokenText {
            Layout.fillWidth: true
            text: row.why
            typeScale: "footnote"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: DS.hairline
        color: DS.palette.lineSoft
    }
}
