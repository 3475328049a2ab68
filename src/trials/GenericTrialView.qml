// The screen of one subject, chosen once by its model's screen; it starts the screen as it appears.
import QtQuick
import Pinewick.Trials

Loader {
    id: host
    required property TrialScreenModel screenModel

    sourceComponent: screenModel.screen === "grid" ? gridScreen : placeholderScreen
    onLoaded: screenModel.start()

    Component {
        id: gridScreen
        GridTrialView { grid: host.screenModel as GridModel }
    }
    Component {
        id: placeholderScreen
        PlaceholderTrialView { model: host.screenModel }
    }
}
