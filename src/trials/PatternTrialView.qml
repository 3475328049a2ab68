// The direction pattern (G1): three arrows revealed one by one, a question cell, and a pad of four
// arrows that takes the prediction the moment a finger goes down.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property PatternModel screenModel
    model: screenModel

    // One 54 pt square holding an arrow, or "?" in the faint ink; read as its glyph, once.
    component GlyphCell: Rectangle {
        id: cell
        property string glyph: "?"
        implicitWidth: 54
        implicitHeight: 54
        radius: DS.radiusSmall
        color: DS.palette.field
        border.color: DS.palette.line
        border.width: 1
        clip: true
        Accessible.role: Accessible.StaticText
        Accessible.name: glyph

        TokenText {
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: cell.glyph
            font: DS.font("title1", "bold", true, DS.largeText)
            color: cell.glyph === "?" ? DS.palette.ink3 : DS.palette.brand
            Accessible.ignored: true
        }
    }

    RoundGapBanner {
        objectName: "banner"
        Layout.fillWidth: true
        visible: screen.screenModel.resting
        model: screen.screenModel
    }

    ColumnLayout {
        objectName: "trial"
        Layout.fillWidth: true
        visible: !screen.screenModel.resting
        spacing: DS.s4

        TokenText {
            objectName: "instruction"
            Layout.alignment: Qt.AlignHCenter
            text: screen.screenModel.instruction
            typeScale: "callout"
            weight: "medium"
            color: DS.palette.ink2
        }

        Row {
            objectName: "pattern"
            Layout.alignment: Qt.AlignHCenter
            spacing: DS.s3

            Repeater {
                model: 3

                GlyphCell {
                    required property int index
                    objectName: "arrow" + index
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: screen.screenModel.arrows[index] ?? "?"
                    opacity: screen.screenModel.revealed[index] === true ? 1 : 0.25
                }
            }
            // Decoration between the sequence and its question, not a fourth arrow: left unread.
            TokenText {
                objectName: "sign"
                anchors.verticalCenter: parent.verticalCenter
                text: "→"
                typeScale: "title2"
                color: DS.palette.ink3
                Accessible.ignored: true
            }
            GlyphCell {
                objectName: "question"
                anchors.verticalCenter: parent.verticalCenter
                glyph: "?"
            }
        }

        RowLayout {
            objectName: "pad"
            Layout.fillWidth: true
            spacing: DS.s2

            Repeater {
                model: screen.screenModel.padArrows

                Rectangle {
                    id: key
                    required property int index
                    required property string modelData
                    objectName: "answer" + index
                    Layout.fillWidth: true
                    Layout.minimumWidth: 10
                    Layout.preferredWidth: 10
                    implicitHeight: Math.max(52, label.implicitHeight)
                    radius: DS.radiusSmall
                    color: DS.palette.field
                    border.color: DS.palette.line
                    border.width: 1
                    clip: true
                    enabled: screen.screenModel.padActive
                    opacity: enabled ? 1 : 0.5
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData
                    Accessible.onPressAction: screen.screenModel.answer(key.index, -1)

                    TokenText {
                        id: label
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: key.modelData
                        font: DS.font("title2", "semibold", false, DS.largeText)
                        color: DS.palette.ink
                        Accessible.ignored: true
                    }
                    // The prediction counts the moment the finger goes down.
                    PressArea {
                        anchors.fill: parent
                        enabled: key.enabled
                        onPressed: (x, y, eventMs) => screen.screenModel.answer(key.index, eventMs)
                    }
                }
            }
        }
    }
}
