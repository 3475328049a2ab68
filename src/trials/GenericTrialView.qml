// The screen of one subject: the view its model names, loaded once and started as it appears.
import QtQuick
import Pinewick.Trials

Loader {
    id: host
    required property TrialScreenModel screenModel

    Component.onCompleted: setSource(Qt.resolvedUrl(screenModel.view + ".qml"), {screenModel: host.screenModel})
    onLoaded: screenModel.start()
}
