// The stage for a trial kind whose screen is not in this build: it names the kind and can only be
// interrupted.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property TrialScreenModel screenModel
    model: screenModel

    TokenText {
        objectName: "placeholder"
        Layout.fillWidth: true
        Layout.topMargin: DS.s6
        Layout.bottomMargin: DS.s6
        horizontalAlignment: Text.AlignHCenter
        text: "本项测量画面（" + screen.model.kindName + "）尚未提供"
        typeScale: "callout"
        color: DS.palette.ink2
        wrapMode: Text.Wrap
    }
}
