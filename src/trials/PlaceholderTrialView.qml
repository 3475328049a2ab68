// The stage for a trial kind whose screen is not in this build: it names the kind and can only be
// interrupted.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen

    TokenText {
        objectName: "placeholder"
        Layout.fillWidth: true
        Layout.topMargin: 24
        Layout.bottomMargin: 24
        horizontalAlignment: Text.AlignHCenter
        text: "本项测量画面（" + screen.model.kindName + "）尚未提供"
        typeScale: "callout"
        color: DS.palette.ink2
        wrapMode: Text.Wrap
    }
}
