// The render-latency probe screen: moving the highlighted cell is the submission being timed.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Session

Rectangle {
    id: root
    required property RenderProbeModel model

    color: DS.palette.bg

    Component.onCompleted: model.appear()
    Component.onDestruction: model.disappear()

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.margins: 16
        spacing: 12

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
            Layout.maximumWidth: few ? 240 : 340
            columns: few ? 2 : 5
            columnSpacing: 8
            rowSpacing: 8

            Repeater {
                model: root.model.cells
                delegate: Rectangle {
                    required property int index
                    required property string modelData
                    readonly property bool lit: index === root.model.active
                    objectName: "cell" + index
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    Layout.preferredHeight: 48
                    radius: 8
                    color: lit ? DS.palette.brand : DS.palette.field
                    border.width: 1
                    border.color: DS.palette.line

                    Text {
                        anchors.centerIn: parent
                        text: parent.modelData
                        textFormat: Text.PlainText
                        font.family: DS.monoFamily
                        font.pixelSize: 18
                        font.weight: Font.DemiBold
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

        ColumnLayout {
            objectName: "summary"
            visible: root.model.summary.length > 0
            Layout.fillWidth: true
            spacing: 4

            Repeater {
                model: root.model.summary
                delegate: TokenText {
                    required property string modelData
                    Layout.fillWidth: true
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
            Layout.minimumHeight: 52
            radius: 10
            color: DS.palette.brand

            TokenText {
                anchors.centerIn: parent
                text: root.model.buttonText
                typeScale: "callout"
                weight: "semibold"
                color: "white"
            }

            TapHandler {
                onTapped: root.model.start()
            }
        }
    }
}
