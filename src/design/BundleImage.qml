// A PNG of the bundle by base name; the photo placeholder when it is missing or unreadable.
import QtQuick
import Pinewick.Design

Item {
    id: root
    property string name
    property int fillMode: Image.PreserveAspectFit
    readonly property bool readable: BundleImages.readable(name)

    Accessible.ignored: true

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
