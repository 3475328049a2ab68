// The rest card between two rounds: it says when the next round starts by itself, and its
// button starts it at once, for a press that went down once the card was on screen.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

Item {
    id: banner
    required property TrialScreenModel model

    implicitWidth: column.implicitWidth + 2 * DS.s8
    implicitHeight: column.implicitHeight + 2 * DS.s8

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, banner.width - 2 * DS.s8)
        spacing: DS.s3

        TokenText {
            objectName: "title"
            Layout.alignment: Qt.AlignHCenter
            text: banner.model.restTitle
            typeScale: "title3"
            weight: "semibold"
            color: DS.palette.ink
        }
        TokenText {
            objectName: "notice"
            Layout.alignment: Qt.AlignHCenter
            text: banner.model.restNotice
            typeScale: "callout"
            color: DS.palette.ink2
        }
        DSButton {
            objectName: "go"
            Layout.alignment: Qt.AlignHCenter
            title: banner.model.goTitle
            controlState: "normal"
            primary: true
            onAction: banner.model.continueNow()

            // Over the button's own touch area: a press that went down before the banner was on
            // screen (a tap aimed at the round's last cell) stops here and its release clicks
            // nothing. The accessible press action does not pass through it.
            RestPressGuard {
                objectName: "goGuard"
                anchors.fill: parent
                model: banner.model
            }
        }
    }
}
