// Responding under interference (H2): the direction cells in a play area, with the translucent
// bar jumping about in front of them in round 2; presses on a cell go through the bar.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property InterferenceModel screenModel
    model: screenModel

    RoundGapBanner {
        objectName: "banner"
        Layout.fillWidth: true
        visible: screen.screenModel.resting
        model: screen.screenModel
    }

    Item {
        id: area
        objectName: "playArea"
        Layout.fillWidth: true
        Layout.preferredHeight: 260
        visible: !screen.screenModel.resting

        function reportSize() {
            if (width > 0 && height > 0)
                screen.screenModel.setFieldSize(width, height)
        }
        onWidthChanged: reportSize()
        onHeightChanged: reportSize()
        Component.onCompleted: reportSize()

        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width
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
            DirectionCells {
                objectName: "cells"
                Layout.fillWidth: true
                labels: screen.screenModel.cellLabels
                litCell: screen.screenModel.litCell
                onCellPressed: (cell, eventMs) => screen.screenModel.press(cell, eventMs)
            }
        }
        // Takes no input: a press where it covers a cell reaches the cell.
        Rectangle {
            objectName: "distractor"
            visible: screen.screenModel.distracting
            width: screen.screenModel.barWidth
            height: screen.screenModel.barHeight
            x: screen.screenModel.noiseX - width / 2
            y: screen.screenModel.noiseY - height / 2
            radius: DS.radiusSmall
            color: DS.alpha(DS.palette.warn, 0.35)
            Accessible.ignored: true
        }
    }
}
