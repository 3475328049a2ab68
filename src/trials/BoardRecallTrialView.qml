// Board recall (F2): a four-column board whose marked cells light together for a moment; then the
// candidate picks cells and confirms the board.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property BoardRecallModel screenModel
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
            implicitHeight: board.implicitHeight

            Grid {
                id: board
                objectName: "board"
                readonly property real cellWidth: Math.max(10, (width - (columns - 1) * columnSpacing) / columns)
                width: parent.width
                columns: screen.screenModel.columns
                columnSpacing: DS.s2
                rowSpacing: DS.s2

                Repeater {
                    model: screen.screenModel.cellCount

                    Rectangle {
                        id: cell
                        required property int index
                        readonly property bool lit: screen.screenModel.lit[index] === true
                        objectName: "cell" + index
                        width: board.cellWidth
                        height: 52
                        radius: DS.radiusSmall
                        color: lit ? DS.palette.brand : DS.palette.field
                        border.color: DS.palette.line
                        border.width: 1
                        // Disabled while the marks are shown.
                        enabled: screen.screenModel.recalling
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: screen.screenModel.cellNames[index] ?? ""
                        Accessible.checkable: true
                        Accessible.checked: lit
                        Accessible.onPressAction: screen.screenModel.toggle(cell.index)
                        Accessible.onToggleAction: screen.screenModel.toggle(cell.index)

                        PressArea {
                            anchors.fill: parent
                            onPressed: screen.screenModel.toggle(cell.index)
                        }
                    }
                }
            }
        }

        DSButton {
            objectName: "confirm"
            Layout.fillWidth: true
            visible: screen.screenModel.recalling
            title: screen.screenModel.confirmTitle
            controlState: "normal"
            primary: true
            onAction: screen.screenModel.confirm(-1)

            // The board is confirmed as the finger goes down, timed by the event.
            PressArea {
                anchors.fill: parent
                onPressed: (x, y, eventMs) => screen.screenModel.confirm(eventMs)
            }
        }
    }
}
