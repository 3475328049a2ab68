// The candidate number on its plate, in the brand colour with a glow.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    id: plate
    property string label
    property string candidateId

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 2 * DS.s3
    implicitHeight: column.implicitHeight + 2 * DS.s3
    color: Qt.alpha(DS.palette.panel, DS.dark ? 0.72 : 0.9)
    border.color: DS.palette.brandLine
    border.width: DS.hairline
    radius: DS.radiusSmall
    clip: true

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: DS.s3
        spacing: DS.s1

        TokenText {
            text: plate.label
            typeScale: "caption"
            color: DS.palette.ink3
        }
        TokenText {
            id: number
            objectName: "candidateId"
            Layout.fillWidth: true
            text: plate.candidateId
            // One line: shrinks down to 70 % of its size when the plate is too narrow.
            font: DS.fitFont(DS.font("title1", "bold", true, DS.largeText), text, width, 1, 0.7)
            color: DS.palette.brand
            maximumLineCount: 1
            elide: Text.ElideRight

            TextGlow {
                z: -1
                x: (number.contentWidth - width) / 2
                y: (number.height - height) / 2
                width: implicitWidth
                height: implicitHeight
                text: number.text
                font: number.font
                color: Qt.alpha(DS.palette.brand, DS.dark ? 0.45 : 0.18)
                radius: 8
            }
        }
    }
}
