// Mental rotation (L1): the upright figure, "vs", the turned (and perhaps mirrored) copy, and two
// answers that count the moment a finger goes down.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property RotationModel screenModel
    model: screenModel

    // The asymmetric figure: a tile, a dot up and to one side, a bar below the centre. The bar
    // sits on the vertical axis, so no turn of the upright figure matches its mirror image.
    // The drawing turns about the centre inside an upright frame: a turned item keeps its
    // unturned size at its turned corner for a screen reader, off where it is drawn.
    component Figure: Item {
        id: figure
        property bool mirrored: false
        // Degrees clockwise.
        property real angle: 0
        implicitWidth: 84
        implicitHeight: 84

        Item {
            objectName: "drawing"
            anchors.fill: parent
            rotation: figure.angle

            Rectangle {
                anchors.fill: parent
                radius: DS.radiusSmall
                color: DS.palette.field
                border.color: DS.palette.line
                border.width: 1
            }
            Rectangle {
                objectName: "dot"
                width: 12
                height: 12
                radius: 6
                color: DS.palette.brand
                x: figure.width / 2 + (figure.mirrored ? -18 : 18) - width / 2
                y: figure.height / 2 - 14 - height / 2
            }
            Rectangle {
                width: 18
                height: 5
                radius: 2
                color: DS.palette.warn
                x: (figure.width - width) / 2
                y: figure.height / 2 + 18 - height / 2
            }
        }
    }

    // A design-system button whose press is taken at the touch-down; its accessible press action
    // answers too, without an event time.
    component AnswerButton: DSButton {
        id: button
        signal pressedAt(double eventMs)
        controlState: "normal"
        onAction: button.pressedAt(-1)

        PressArea {
            anchors.fill: parent
            onPressed: (x, y, eventMs) => button.pressedAt(eventMs)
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

        // As wide as the stage, so the column is too and centres what follows.
        TokenText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "判断右图是左图的旋转还是镜像"
            typeScale: "callout"
            weight: "medium"
            color: DS.palette.ink2
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: DS.s8

            Figure {
                objectName: "leftFigure"
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Graphic
                Accessible.name: "左图"
            }
            TokenText {
                anchors.verticalCenter: parent.verticalCenter
                text: "vs"
                typeScale: "footnote"
                color: DS.palette.ink3
            }
            Figure {
                objectName: "rightFigure"
                anchors.verticalCenter: parent.verticalCenter
                mirrored: screen.screenModel.mirrored
                angle: screen.screenModel.angle
                Accessible.role: Accessible.Graphic
                Accessible.name: "右图"
            }
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            spacing: DS.s3

            AnswerButton {
                objectName: "same"
                title: "同一旋转"
                primary: true
                onPressedAt: (eventMs) => screen.screenModel.answer(false, eventMs)
            }
            AnswerButton {
                objectName: "mirror"
                title: "镜像"
                primary: false
                onPressedAt: (eventMs) => screen.screenModel.answer(true, eventMs)
            }
        }
    }
}
