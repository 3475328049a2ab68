import QtQuick
import QtTest
import Pinewick.Design

Item {
    id: stage
    width: 600
    height: 400

    Component { id: button; DSButton { title: "开始" } }
    Component { id: primary; NativePrimaryButton { width: 320; title: "继续" } }
    Component { id: secondary; NativeSecondaryButton { width: 320; title: "返回" } }
    Component { id: danger; NativeDangerButton { width: 320; title: "删除本机全部数据" } }
    Component { id: spy; SignalSpy { signalName: "action" } }

    DesignTestCase {
        name: "Buttons"

        function make(props) {
            const b = createTemporaryObject(button, stage, props)
            const s = createTemporaryObject(spy, stage, { target: b })
            return [b, s]
        }

        function test_disabledAndLoadingIgnoreTaps_data() {
            return [{ tag: "disabled" }, { tag: "loading" }]
        }

        function test_disabledAndLoadingIgnoreTaps(data) {
            const [b, s] = make({ controlState: data.tag })
            mouseClick(b)
            // Even a tap that gets through (an accessibility press, a stale event) does nothing.
            b.tap()
            b.Accessible.pressAction()
            compare(s.count, 0)
            b.controlState = "normal"
            mouseClick(b)
            compare(s.count, 1)
        }

        function test_loadingShowsTheSpinnerBeforeTheTitle() {
            const [b] = make({ controlState: "loading" })
            const spinner = findChild(b, "spinner")
            const label = findChild(b, "label")
            verify(spinner.visible)
            verify(spinner.running)
            verify(spinner.x < label.x)
            compare(findChild(b, "face").color, DS.palette.brandSoft)
            compare(label.color, DS.palette.brand)
            b.controlState = "normal"
            verify(!spinner.visible)
        }

        // The loading spinner turns, and stands still while motion is reduced.
        function test_theSpinnerStandsStillWithReducedMotion() {
            const [b] = make({ controlState: "loading" })
            const spinner = findChild(b, "spinner")
            const before = spinner.rotation
            wait(200)
            verify(spinner.rotation !== before)
            A11yPrefs.reduceMotion = true
            const held = spinner.rotation
            wait(200)
            compare(spinner.rotation, held)
            A11yPrefs.reduceMotion = false
        }

        function test_disabledLook() {
            A11yPrefs.reduceMotion = true
            const [b] = make({ controlState: "disabled" })
            compare(b.opacity, 0.45)
            compare(findChild(b, "face").color, DS.palette.lineSoft)
            compare(findChild(b, "label").color, DS.palette.ink3)
        }

        function test_selectedHasATwoPointBrandBorderAndTheTrait() {
            const [b] = make({ controlState: "selected" })
            const face = findChild(b, "face")
            compare(face.border.width, 2)
            compare(face.border.color, DS.palette.brand)
            verify(b.Accessible.selected)
            b.controlState = "error"
            compare(face.border.width, 1)
            verify(!b.Accessible.selected)
        }

        function test_primaryIsWhiteOnBrand() {
            A11yPrefs.reduceMotion = true
            const [b] = make({ primary: true })
            compare(findChild(b, "face").color, DS.palette.brand)
            compare(String(findChild(b, "label").color), "#ffffff")
            b.primary = false
            compare(findChild(b, "face").color, DS.palette.panel)
            compare(findChild(b, "label").color, DS.palette.ink)
        }

        function test_atLeastTheTapTarget() {
            const [b] = make({ title: "" })
            verify(b.implicitWidth >= 76)
            verify(b.implicitHeight >= 44)
        }

        function test_fingerDownDimsTheButton() {
            A11yPrefs.reduceMotion = true
            const [b] = make({})
            mousePress(b)
            compare(b.opacity, 0.72)
            mouseRelease(b)
            compare(b.opacity, 1)
        }

        // With motion reduced a state change shows at once; otherwise it fades over 0.12 s.
        function test_stateChangeAnimatesUnlessMotionIsReduced() {
            const [b] = make({})
            const face = findChild(b, "face")
            b.controlState = "error"
            verify(!Qt.colorEqual(face.color, DS.palette.errSoft))
            tryCompare(face, "color", DS.palette.errSoft, 1000)

            A11yPrefs.reduceMotion = true
            b.controlState = "normal"
            compare(face.color, DS.palette.panel)
        }

        function test_schemeSwitchRestylesTheButton() {
            A11yPrefs.reduceMotion = true
            const [b] = make({ primary: true })
            const face = findChild(b, "face")
            compare(String(face.color), "#8cc4f0")
            A11yPrefs.lightAppearance = true
            compare(String(face.color), "#1f4e79")
        }

        function test_nativeButtonsFillByScheme_data() {
            return [
                { tag: "primary dark", component: primary, light: false, fill: "#8cc4f0", text: "#ffffff" },
                { tag: "danger dark", component: danger, light: false, fill: "#f0918b", text: "#ffffff" },
                { tag: "primary light", component: primary, light: true, fill: "#1f4e79", text: "#ffffff" },
                { tag: "danger light", component: danger, light: true, fill: "#b3261e", text: "#ffffff" },
                { tag: "secondary light", component: secondary, light: true, fill: "#ffffff", text: "#1b2330" },
            ]
        }

        function test_nativeButtonsFillByScheme(data) {
            A11yPrefs.lightAppearance = data.light
            const b = createTemporaryObject(data.component, stage)
            compare(String(b.look.fill), data.fill)
            compare(String(b.children[1].color), data.text)
            const s = createTemporaryObject(spy, stage, { target: b })
            mouseClick(b)
            compare(s.count, 1)
        }

        function test_nativeButtonGrowsOnlyWhenItsTextNeeds() {
            const b = createTemporaryObject(primary, stage)
            compare(b.height, 52)
            A11yPrefs.largeText = true
            compare(b.children[1].font.pixelSize, 19)
            compare(b.height, 52)
            b.title = "这是一个很长很长的按钮标题，它需要在整宽的按钮里换行显示，按钮因此变高一些"
            verify(b.height > 52)
            compare(b.width, 320)
        }
    }
}
