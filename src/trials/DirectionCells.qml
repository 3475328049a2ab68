// The four direction cells of the dual-task and interference screens: two columns, 240 wide and
// centred in the width they are given, the lit cell filled with the brand colour; a press counts
// the moment it goes down.
import QtQuick
import Pinewick.Design
import Pinewick.Trials

Item {
    id: cells
    // The arrows in grid order.
    required property var labels
    // The lit cell, −1 for none.
    required property int litCell
    signal cellPressed(int cell, double eventMs)

    implicitWidth: grid.width
    implicitHeight: grid.implicitHeight

    Grid {
        id: grid
        readonly property real cellWidth: Math.max(10, (width - columnSpacing) / columns)
        anchors.horizontalCenter: parent.horizontalCenter
        width: 240
        columns: 2
        columnSpacing: DS.s2
        rowSpacing: DS.s2

        Repeater {
            model: cells.labels.length

            Rectangle {
                id: cell
                required property int index
                readonly property bool lit: cells.litCell === index
                objectName: "cell" + index
                width: grid.cellWidth
                height: Math.max(64, arrow.implicitHeight)
                radius: DS.radiusSmall
                color: lit ? DS.palette.brand : DS.palette.field
                border.color: DS.palette.line
                border.width: 1
                clip: true
                Accessible.role: Accessible.Button
                Accessible.name: arrow.text
                Accessible.description: lit ? "亮起" : ""
                Accessible.onPressAction: cells.cellPressed(cell.index, -1)

                TokenText {
                    id: arrow
                    anchors.fill: parent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: cells.labels[cell.index] ?? ""
                    typeScale: "title2"
                    weight: "semibold"
                    color: cell.lit ? DS.color(0xFFFFFF) : DS.palette.ink
                    Accessible.ignored: true
                }
                PressArea {
                    anchors.fill: parent
                    onPressed: (x, y, eventMs) => cells.cellPressed(cell.index, eventMs)
                }
            }
        }
    }
}
