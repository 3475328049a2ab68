// The heads-up overlay of an assessment in progress: brackets, a subject strip, a segment rail
// and, outside measurement, a small panel of the session's counts.
import QtQuick
import Pinewick.Design

Item {
    id: root
    property int completed: 0
    property int subjectCount: 0
    property string currentId
    property bool isMeasuring: false

    readonly property var look: Looks.hud(DS.dark)
    readonly property var strip: Looks.subjectStrip(subjectCount, completed, width)

    Accessible.ignored: true
    enabled: false

    CornerBrackets {
        anchors.fill: parent
        color: root.look.strong
    }
    Row {
        objectName: "strip"
        x: root.strip.centreX - root.strip.rowWidth / 2
        y: root.strip.centreY - height / 2
        width: root.strip.rowWidth
        height: 3
        spacing: root.strip.spacing

        Repeater {
            model: root.strip.count
            Rectangle {
                required property int index
                width: root.strip.capsuleWidth
                height: 3
                radius: 1.5
                color: index < root.strip.lit ? root.look.strong : root.look.weak
            }
        }
    }
    SegmentRail {
        objectName: "rail"
        anchors.fill: parent
        count: Math.max(1, root.subjectCount)
        completed: root.completed
        lit: root.look.strong
        dim: root.look.weak
    }
    Rectangle {
        objectName: "panel"
        visible: !root.isMeasuring
        x: root.width - 96 - width / 2
        y: 0.44 * root.height - height / 2
        width: lines.implicitWidth + 16
        height: lines.implicitHeight + 16
        color: root.look.panel
        border.color: root.look.weak
        border.width: 1
        radius: 4

        Column {
            id: lines
            anchors.centerIn: parent
            spacing: 3

            Repeater {
                model: Looks.selectionLines(root.completed, root.subjectCount, root.currentId)
                HudLine {
                    required property var modelData
                    anchors.right: parent.right
                    label: modelData.label
                    value: modelData.value
                    ink: StageInk.mist
                    accent: root.look.strong
                }
            }
        }
    }
}
