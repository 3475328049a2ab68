// Reaction (B1, B2, E1): up to four targets in two columns; one lights up after the foreperiod,
// or, on a no-go trial, every target shows the stop mark. A press counts the moment it goes down.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property ReactionModel screenModel
    model: screenModel

    RoundGapBanner {
        objectName: "banner"
        Layout.fillWidth: true
        visible: screen.screenModel.resting
        model: screen.screenModel
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: !screen.screenModel.resting
        spacing: DS.s3

        TokenText {
            objectName: "instruction"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: screen.screenModel.instruction
            typeScale: "callout"
            weight: "medium"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: targets.implicitHeight

            Grid {
                id: targets
                objectName: "targets"
                readonly property int shownColumns: Math.min(columns, screen.screenModel.options)
                readonly property real cellWidth: Math.max(10, (Math.min(240, parent.width) - (shownColumns - 1) * columnSpacing) / shownColumns)
                anchors.horizontalCenter: parent.horizontalCenter
                columns: screen.screenModel.columns
                columnSpacing: DS.s2
                rowSpacing: DS.s2

                Repeater {
                    model: screen.screenModel.options

                    Item {
                        id: cell
                        required property int index
                        readonly property bool lit: screen.screenModel.lit === index
                        objectName: "target" + index
                        width: targets.cellWidth
                        height: face.height
                        Accessible.role: Accessible.Button
                        Accessible.name: label.text
                        Accessible.onPressAction: screen.screenModel.press(cell.index, -1)

                        Rectangle {
                            id: face
                            objectName: "face"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 96
                            height: 72
                            radius: DS.radiusSmall
                            color: screen.screenModel.nogo ? DS.palette.warnSoft
                                 : cell.lit ? DS.palette.brand : DS.palette.field
                            border.color: DS.palette.line
                            border.width: 1

                            TokenText {
                                id: label
                                anchors.centerIn: parent
                                text: screen.screenModel.labels[cell.index] ?? ""
                                typeScale: "title2"
                                weight: "semibold"
                                color: screen.screenModel.nogo ? DS.palette.warn
                                     : cell.lit ? "white" : DS.palette.ink
                                Accessible.ignored: true
                            }
                        }
                        PressArea {
                            anchors.fill: face
                            onPressed: (x, y, eventMs) => screen.screenModel.press(cell.index, eventMs)
                        }
                    }
                }
            }
        }
    }
}
