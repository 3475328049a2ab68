// Visual search (A2): four columns of solid squares and hollow circles; a tap on a solid square
// arms the trial, and the hollow square that follows is the target. A press counts the moment it
// goes down.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property VisualSearchModel screenModel
    model: screenModel

    RoundGapBanner {
        objectName: "banner"
        Layout.fillWidth: true
        visible: screen.screenModel.resting
        model: screen.screenModel
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: !screen.screenModel.resting
        spacing: DS.s3

        TokenText {
            objectName: "instruction"
            Layout.alignment: Qt.AlignHCenter
            text: screen.screenModel.instruction
            typeScale: "callout"
            weight: "medium"
            color: DS.palette.ink2
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: cells.implicitHeight

            Grid {
                id: cells
                objectName: "cells"
                readonly property real cellWidth: Math.max(10, (width - (columns - 1) * columnSpacing) / columns)
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(460, parent.width)
                columns: screen.screenModel.columns
                columnSpacing: DS.s1
                rowSpacing: DS.s1

                Repeater {
                    model: screen.screenModel.count

                    Rectangle {
                        id: cell
                        required property int index
                        readonly property bool armed: screen.screenModel.armed === index
                        readonly property int kind: screen.screenModel.kinds[index] ?? 0
                        objectName: "cell" + index
                        width: cells.cellWidth
                        height: Math.max(DS.minTapTarget, glyph.height)
                        radius: DS.radiusSmall
                        color: armed ? DS.palette.okSoft : DS.palette.field
                        border.color: armed ? DS.palette.ok : DS.palette.line
                        border.width: 1
                        clip: true
                        Accessible.role: Accessible.Button
                        Accessible.name: screen.screenModel.labels[index] ?? ""
                        Accessible.onPressAction: screen.screenModel.press(cell.index, -1)

                        // The figure: a hollow square (the target), a hollow circle, or a solid square.
                        Rectangle {
                            id: glyph
                            objectName: "glyph"
                            anchors.centerIn: parent
                            width: 26
                            height: 26
                            radius: cell.kind === 1 ? width / 2 : 3
                            color: cell.kind === 0 ? DS.palette.ink : "transparent"
                            border.color: DS.palette.ink
                            border.width: cell.kind === 0 ? 0 : 3
                            opacity: cell.armed ? 0.45 : 1.0
                        }
                        PressArea {
                            anchors.fill: parent
                            onPressed: (x, y, eventMs) => screen.screenModel.press(cell.index, eventMs)
                        }
                    }
                }
            }
        }
    }
}
