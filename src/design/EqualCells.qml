// Cells side by side in equal shares of the width, `spacing` apart, each as tall as it needs;
// the row is as tall as its tallest cell, and with alignBottom the cells share a bottom edge.
import QtQuick
import Pinewick.Design

Item {
    id: root
    property alias model: cells.model
    property alias delegate: cells.delegate
    property real spacing: 8
    property bool alignBottom: false

    readonly property real cellWidth: cells.count > 0
        ? Math.max(0, (width - spacing * (cells.count - 1)) / cells.count) : 0

    implicitHeight: {
        let tallest = 0
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i)
            if (cell)
                tallest = Math.max(tallest, cell.implicitHeight)
        }
        return tallest
    }

    Repeater {
        id: cells
        onItemAdded: (index, item) => {
            item.x = Qt.binding(() => index * (root.cellWidth + root.spacing))
            item.width = Qt.binding(() => root.cellWidth)
            item.height = Qt.binding(() => item.implicitHeight)
            item.y = Qt.binding(() => root.alignBottom ? root.height - item.implicitHeight : 0)
        }
    }
}
