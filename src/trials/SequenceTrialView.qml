// Spatial sequence memory (F1): nine cells, lit one after another in the show phase; in the answer
// phase each press on a cell is a step of the answer.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property SequenceModel screenModel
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
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: screen.screenModel.instruction
            typeScale: "callout"
            weight: "medium"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: cells.implicitHeight

            Grid {
                id: cells
                objectName: "cells"
                readonly property real cellWidth: Math.max(10, (width - (columns - 1) * columnSpacing) / columns)
                anchors.horizontalCenter: parent.horizontalCenter
                width: 300
                columns: screen.screenModel.columns
                columnSpacing: DS.s2
                rowSpacing: DS.s2

                Repeater {
                    model: screen.screenModel.cellCount

                    Rectangle {
                        id: cell
                        required property int index
                        readonly property bool lit: screen.screenModel.lit[index] === true
                        objectName: "cell" + index
                        width: cells.cellWidth
                        height: 56
                        radius: DS.radiusSmall
                        color: lit ? DS.palette.brand : DS.palette.field
                        border.color: DS.palette.line
                        border.width: 1
                        Accessible.role: Accessible.Button
                        Accessible.name: screen.screenModel.cellNames[index] ?? ""
                        Accessible.description: lit ? "亮起" : ""
                        Accessible.onPressAction: screen.screenModel.press(cell.index, -1)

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
