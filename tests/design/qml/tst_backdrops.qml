import QtQuick
import QtTest
import Pinewick.Design

Item {
    id: stage
    width: 400
    height: 300

    Component { id: stageBackdrop; StageBackdrop { anchors.fill: parent } }
    Component { id: cinematic; CinematicBackdrop { anchors.fill: parent } }
    Component { id: cinematicHud; CinematicHUD { anchors.fill: parent } }
    Component { id: selectionHud; SelectionHUD { anchors.fill: parent; subjectCount: 18; currentId: "B2" } }
    Component { id: bundleImage; BundleImage { width: 22; height: 22 } }

    DesignTestCase {
        name: "Backdrops"

        function test_stageImageLayerBySchemeAndMode() {
            const b = createTemporaryObject(stageBackdrop, stage, { assetName: "fixture-ok" })
            const image = findChild(b, "image")
            verify(image.visible)
            compare(image.opacity, 0.82)
            verify(!findChild(b, "tint").visible)
            verify(findChild(b, "scanlines").visible)
            compare(findChild(b, "scanlines").opacity, 0.055)
            verify(findChild(image, "picture").visible)
            verify(!findChild(image, "fallback").visible)

            b.measurementMode = true
            compare(image.opacity, 0.2)
            verify(findChild(b, "tint").visible)
            verify(findChild(b, "scanlines").visible)

            A11yPrefs.lightAppearance = true
            compare(image.opacity, 0.06)
            verify(!findChild(b, "scanlines").visible)
            b.measurementMode = false
            compare(image.opacity, 0.16)
            waitForRendering(b)
        }

        // A backdrop's picture holds no more pixels than cover the screen; smaller pictures and
        // the other pictures of the views are read as they are.
        function test_backdropPictureIsReadAtTheScreensSize() {
            const wide = findChild(createTemporaryObject(stageBackdrop, stage, { assetName: "fixture-wide" }), "picture")
            tryCompare(wide, "status", Image.Ready)
            verify(wide.implicitWidth >= Screen.width && wide.implicitHeight >= Screen.height)
            verify(wide.implicitWidth < 1700 && wide.implicitHeight < 1300)
            verify(wide.implicitWidth <= Screen.width + 1 || wide.implicitHeight <= Screen.height + 1)

            const cinematicWide = findChild(createTemporaryObject(cinematic, stage, { assetName: "fixture-wide" }), "picture")
            compare(cinematicWide.implicitWidth, wide.implicitWidth)

            const small = findChild(createTemporaryObject(stageBackdrop, stage, { assetName: "fixture-ok" }), "picture")
            tryCompare(small, "status", Image.Ready)
            compare(small.implicitWidth, 40)
            const own = findChild(createTemporaryObject(bundleImage, stage, { name: "fixture-wide" }), "picture")
            tryCompare(own, "status", Image.Ready)
            compare(own.implicitWidth, 1700)
            compare(own.implicitHeight, 1300)
        }

        function test_missingImageLeavesItsLayerOut() {
            const b = createTemporaryObject(stageBackdrop, stage, { assetName: "cine-nowhere", measurementMode: true })
            verify(!findChild(b, "image").visible)
            // The tint is drawn whether or not the image was found.
            verify(findChild(b, "tint").visible)
            waitForRendering(b)
        }

        function test_unreadableImageShowsThePlaceholder() {
            const b = createTemporaryObject(stageBackdrop, stage, { assetName: "fixture-broken" })
            const image = findChild(b, "image")
            verify(image.visible)
            tryVerify(() => findChild(image, "fallback").visible)
            verify(!findChild(image, "picture").visible)
            const img = createTemporaryObject(bundleImage, stage, { name: "no-such-badge" })
            verify(findChild(img, "fallback").visible)
        }

        function test_cinematicBackdrop() {
            const b = createTemporaryObject(cinematic, stage, { assetName: "fixture-ok" })
            compare(findChild(b, "image").opacity, 0.46)
            compare(findChild(b, "scanlines").opacity, 0.1)
            compare(findChild(b, "scanlines").spacing, 4)
            A11yPrefs.lightAppearance = true
            compare(findChild(b, "image").opacity, 0.24)
            verify(!findChild(b, "scanlines").visible)
            waitForRendering(b)
        }

        function test_cinematicHudClampsProgress() {
            const hud = createTemporaryObject(cinematicHud, stage, { progress: 1 })
            const full = hud.bar.fill
            verify(hud.bar.hasFill)
            hud.progress = 1.5
            compare(hud.bar.fill, full)
            hud.progress = -0.2
            verify(!hud.bar.hasFill)
            hud.progress = NaN
            verify(!hud.bar.hasFill)
            verify(!hud.enabled)
            waitForRendering(hud)
        }

        function test_selectionHud() {
            const hud = createTemporaryObject(selectionHud, stage, { completed: 3 })
            const panel = findChild(hud, "panel")
            verify(panel.visible)
            const lines = Looks.selectionLines(3, 18, "B2")
            compare(lines[2].value, "03")
            compare(findChild(hud, "strip").children.length - 1, 18)
            hud.isMeasuring = true
            verify(!panel.visible)
            verify(findChild(hud, "strip").visible)

            hud.subjectCount = 0
            compare(hud.strip.count, 1)
            compare(findChild(hud, "rail").rail.segments, 1)
            compare(Looks.selectionLines(3, 0, "B2")[1].value, "0")

            hud.subjectCount = 4
            hud.completed = 9
            compare(findChild(hud, "rail").rail.litCount, 4)
            compare(hud.strip.lit, 4)
            A11yPrefs.lightAppearance = true
            waitForRendering(hud)
        }
    }
}
