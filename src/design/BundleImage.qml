// A PNG of the bundle by base name; the photo placeholder when it is missing or unreadable.
import QtQuick
import Pinewick.Design

Item {
    id: root
    property string name
    property int fillMode: Image.PreserveAspectFit
    // The words the picture carries, which a screen reader reads as its name; a picture without
    // words leaves it empty and is left out.
    property string words
    // For a picture that covers the window: read at the size that covers the screen when it is
    // larger, so that it holds no more pixels than a window on this screen can show.
    property bool screenSized: false
    readonly property bool readable: BundleImages.readable(name)
    readonly property size ownSize: screenSized && readable ? BundleImages.size(name) : Qt.size(0, 0)
    readonly property bool largerThanScreen: ownSize.width > Screen.width * Screen.devicePixelRatio
                                             && ownSize.height > Screen.height * Screen.devicePixelRatio

    Accessible.role: Accessible.Graphic
    Accessible.name: words
    Accessible.ignored: words.length === 0

    Image {
        id: image
        objectName: "picture"
        anchors.fill: parent
        source: root.readable ? BundleImages.url(root.name) : ""
        fillMode: root.fillMode
        sourceSize: root.largerThanScreen ? Qt.size(Screen.width, Screen.height) : undefined
        asynchronous: false
        smooth: true
        visible: status === Image.Ready
    }
    PhotoSymbol {
        objectName: "fallback"
        anchors.fill: parent
        visible: !root.readable || image.status === Image.Error
    }
}
