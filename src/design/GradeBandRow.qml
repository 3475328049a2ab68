// One subject's five thresholds; nothing at all for a subject without a grade line.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Item {
    id: root
    property string subjectId

    readonly property var line: Grades.line(subjectId)

    Layout.fillWidth: true
    visible: line !== null
    implicitWidth: line !== null ? column.implicitWidth : 0
    implicitHeight: line !== null ? column.implicitHeight : 0

    ColumnLayout {
        id: column
        anchors.fill: parent
        visible: root.line !== null
        spacing: 8

        Kicker { text: "本项达标线 · 测前公开" }
        EqualCells {
            Layout.fillWidth: true
            model: root.line !== null ? Grades.bands : []
            delegate: Rectangle {
                required property var modelData
                implicitHeight: tile.implicitHeight + 16
                color: DS.palette.field
                radius: DS.radiusSmall

                ColumnLayout {
                    id: tile
                    anchors.centerIn: parent
                    width: parent.width
                    spacing: 0
                    TokenText {
                        Layout.alignment: Qt.AlignHCenter
                        text: modelData.label
                        typeScale: "caption"
                        color: Grades.tone(modelData.band, DS.dark)
                    }
                    TokenText {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: tile.width - 4
                        text: root.line !== null ? root.line.cutLabels[modelData.band] : ""
                        typeScale: "footnote"
                        mono: true
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
        TokenText {
            Layout.fillWidth: true
            text: "假设基准，非职业常模，详见达标线总表。"
            typeScale: "caption"
            color: DS.palette.ink3
            wrapMode: Text.Wrap
        }
    }
}
