// The number grid (A1): five columns of numbered cells, found cells in green; a press counts the
// moment the finger or the mouse goes down.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property GridModel screenModel
    model: screenModel

    RoundGapBanner {
        objectName: "banner"
        Layout.fillWidth: true
        visible: screen.screenModel.resting
        model: screen.screenModel
    }

    Item {
        Layout.fillWidth: true
        visible: !screen.screenModel.resting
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
                    readonly property bool found: screen.screenModel.found[index] === true
                    objectName: "cell" + index
                    width: cells.cellWidth
                    height: Math.max(DS.minTapTarget, label.implicitHeight)
                    radius: DS.radiusSmall
                    color: found ? DS.palette.okSoft : DS.palette.field
                    border.color: DS.palette.line
                    border.width: 1
                    clip: true
                    Accessible.role: Accessible.Button
                    Accessible.name: label.text
                    Accessible.description: found ? "已找到" : ""
                    Accessible.onPressAction: screen.screenModel.press(cell.index, -1)

                    Text {
                        id: label
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: screen.screenModel.labels[cell.index] ?? ""
                        font: DS.font("title3", "semibold", true, DS.largeText)
                        color: cell.found ? DS.palette.ok : DS.palette.ink
                        textFormat: Text.PlainText
                        Accessible.ignored: true
                    }
                    // Pressed, not clicked: the response is the touch-down, timed by the event.
                    PressArea {
                        anchors.fill: parent
                        onPressed: (x, y, eventMs) => screen.screenModel.press(cell.index, eventMs)
                    }
                }
            }
        }
    }
}
