// The derived subject: a notice and a spinner while B1's recorded trials are scored.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property DerivedModel screenModel
    model: screenModel

    ColumnLayout {
        Layout.fillWidth: true
        Layout.margins: DS.s8
        spacing: DS.s3

        TokenText {
            objectName: "notice"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: screen.screenModel.notice
            typeScale: "callout"
            wrapMode: Text.Wrap
        }
        // The ring in the brand colour, visible on either scheme, turning while the scores are
        // worked out.
        BusyRing {
            id: progress
            objectName: "progress"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: DS.s8
            Layout.preferredHeight: DS.s8
            color: DS.palette.brand
            running: !screen.screenModel.finished
            visible: running
        }
    }
}
