// The number grid (A1): five columns of numbered cells, found cells in green; a press counts the
// moment the finger or the mouse goes down.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property GridModel grid
    model: grid

    RoundGapBanner {
        objectName: "banner"
        Layout.fillWidth: true
        visible: screen.grid.resting
        title: screen.grid.restTitle
        nextRound: screen.grid.nextRound
        onGo: screen.grid.continueNow()
    }

    Item {
        Layout.fillWidth: true
        visible: !screen.grid.resting
        implicitHeight: cells.implicitHeight

        Grid {
            id: cells
            objectName: "cells"
            readonly property real cellWidth: Math.max(10, (width - (columns - 1) * columnSpacing) / columns)
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(460, parent.width)
            columns: screen.grid.columns
            columnSpacing: 4
            rowSpacing: 4

            Repeater {
                model: screen.grid.count

                Rectangle {
                    id: cell
                    required property int index
                    readonly property bool found: screen.grid.found[index] === true
                    objectName: "cell" + index
                    width: cells.cellWidth
                    height: Math.max(44, label.implicitHeight)
                    radius: 4
                    color: found ? DS.palette.okSoft : DS.palette.field
                    border.color: DS.palette.line
                    border.width: 1
                    clip: true
                    Accessible.role: Accessible.Button
                    Accessible.name: label.text

                    Text {
                        id: label
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: screen.grid.labels[cell.index] ?? ""
                        font: DS.font("title3", "semibold", true, DS.largeText)
                        color: cell.found ? DS.palette.ok : DS.palette.ink
                        textFormat: Text.PlainText
                    }
                    // Pressed, not clicked: the response is the touch-down.
                    MouseArea {
                        anchors.fill: parent
                        onPressed: screen.grid.press(cell.index)
                    }
                }
            }
        }
    }
}
