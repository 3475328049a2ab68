// The root of the window: backdrop by phase, header with the brand and the page title, the page
// of the session's phase in the content card, and the footer with the maker's line.
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Session
import Pinewick.App

Item {
    id: root
    // The assessment session: its phase picks the page.
    required property AssessmentSession session
    // The page of that phase, by the page table.
    required property PageRouter pages
    // The bus subscribers of the other subsystems, installed whenever the view is shown.
    required property SideEffects sideEffects
    // The settings sheet over the display preferences, and the domain sidebar over the session.
    required property SettingsSheetModel settings
    required property DomainSidebarModel sidebar

    readonly property alias chrome: chrome

    RootModel {
        id: chrome
        phase: root.session.phase
        // The regular horizontal size class: a tablet-wide window.
        regular: DS.isRegular(root.width)
        reduceMotion: A11yPrefs.reduceMotion
    }

    Component.onCompleted: root.sideEffects.installAll()

    clip: true

    Rectangle {
        anchors.fill: parent
        color: DS.palette.bg
    }

    // The backdrop's identity is its picture: a new picture replaces the old one, which fades out
    // over it when the change animates. There is one backdrop per picture of the phase table, each
    // keeping its picture decoded for the life of the window, so that a phase change shows another
    // one instead of decoding a full-window picture (and making its texture) afresh.
    Item {
        id: backdrops
        objectName: "backdrops"
        anchors.fill: parent
        // The picture fading out, while it does; empty otherwise.
        property string leaving
        // The opacity of that picture.
        property real leavingOpacity: 0

        Repeater {
            model: chrome.backdropAssets

            StageBackdrop {
                required property string modelData
                readonly property bool current: modelData === chrome.backdropAsset
                readonly property bool fading: !current && modelData === backdrops.leaving
                objectName: "backdrop-" + modelData
                anchors.fill: parent
                assetName: modelData
                measurementMode: current && chrome.running
                visible: current || (fading && opacity > 0)
                opacity: fading ? backdrops.leavingOpacity : 1
                z: fading ? 1 : 0
            }
        }
    }
    NumberAnimation {
        id: fade
        target: backdrops
        property: "leavingOpacity"
        from: 1
        to: 0
        duration: DS.quickMs
        easing.type: Easing.BezierSpline
        easing.bezierCurve: DS.easeOutCurve
        onFinished: backdrops.leaving = ""
    }
    Connections {
        target: chrome
        // The picture on screen until a change. Set only here: a binding to the new asset may
        // already hold it when the change arrives, and the new picture would fade out instead.
        property string shown
        Component.onCompleted: shown = chrome.backdropAsset
        function onBackdropAssetChanged() {
            if (chrome.backdropAnimates) {
                backdrops.leaving = shown
                fade.restart()
            }
            shown = chrome.backdropAsset
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header bar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 2 * DS.s2
            color: Qt.alpha(DS.palette.panel, chrome.barOpacity)

            ColumnLayout {
                id: header
                anchors.fill: parent
                anchors.leftMargin: chrome.barPadding
                anchors.rightMargin: chrome.barPadding
                anchors.topMargin: DS.s2
                anchors.bottomMargin: DS.s2
                spacing: DS.s2

                RowLayout {
                    objectName: "titleBlock"
                    Layout.fillWidth: true
                    spacing: DS.s2

                    RowLayout {
                        objectName: "brand"
                        spacing: DS.s2
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "青橙棱镜，电子竞技潜质测试"

                        BundleImage {
                            name: "brand-joystick"
                            Layout.preferredHeight: 58
                            Layout.preferredWidth: 58
                        }
                        ColumnLayout {
                            spacing: 2
                            Text {
                                objectName: "product"
                                text: "青橙棱镜"
                                font.family: DS.fontFamily
                                font.weight: Font.ExtraBold
                                font.pixelSize: DS.scaled(17, DS.largeText)
                                color: DS.palette.brand
                                textFormat: Text.PlainText
                                Accessible.ignored: true
                            }
                            Text {
                                objectName: "subtitle"
                                text: "电子竞技潜质测试"
                                font.family: DS.fontFamily
                                font.weight: Font.Medium
                                font.pixelSize: DS.scaled(15, DS.largeText)
                                color: DS.palette.ink2
                                textFormat: Text.PlainText
                                Accessible.ignored: true
                            }
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.minimumWidth: DS.s2
                    }
                    SettingsButton {
                        objectName: "settingsButton"
                        visible: chrome.settingsShown
                        onClicked: chrome.showSettings = true
                    }
                }
                TokenText {
                    objectName: "headerTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: chrome.headerTitle
                    typeScale: "title3"
                    weight: "semibold"
                    color: DS.palette.ink
                    Accessible.role: Accessible.Heading
                }
            }
        }

        // Content row: the sidebar's place and the content card.
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: DS.s3

            DomainSidebar {
                objectName: "sidebar"
                Layout.preferredWidth: chrome.sidebarWidth
                Layout.fillHeight: true
                visible: chrome.sidebarShown
                model: root.sidebar
            }

            Rectangle {
                objectName: "card"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: chrome.cardPadding
                color: Qt.alpha(DS.palette.panel, chrome.cardOpacity)
                border.color: DS.palette.line
                border.width: DS.hairline
                radius: DS.radiusSmall
                clip: true

                Controls.ScrollView {
                    id: scroller
                    objectName: "scroller"
                    anchors.fill: parent
                    anchors.margins: DS.hairline
                    contentWidth: availableWidth
                    Controls.ScrollBar.horizontal.policy: Controls.ScrollBar.AlwaysOff

                    Column {
                        width: scroller.availableWidth
                        padding: chrome.pagePadding

                        // One delegate per page model: every phase change builds its page afresh.
                        Repeater {
                            model: [root.pages.page]

                            Loader {
                                objectName: "page"
                                required property PageModel modelData
                                width: scroller.availableWidth - 2 * chrome.pagePadding
                                // A new page opens at its top, wherever the one before was scrolled to.
                                Component.onCompleted: {
                                    scroller.contentItem.contentY = 0
                                    setSource(root.pages.view, {model: modelData})
                                }
                            }
                        }
                    }
                }
            }
        }

        // Footer bar.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 2 * DS.s2
            color: Qt.alpha(DS.palette.panel, chrome.barOpacity)

            ColumnLayout {
                id: footer
                objectName: "footer"
                anchors.fill: parent
                anchors.leftMargin: chrome.barPadding
                anchors.rightMargin: chrome.barPadding
                anchors.topMargin: DS.s2
                anchors.bottomMargin: DS.s2
                spacing: 2
                Accessible.role: Accessible.StaticText
                Accessible.name: "澄岚科技有限公司"

                BundleImage {
                    name: "harbourmint-logo"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredHeight: 28
                    Layout.preferredWidth: 112
                }
                TokenText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "澄岚科技有限公司"
                    typeScale: "caption"
                    color: DS.palette.ink3
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.round(font.pixelSize * 0.7)
                    Accessible.ignored: true
                }
            }
        }
    }

    NativeSettingsSheet {
        objectName: "settingsSheet"
        model: root.settings
        open: chrome.showSettings
        onDone: chrome.showSettings = false
    }
}
