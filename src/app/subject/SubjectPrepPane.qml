// The prep pane of a brief: the demo card, the subject's brief and the narration's status. Its
// voice-over runs while it is on screen.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: pane
    required property BriefPage model

    spacing: DS.s3

    Component.onCompleted: pane.model.paneShown()
    Component.onDestruction: pane.model.paneHidden()

    SubjectDemoView { model: pane.model }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: DS.s1

        TokenText {
            text: "科目说明"
            typeScale: "caption"
            weight: "bold"
            color: DS.palette.ink3
        }
        TokenText {
            objectName: "brief"
            Layout.fillWidth: true
            text: pane.model.brief
            typeScale: "body"
            weight: "regular"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
        TokenText {
            objectName: "narrationStatus"
            Layout.fillWidth: true
            text: pane.model.narrationStatus
            typeScale: "caption"
            weight: "regular"
            color: DS.palette.ink3
            wrapMode: Text.Wrap
        }
    }
}
