// One grade line of the reference sheet: id, name, direction, and the five bands' thresholds.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    id: root
    // One entry of Grades.lines.
    property var line: null

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 16
    implicitHeight: column.implicitHeight + 16
    color: DS.palette.field
    radius: DS.radiusSmall

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            TokenText {
                Layout.preferredWidth: 28
                text: root.line ? root.line.id : ""
                typeScale: "footnote"
                weight: "bold"
                mono: true
                color: DS.palette.brand
            }
            TokenText {
                Layout.fillWidth: true
                text: root.line ? root.line.name : ""
                typeScale: "callout"
                weight: "medium"
                elide: Text.ElideRight
            }
            TokenText {
                text: root.line ? root.line.directionText : ""
                typeScale: "caption"
                color: DS.palette.ink3
            }
        }
        EqualCells {
            objectName: "bands"
            Layout.fillWidth: true
            model: Grades.bands
            delegate: ColumnLayout {
                required property var modelData
                spacing: 0

                TokenText {
                    Layout.fillWidth: true
                    text: modelData.label
                    typeScale: "caption"
                    color: Grades.tone(modelData.band, DS.dark)
                    wrapMode: Text.Wrap
                }
                TokenText {
                    Layout.fillWidth: true
                    text: root.line ? root.line.cutLabels[modelData.band] : ""
                    typeScale: "footnote"
                    mono: true
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
