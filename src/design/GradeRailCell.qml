// One ranked cell of the grade rail: ordinal, glowing letter, label and a bar that grows with rank.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Item {
    id: cell
    property int band: 0
    // The band's 1-based position in the rail.
    property int ordinal: 1

    readonly property color tone: Grades.tone(band, DS.dark)
    readonly property var info: Grades.bands[band]

    implicitHeight: column.implicitHeight + 16

    Rectangle {
        anchors.fill: parent
        radius: DS.radiusSmall
        color: DS.palette.field
        opacity: 0.62
    }
    Rectangle {
        anchors.fill: parent
        radius: DS.radiusSmall
        color: "transparent"
        border.color: Grades.tone(cell.band, DS.dark, 0.55)
        border.width: 1
    }
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4

        TokenText {
            text: "0" + cell.ordinal
            typeScale: "caption"
            mono: true
            color: DS.palette.ink3
        }
        TokenText {
            id: letter
            objectName: "letter"
            text: cell.info.letter
            typeScale: "title1"
            weight: "bold"
            mono: true
            color: cell.tone

            TextGlow {
                z: -1
                anchors.centerIn: parent
                width: implicitWidth
                height: implicitHeight
                text: letter.text
                font: letter.font
                color: Grades.tone(cell.band, DS.dark, Grades.railShadowOpacity(DS.dark))
                radius: 8
            }
        }
        TokenText {
            id: label
            Layout.fillWidth: true
            text: cell.info.label
            typeScale: "caption"
            color: DS.palette.ink2
            // One line: it shrinks to 70 % when short of room, then is cut.
            font: DS.fitFont(DS.font("caption", "", false, DS.largeText), text, width, 1, 0.7)
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Rectangle {
            objectName: "bar"
            Layout.fillWidth: true
            implicitHeight: Looks.railBarHeight(cell.ordinal)
            radius: 2
            gradient: Gradient {
                GradientStop { position: 0; color: Grades.tone(cell.band, DS.dark, 0.25) }
                GradientStop { position: 1; color: cell.tone }
            }
        }
    }
}
