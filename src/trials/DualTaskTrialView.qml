// The dual task (D2): the direction cells with the digit row above them, and after every round
// the count report with its three buttons.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property DualTaskModel screenModel
    model: screenModel

    RoundGapBanner {
        objectName: "banner"
        Layout.fillWidth: true
        visible: screen.screenModel.resting
        model: screen.screenModel
    }

    // The count report: centred, with 24 pt around it.
    Item {
        objectName: "report"
        Layout.fillWidth: true
        implicitHeight: pad.implicitHeight + 2 * DS.s6
        visible: !screen.screenModel.resting && screen.screenModel.reporting

        ColumnLayout {
            id: pad
            anchors.fill: parent
            anchors.margins: DS.s6
            spacing: DS.s3

            TokenText {
                objectName: "question"
                Layout.alignment: Qt.AlignHCenter
                text: screen.screenModel.question
                typeScale: "title3"
                weight: "semibold"
            }
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: DS.s2

                Repeater {
                    model: screen.screenModel.countLabels

                    Rectangle {
                        id: count
                        required property int index
                        required property string modelData
                        objectName: "count" + index
                        width: 80
                        height: 60
                        radius: DS.radiusSmall
                        color: DS.palette.field
                        border.color: DS.palette.line
                        border.width: 1
                        clip: true
                        Accessible.role: Accessible.Button
                        Accessible.name: count.modelData
                        Accessible.onPressAction: screen.screenModel.answer(count.index, -1)

                        TokenText {
                            objectName: "countLabel" + count.index
                            anchors.fill: parent
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: count.modelData
                            typeScale: "title2"
                            weight: "semibold"
                            Accessible.ignored: true
                        }
                        PressArea {
                            anchors.fill: parent
                            onPressed: (x, y, eventMs) => screen.screenModel.answer(count.index, eventMs)
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "main"
        Layout.fillWidth: true
        visible: !screen.screenModel.resting && !screen.screenModel.reporting
        spacing: DS.s4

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
        // The digit stands at the right end of the content, above and beside the narrower grid;
        // the row keeps its height while no digit shows, so the grid never jumps.
        Item {
            Layout.fillWidth: true
            implicitHeight: digit.implicitHeight

            TokenText {
                id: digit
                objectName: "digit"
                anchors.right: parent.right
                width: 60
                horizontalAlignment: Text.AlignHCenter
                text: screen.screenModel.flashLabel
                typeScale: "title2"
                weight: "bold"
                mono: true
                color: DS.palette.warn
            }
        }
        DirectionCells {
            objectName: "cells"
            Layout.fillWidth: true
            labels: screen.screenModel.cellLabels
            litCell: screen.screenModel.litCell
            onCellPressed: (cell, eventMs) => screen.screenModel.press(cell, eventMs)
        }
    }
}
