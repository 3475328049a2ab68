import QtQuick
import QtTest
import Pinewick.Design
import Pinewick.App
import AppTest

Item {
    id: stage
    width: 560
    height: 720

    Component { id: card; RetestStatusView { width: 480 } }

    // A page that is built hidden and shown later, holding the card.
    Component {
        id: page
        Rectangle {
            property alias card: inner
            width: 520
            height: inner.implicitHeight + 40
            color: DS.palette.bg
            RetestStatusView { id: inner; x: 20; y: 20; width: 480 }
        }
    }

    TestCase {
        name: "RetestStatusView"
        when: windowShown

        function resetPrefs() {
            A11yPrefs.largeText = false
            A11yPrefs.lightAppearance = false
            A11yPrefs.reduceMotion = false
        }

        function initTestCase() { failOnWarning(/./) }
        function init() {
            failOnWarning(/./)
            resetPrefs()
            Fixture.clear()
            // Brings the pairing every card shows to a known snapshot between tests.
            RetestStatus.shown()
            wait(0)
        }
        function cleanup() {
            resetPrefs()
            Fixture.clear()
        }

        function valueOf(view) { return findChild(findChild(view, "records"), "value").text }
        function bannerOf(view) { return findChild(view, "banner").text }
        function linesOf(view) {
            const column = findChild(view, "statusLines")
            const lines = []
            for (let i = 0; i < column.children.length; ++i) {
                if (column.children[i].text !== undefined && column.children[i].visible)
                    lines.push(column.children[i])
            }
            return lines
        }
        function textsOf(view) { return linesOf(view).map(line => line.text) }

        // A new device: nothing captured yet.
        function test_noCaptureFolder() {
            const view = createTemporaryObject(card, stage)
            compare(view.pairing.state, "NO_DATA")
            compare(findChild(view, "records").label, "原始采集记录")
            compare(valueOf(view), "0 场 / 0 条科目汇总")
            compare(textsOf(view), ["本机尚无原始采集记录。", "完成测评后，系统按场次归档原始记录。"])
            compare(bannerOf(view), "常模尚未建立（n=0）；重测稳定性指标未测定，不提供分位或进步判定。")
        }

        function test_showsTheCountsOfTheCaptureFolder() {
            Fixture.run("R-1", "C-1", ["A1"])
            Fixture.run("R-2", "C-1", ["A1", "B2", "derived:X1"])
            const view = createTemporaryObject(card, stage)
            tryCompare(view.pairing, "state", "INSUFFICIENT_SAMPLE")
            compare(valueOf(view), "2 场 / 4 条科目汇总")
            compare(textsOf(view), ["已配对 2 个科目，候选人数不足以估计信度。", "重测稳定性指标：未测定。",
                                    "本系统不依据单人两场差值判定进步或退步。"])
            compare(bannerOf(view), "候选人数不足，ICC / SEM / MDC 未测定；单人两场差值不作为进步或退步依据。")
            verify(findChild(view, "records").mono)
            compare(findChild(view, "banner").accent, false)
        }

        function test_statusLinesAreBodyTextInInk2() {
            Fixture.run("R-1", "C-1", ["A1"])
            const view = createTemporaryObject(card, stage)
            tryCompare(view.pairing, "state", "NO_VALID_PAIR")
            const lines = linesOf(view)
            compare(lines.length, 2)
            for (const line of lines) {
                compare(line.font.pixelSize, DS.font("body", "", false, false).pixelSize)
                compare(line.font.weight, Font.Normal)
                compare(line.font.family, DS.fontFamily)
                compare(line.color, DS.palette.ink2)
                verify(line.width <= view.width)
            }
            A11yPrefs.largeText = true
            A11yPrefs.lightAppearance = true
            for (const line of linesOf(view)) {
                compare(line.font.pixelSize, DS.font("body", "", false, true).pixelSize)
                compare(String(line.color), "#48566a")
            }
            waitForRendering(view)
        }

        // The user leaves the retest page, a run is captured meanwhile, and the page is opened again.
        function test_refreshesEachTimeItIsShown() {
            Fixture.run("R-1", "C-1", ["A1"])
            const view = createTemporaryObject(card, stage)
            tryCompare(view.pairing, "state", "NO_VALID_PAIR")
            compare(valueOf(view), "1 场 / 1 条科目汇总")
            compare(textsOf(view), ["已归档 1 场记录，尚未形成满足配对条件的两场。",
                                    "配对须满足：同一候选编号、不同场次、版本一致、两场记录完整。"])

            view.visible = false
            Fixture.run("R-2", "C-1", ["A1"])
            Fixture.run("R-3", "C-2", ["B2"])
            Fixture.run("R-4", "C-2", ["B2"])
            compare(valueOf(view), "1 场 / 1 条科目汇总")
            view.visible = true
            // Not inside the change that showed it, which may come in the middle of a layout pass.
            compare(valueOf(view), "1 场 / 1 条科目汇总")
            tryCompare(view.pairing, "state", "OK")
            compare(valueOf(view), "4 场 / 4 条科目汇总")
            compare(textsOf(view), ["已配对 2 名候选 / 2 个科目。", "稳定性指标由独立复算工具出具，不在本机界面给结论。"])
            compare(bannerOf(view), "常模尚未建立（n=0）；稳定性结论由独立复算工具出具，本界面只报配对状态。")

            // Erased while away: shown again, the card has nothing left to count.
            view.visible = false
            Fixture.clear()
            view.visible = true
            tryCompare(view.pairing, "state", "NO_DATA")
            compare(valueOf(view), "0 场 / 0 条科目汇总")
        }

        function test_builtHiddenRefreshesWhenItsPageShows() {
            Fixture.run("R-1", "C-1", ["A1"])
            const host = createTemporaryObject(page, stage, { visible: false })
            compare(valueOf(host.card), "0 场 / 0 条科目汇总")
            host.visible = true
            tryVerify(() => valueOf(host.card) === "1 场 / 1 条科目汇总")
        }

        function test_pictures_data() {
            return [
                { tag: "no-data", runs: [] },
                { tag: "no-valid-pair", runs: [["R-1", "C-1", ["A1", "B2"]]] },
                { tag: "insufficient-sample", runs: [["R-1", "C-1", ["A1"]], ["R-2", "C-1", ["A1", "B2"]]] },
                { tag: "ok", runs: [["R-1", "C-1", ["A1"]], ["R-2", "C-1", ["A1"]],
                                    ["R-3", "C-2", ["C1"]], ["R-4", "C-2", ["C1", "derived:D1"]]] },
            ]
        }

        // Pictures of each state in both schemes and with large text, for a person to look at.
        function test_pictures(data) {
            for (const run of data.runs)
                Fixture.run(run[0], run[1], run[2])
            const host = createTemporaryObject(page, stage)
            tryCompare(host.card.pairing, "state", data.tag.toUpperCase().replace(/-/g, "_"))
            const variants = [
                { name: "dark", light: false, large: false },
                { name: "light", light: true, large: false },
                { name: "dark-large", light: false, large: true },
                { name: "light-large", light: true, large: true },
            ]
            for (const v of variants) {
                A11yPrefs.lightAppearance = v.light
                A11yPrefs.largeText = v.large
                waitForRendering(host)
                const banner = findChild(host.card, "banner")
                const corner = banner.mapToItem(host, banner.width - 6, 6)
                const fill = grabImage(host).pixel(corner.x, corner.y)
                verify(Qt.colorEqual(fill, DS.palette.warnSoft), String(fill))
                let saved = false
                const file = Fixture.shotFolder + "/retest-card-" + data.tag + "-" + v.name + ".png"
                verify(host.grabToImage(result => { saved = result.saveToFile(file) }))
                tryVerify(() => saved, 2000, file)
            }
        }
    }
}
