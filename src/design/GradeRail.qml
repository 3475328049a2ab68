// The five bands as a rail of ranked cells over a colour ramp.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Item {
    id: root

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 24
    implicitHeight: column.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        radius: DS.radiusSmall
        color: DS.palette.panel
        opacity: Grades.railBackgroundOpacity(DS.dark)
    }
    Rectangle {
        anchors.fill: parent
        radius: DS.radiusSmall
        color: "transparent"
        border.color: DS.palette.line
        border.width: 1
    }
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Kicker { text: "本场标尺 · 开考前公开" }
        TokenText {
            text: "五档评级"
            typeScale: "title3"
            weight: "bold"
        }
        EqualCells {
            objectName: "cells"
            Layout.fillWidth: true
            alignBottom: true
            model: Grades.bands
            delegate: GradeRailCell {
                required property var modelData
                required property int index
                band: modelData.band
                ordinal: index + 1
            }
        }
        Item {
            id: ramp
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            implicitHeight: 4

            Rectangle {
                anchors.fill: parent
                radius: 2
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Grades.rampColors(DS.dark)[0] }
                    GradientStop { position: 0.25; color: Grades.rampColors(DS.dark)[1] }
                    GradientStop { position: 0.5; color: Grades.rampColors(DS.dark)[2] }
                    GradientStop { position: 0.75; color: Grades.rampColors(DS.dark)[3] }
                    GradientStop { position: 1; color: Grades.rampColors(DS.dark)[4] }
                }
            }
            Repeater {
                model: Looks.rampDots(ramp.width, Grades.bands.length)
                Rectangle {
                    required property real modelData
                    x: modelData
                    anchors.verticalCenter: parent.verticalCenter
                    width: 3
                    height: 3
                    radius: 1.5
                    color: DS.palette.ink3
                }
            }
        }
    }
}
