// The running phase's page: the current subject's screen, or the end state once no subject is left.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials
import Pinewick.App

ColumnLayout {
    id: page
    required property RunningPage model

    spacing: 0

    // Bound to the screen object alone, so nothing else in the session rebuilds a running screen.
    Loader {
        objectName: "stage"
        Layout.fillWidth: true
        active: page.model.screen !== null
        sourceComponent: GenericTrialView { screenModel: page.model.screen }
    }
    StateView {
        objectName: "end"
        Layout.fillWidth: true
        visible: page.model.screen === null
        pageState: "end"
        onAction: page.model.endSession()
    }
}
