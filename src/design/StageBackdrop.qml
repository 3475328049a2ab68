// The full-screen picture behind every page: gradient, page image, measurement tint, leading
// shade, glow bands and (dark) scanlines. Decorative: hidden from accessibility, takes no input.
import QtQuick
import Pinewick.Design

Item {
    id: root
    // Base name of a PNG in the bundle; no file leaves the image layer out.
    property string assetName
    // True while a subject is measured: the image fades and a dark tint covers it.
    property bool measurementMode: false

    readonly property var look: Looks.stage(DS.dark, measurementMode)
    readonly property bool hasImage: BundleImages.has(assetName)

    Accessible.ignored: true

    DiagonalGradient {
        anchors.fill: parent
        color0: root.look.base0
        color1: root.look.base1
        color2: root.look.base2
    }
    BundleImage {
        objectName: "image"
        anchors.fill: parent
        visible: root.hasImage
        name: root.assetName
        fillMode: Image.PreserveAspectCrop
        screenSized: true
        clip: true
        opacity: root.look.imageOpacity
    }
    Rectangle {
        objectName: "tint"
        anchors.fill: parent
        visible: root.look.tint
        color: root.look.tintColor
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.look.shade0 }
            GradientStop { position: 0.42; color: root.look.shade42 }
            GradientStop { position: 0.78; color: root.look.shade78 }
        }
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: root.look.topBandHeight
        gradient: Gradient {
            GradientStop { position: 0; color: root.look.topBand }
            GradientStop { position: 1; color: root.look.topBandClear }
        }
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: root.look.bottomBandHeight
        gradient: Gradient {
            GradientStop { position: 0; color: root.look.bottomBandClear }
            GradientStop { position: 1; color: root.look.bottomBand }
        }
    }
    Scanlines {
        objectName: "scanlines"
        anchors.fill: parent
        visible: root.look.scanlines
        opacity: root.look.scanlineOpacity
        spacing: 5
        color: root.look.scanlineColor
    }
}
