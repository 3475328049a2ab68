// The reference sheet "五档达标线总表": every grade line with the threshold of each band.
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import Pinewick.Design

Rectangle {
    id: root
    // "关闭" asks whoever presents the sheet to close it.
    signal dismiss()

    implicitWidth: 820
    implicitHeight: 600
    color: DS.palette.bg

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Kicker { text: "参考线 · 测前公开" }
            Item { Layout.fillWidth: true }
            DSButton {
                objectName: "close"
                title: "关闭"
                controlState: "normal"
                primary: false
                onAction: root.dismiss()
            }
        }
        TokenText {
            Layout.fillWidth: true
            text: "五档达标线总表"
            typeScale: "title1"
            weight: "bold"
            wrapMode: Text.Wrap
        }
        TokenText {
            Layout.fillWidth: true
            text: "本场 18 项实测。下表逐项列出公开参考线，每项都单独开考。"
            typeScale: "body"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
        HonestBanner {
            text: Grades.note
            accent: false
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 120
            color: DS.palette.panel
            border.color: DS.palette.line
            border.width: 1
            radius: DS.radiusSmall
            clip: true

            Flickable {
                id: list
                objectName: "list"
                anchors.fill: parent
                anchors.margins: 1
                contentWidth: width
                contentHeight: rows.implicitHeight + 24
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Controls.ScrollBar.vertical: Controls.ScrollBar { policy: Controls.ScrollBar.AlwaysOn }

                ColumnLayout {
                    id: rows
                    x: 12
                    y: 12
                    width: list.width - 24
                    spacing: 8

                    Repeater {
                        model: Grades.lines
                        GradeLineRow {
                            required property var modelData
                            line: modelData
                        }
                    }
                }
            }
        }
    }
}
