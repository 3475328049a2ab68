// The running phase's page: the current subject's screen, or the end state once no subject is left.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

ColumnLayout {
    id: page
    required property RunningPage running

    spacing: 0

    // Bound to the screen object alone, so nothing else in the session rebuilds a running screen.
    Loader {
        objectName: "stage"
        Layout.fillWidth: true
        active: page.running.screen !== null
        sourceComponent: GenericTrialView { screenModel: page.running.screen }
    }
    StateView {
        objectName: "end"
        Layout.fillWidth: true
        visible: page.running.screen === null
        pageState: "end"
        onAction: page.running.endSession()
    }
}
