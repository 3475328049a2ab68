// A card of the five band tiles with the link to the reference sheet.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    id: root

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 24
    implicitHeight: column.implicitHeight + 24
    color: DS.palette.panel
    border.color: DS.palette.line
    border.width: 1
    radius: DS.radiusSmall

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Kicker { text: "本场标尺 · 开考前公开" }
        TokenText {
            text: "五档评级"
            typeScale: "title3"
            weight: "bold"
        }
        EqualCells {
            Layout.fillWidth: true
            model: Grades.bands
            delegate: Rectangle {
                required property var modelData
                implicitHeight: tile.implicitHeight + 16
                color: DS.palette.field
                border.color: Grades.tone(modelData.band, DS.dark, 0.45)
                border.width: 1
                radius: DS.radiusSmall

                ColumnLayout {
                    id: tile
                    anchors.centerIn: parent
                    width: parent.width
                    spacing: 2
                    TokenText {
                        Layout.alignment: Qt.AlignHCenter
                        text: modelData.letter
                        typeScale: "title3"
                        weight: "bold"
                        mono: true
                        color: Grades.tone(modelData.band, DS.dark)
                    }
                    TokenText {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: tile.width - 4
                        text: modelData.label
                        typeScale: "caption"
                        color: DS.palette.ink2
                        elide: Text.ElideRight
                    }
                }
            }
        }
        GradeSheetLink {
            objectName: "link"
        }
    }
}
