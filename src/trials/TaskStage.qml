// The frame every trial screen draws in: the header with the subject's kicker, the progress text
// and the elapsed clock, then the screen's content, its instruction line and the interrupt button.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

Item {
    id: stage
    required property TrialScreenModel model
    // The screen's own content, laid out in a column at full width.
    default property alias content: slot.data

    implicitWidth: column.implicitWidth + 2 * DS.s4
    implicitHeight: column.implicitHeight + 2 * DS.s4

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: DS.s4
        spacing: DS.s3

        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + DS.s2 + 1

            RowLayout {
                id: header
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                spacing: DS.s4

                Kicker {
                    objectName: "kicker"
                    text: stage.model.kicker
                }
                TokenText {
                    objectName: "roundText"
                    text: stage.model.roundText
                    typeScale: "footnote"
                    mono: true
                    color: DS.palette.ink2
                    Layout.minimumWidth: 0
                    Layout.fillWidth: true
                    // Narrow windows wrap it rather than hide the target.
                    wrapMode: Text.Wrap
                }
                TokenText {
                    text: "用时 "
                    typeScale: "footnote"
                    color: DS.palette.ink3
                }
                TokenText {
                    objectName: "clock"
                    text: stage.model.elapsedText
                    typeScale: "title3"
                    weight: "semibold"
                    mono: true
                    color: DS.palette.brand
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "用时 " + text
                }
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: DS.palette.line
            }
        }

        ColumnLayout {
            id: slot
            objectName: "stageContent"
            Layout.fillWidth: true
            spacing: 0
            // Laid out but not drawn, and not pressable, while its stimulus waits for the window's
            // first frame.
            opacity: stage.model.stimulusHeld ? 0 : 1
            enabled: !stage.model.stimulusHeld
        }

        TokenText {
            objectName: "hint"
            Layout.fillWidth: true
            text: stage.model.hint
            typeScale: "footnote"
            color: DS.palette.ink3
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            DSButton {
                objectName: "interrupt"
                title: "中断本项（记为未记全）"
                controlState: "normal"
                primary: false
                onAction: stage.model.interrupt()
            }
        }
    }
}
