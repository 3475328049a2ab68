// An alternative full-screen backdrop: stronger image, radial vignette, taller glow bands and
// denser scanlines than the stage backdrop.
import QtQuick
import QtQuick.Shapes
import Pinewick.Design

Item {
    id: root
    // Base name of a PNG in the bundle; no file leaves the image layer out.
    property string assetName

    readonly property var look: Looks.cinematic(DS.dark)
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
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: RadialGradient {
                centerX: root.width / 2; centerY: root.height / 2
                centerRadius: root.look.vignetteOuter
                focalX: root.width / 2; focalY: root.height / 2
                focalRadius: root.look.vignetteInner
                GradientStop { position: 0; color: root.look.vignetteClear }
                GradientStop { position: 1; color: root.look.vignette }
            }
            startX: 0; startY: 0
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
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
        spacing: 4
        color: root.look.scanlineColor
    }
}
