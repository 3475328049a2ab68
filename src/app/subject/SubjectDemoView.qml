// The unscored demo card of a subject's trial kind: the sketch and its one-line instruction.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

Rectangle {
    id: card
    required property BriefPage model

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * DS.s3
    color: DS.alpha(DS.palette.field, 0.65)
    border.color: DS.palette.line
    border.width: 1
    radius: DS.radiusSmall
    clip: true

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: DS.s3
        spacing: DS.s2

        TokenText {
            text: "操作示意 · 不记分"
            typeScale: "caption"
            weight: "bold"
            color: DS.palette.ink3
        }

        // Cell grid: as many 44-point columns as fit, 8 points apart.
        Grid {
            id: grid
            objectName: "cellGrid"
            visible: card.model.demoShape === "cellGrid"
            Layout.fillWidth: true
            columns: Math.max(1, Math.floor((width + DS.s2) / (44 + DS.s2)))
            columnSpacing: DS.s2
            rowSpacing: DS.s2
            readonly property real columnWidth: (width - (columns - 1) * columnSpacing) / columns

            Repeater {
                model: grid.visible ? card.model.demoCells : null

                Item {
                    required property string label
                    required property bool lit
                    width: grid.columnWidth
                    height: 44
                    DemoCell {
                        anchors.centerIn: parent
                        label: parent.label
                        lit: parent.lit
                    }
                }
            }
        }

        // Cell pair and single lit cell.
        Row {
            objectName: "cellRow"
            visible: card.model.demoShape === "cellPair" || card.model.demoShape === "singleCell"
            spacing: card.model.pairSpacing

            Repeater {
                model: parent.visible ? card.model.demoCells : null

                DemoCell {
                    required label
                    required lit
                }
            }
        }

        // The two steps of the visual search.
        Column {
            objectName: "searchDemo"
            visible: card.model.demoShape === "searchDemo"
            spacing: DS.s2

            Repeater {
                model: parent.visible ? card.model.searchSteps : null

                Column {
                    id: step
                    required property string caption
                    required property var glyphs
                    spacing: DS.s2

                    TokenText {
                        text: step.caption
                        typeScale: "caption"
                        weight: "regular"
                        color: DS.palette.ink2
                    }
                    Row {
                        spacing: DS.s2
                        Repeater {
                            model: step.glyphs

                            Rectangle {
                                required property string modelData
                                width: 44
                                height: 44
                                color: DS.palette.panel
                                Accessible.ignored: true

                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 28
                                    height: 28
                                    radius: parent.modelData === "hollowCircle" ? 14 : 3
                                    border.width: 3
                                    border.color: DS.palette.ink
                                    color: parent.modelData === "solidSquare" ? DS.palette.ink : "transparent"
                                }
                            }
                        }
                    }
                }
            }
        }

        TokenText {
            objectName: "demoBrief"
            visible: card.model.demoShape === "briefText"
            Layout.fillWidth: true
            text: card.model.brief
            typeScale: "footnote"
            weight: "regular"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }

        TokenText {
            objectName: "instruction"
            Layout.fillWidth: true
            text: card.model.instruction
            typeScale: "footnote"
            weight: "regular"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
        TokenText {
            text: "以下为操作示意，不记分。"
            typeScale: "caption"
            weight: "regular"
            color: DS.palette.ink3
        }
    }
}
