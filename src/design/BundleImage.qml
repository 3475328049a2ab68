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
    readonly property bool readable: BundleImages.readable(name)

    Accessible.role: Accessible.Graphic
    Accessible.name: words
    Accessible.ignored: words.length === 0

    Image {
        id: image
        objectName: "picture"
        anchors.fill: parent
        source: root.readable ? BundleImages.url(root.name) : ""
        fillMode: root.fillMode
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
