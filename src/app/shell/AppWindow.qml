// The one window: the root view, or the render-latency probe when the launch asked for it; light
// or dark as the display preferences say.
import QtQuick
import QtQuick.Window
import Pinewick.Design
import Pinewick.Session
import Pinewick.App

Window {
    id: window
    required property AssessmentSession session
    required property PageRouter pages
    required property SideEffects sideEffects
    required property SettingsSheetModel settings
    required property DomainSidebarModel sidebar
    // Set when some launch argument was "--stage=renderprobe": the window shows the probe then.
    property RenderProbeModel probeModel: null

    // 1280 × 800, or the whole screen where it is narrower (a phone).
    readonly property bool narrowScreen: Screen.desktopAvailableWidth < 1280
    width: narrowScreen ? Screen.desktopAvailableWidth : 1280
    height: narrowScreen ? Screen.desktopAvailableHeight : Math.min(800, Screen.desktopAvailableHeight)
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: "青橙棱镜 · 电子竞技潜质测试"
    color: DS.palette.bg

    Loader {
        anchors.fill: parent
        sourceComponent: window.probeModel ? probe : rootView
    }
    Component {
        id: rootView
        NativeRootView {
            session: window.session
            pages: window.pages
            sideEffects: window.sideEffects
            settings: window.settings
            sidebar: window.sidebar
        }
    }
    Component {
        id: probe
        RenderProbeView { model: window.probeModel }
    }
}
