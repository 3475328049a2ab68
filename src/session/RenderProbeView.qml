// The render-latency probe screen: moving the highlighted cell is the submission being timed.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Session

Rectangle {
    id: root
    required property RenderProbeModel model

    // The probe's own fixed sizes: they are not tokens.
    readonly property real cellHeight: 48
    readonly property real cellLabelSize: 18
    readonly property real cellMinimumWidth: 10
    readonly property real fewCellsWidth: 240
    readonly property real manyCellsWidth: 340
    readonly property real buttonHeight: 52
    readonly property real buttonRadius: 10

    color: DS.palette.bg

    Component.onCompleted: model.appear()
    Component.onDestruction: model.disappear()

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: DS.s4
        spacing: DS.s3

        TokenText {
            Layout.alignment: Qt.AlignHCenter
            text: "渲染延迟诊断"
            typeScale: "title2"
            weight: "semibold"
            color: DS.palette.ink
        }

        TokenText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "提交 → 上屏帧延迟（CADisplayLink）+ 50ms tick 整树重绘对照"
            typeScale: "footnote"
            color: DS.palette.ink2
        }

        TokenText {
            objectName: "tickText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: "tick " + root.model.tickValue
            typeScale: "footnote"
            mono: true
            color: DS.palette.ink3
        }

        GridLayout {
            id: grid
            objectName: "cellGrid"
            readonly property bool few: root.model.gridCount === 4
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: few ? root.fewCellsWidth : root.manyCellsWidth
            columns: few ? 2 : 5
            columnSpacing: DS.s2
            rowSpacing: DS.s2

            // Every group's cells are made once, with the grid, and a group shows as many as it
            // has: a new group changes no item of the layout, which would keep answering its
            // passes from the items it last collected, freed ones included, until its next polish.
            Repeater {
                model: root.model.mostCells
                delegate: Rectangle {
                    required property int index
                    readonly property string modelData: index < root.model.gridCount ? root.model.cells[index] : ""
                    readonly property bool lit: index === root.model.active
                    objectName: "cell" + index
                    visible: index < root.model.gridCount
                    Layout.fillWidth: true
                    Layout.minimumWidth: root.cellMinimumWidth
                    Layout.preferredHeight: root.cellHeight
                    radius: DS.radiusMedium
                    color: lit ? DS.palette.brand : DS.palette.field
                    border.width: DS.hairline
                    border.color: DS.palette.line

                    // A fixed size, not a step of the type scale.
                    TokenText {
                        anchors.centerIn: parent
                        text: parent.modelData
                        font: Qt.font({family: DS.monoFamily, pixelSize: root.cellLabelSize, weight: Font.DemiBold})
                        color: parent.lit ? "white" : DS.palette.ink
                    }
                }
            }
        }

        TokenText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.model.line
            typeScale: "footnote"
            mono: true
            color: DS.palette.ink2
        }

        // Each group's end replaces the lines' items, so they stand in a Column, which lets go of
        // an item the moment it leaves.
        Column {
            id: summary
            objectName: "summary"
            visible: root.model.summary.length > 0
            Layout.fillWidth: true
            spacing: DS.s1

            Repeater {
                model: root.model.summary
                delegate: TokenText {
                    required property string modelData
                    width: summary.width
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    text: modelData
                    typeScale: "footnote"
                    mono: true
                    color: DS.palette.ink
                }
            }
        }

        Rectangle {
            id: button
            objectName: "startButton"
            enabled: !root.model.running
            Layout.fillWidth: true
            Layout.minimumHeight: root.buttonHeight
            radius: root.buttonRadius
            color: DS.palette.brand
            Accessible.role: Accessible.Button
            Accessible.name: label.text
            Accessible.onPressAction: root.model.start()

            TokenText {
                id: label
                anchors.centerIn: parent
                text: root.model.buttonText
                typeScale: "callout"
                weight: "semibold"
                color: "white"
                Accessible.ignored: true
            }

            TapHandler {
                onTapped: root.model.start()
            }
        }
    }
}
