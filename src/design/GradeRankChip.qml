// The badge and label of the band a raw value reaches on its subject's grade line, or "未测".
import QtQuick
import Pinewick.Design

Item {
    id: root
    property string subjectId
    // A number; null, undefined or NaN when the subject has none.
    property var raw

    readonly property var chip: Grades.chip(subjectId, raw, DS.dark)
    readonly property font labelFont: DS.font("caption", chip.banded ? "semibold" : "", false, DS.largeText)

    implicitWidth: chip.banded ? 26 + metrics.advanceWidth : metrics.advanceWidth
    implicitHeight: Math.max(chip.banded ? 22 : 0, label.implicitHeight)

    Accessible.role: Accessible.StaticText
    Accessible.name: chip.label

    TextMetrics {
        id: metrics
        font: root.labelFont
        text: root.chip.label
    }
    BundleImage {
        objectName: "badge"
        visible: root.chip.banded
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        name: root.chip.badge
    }
    TokenText {
        id: label
        objectName: "label"
        x: root.chip.banded ? 26 : 0
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(metrics.advanceWidth + 1, root.width - x))
        text: root.chip.label
        // One line: it shrinks to 70 % when short of room, then is cut.
        font: DS.fitFont(root.labelFont, text, width, 1, 0.7)
        color: root.chip.labelColor
        maximumLineCount: 1
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
