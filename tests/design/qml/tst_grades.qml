import QtQuick
import QtQuick.Layouts
import QtTest
import Pinewick.Design

Item {
    id: stage
    width: 900
    height: 700

    Component { id: chip; GradeRankChip {} }
    Component { id: row; GradeLineRow { width: 800 } }
    Component { id: sheetView; GradeSheetView { width: 820; height: 600 } }
    Component { id: rail; GradeRail { width: 700 } }
    Component { id: scaleCard; GradeScaleCard { width: 700 } }
    Component { id: bandRow; GradeBandRow { width: 700 } }
    Component { id: badge; GradeBadge {} }

    DesignTestCase {
        name: "Grades"

        function test_everyGradeViewLoadsAndRestyles_data() {
            return [
                { tag: "GradeRankChip", component: chip, props: { subjectId: "A1", raw: 20 } },
                { tag: "GradeLineRow", component: row, props: { line: Grades.line("A1") } },
                { tag: "GradeSheetView", component: sheetView, props: {} },
                { tag: "GradeRail", component: rail, props: {} },
                { tag: "GradeScaleCard", component: scaleCard, props: {} },
                { tag: "GradeBandRow", component: bandRow, props: { subjectId: "B1" } },
                { tag: "GradeBadge", component: badge, props: { subjectId: "A1", raw: 3 } },
            ]
        }

        function test_everyGradeViewLoadsAndRestyles(data) {
            const item = createTemporaryObject(data.component, stage, data.props)
            verify(item !== null)
            verify(item.implicitHeight > 0)
            waitForRendering(item)
            A11yPrefs.lightAppearance = true
            A11yPrefs.largeText = true
            waitForRendering(item)
        }

        function test_chipOnACutShowsTheBetterBand() {
            const c = createTemporaryObject(chip, stage, { subjectId: "D1", raw: 75 })
            compare(findChild(c, "label").text, "良好")
            const b = findChild(c, "badge")
            verify(b.visible)
            compare(b.name, "badge-grade-b")
            compare(b.width, 22)
            compare(b.height, 22)
            compare(c.Accessible.name, "良好")
            verify(findChild(c, "label").Accessible.ignored)
        }

        function test_chipFailColourFollowsTheScheme() {
            const c = createTemporaryObject(chip, stage, { subjectId: "A1", raw: 60 })
            const label = findChild(c, "label")
            compare(label.text, "未达标")
            compare(String(label.color), "#f4f6f8")
            A11yPrefs.lightAppearance = true
            compare(label.color, DS.palette.ink)
            c.raw = 40
            compare(String(label.color), "#2f7bff")
        }

        function test_chipWithoutBandShowsOnlyUntested_data() {
            return [
                { tag: "unknown subject", id: "Z9", raw: 20 },
                { tag: "no value", id: "A1", raw: undefined },
                { tag: "null", id: "A1", raw: null },
                { tag: "not a number", id: "A1", raw: NaN },
            ]
        }

        function test_chipWithoutBandShowsOnlyUntested(data) {
            const c = createTemporaryObject(chip, stage, { subjectId: data.id, raw: data.raw })
            compare(findChild(c, "label").text, "未测")
            compare(findChild(c, "label").color, DS.palette.ink3)
            verify(!findChild(c, "badge").visible)
        }

        function test_chipLabelShrinksOnOneLineWhenShort() {
            A11yPrefs.largeText = true
            const c = createTemporaryObject(chip, stage, { subjectId: "A1", raw: 60 })
            const label = findChild(c, "label")
            compare(label.font.pixelSize, 14)
            c.width = 26 + 24
            verify(label.font.pixelSize < 14)
            verify(label.font.pixelSize >= 10)
            compare(label.lineCount, 1)
        }

        function test_rowShowsFiveBandsAndTheDirection() {
            const r = createTemporaryObject(row, stage, { line: Grades.line("A2") })
            waitForRendering(r)
            const texts = []
            collectTexts(r, texts)
            verify(texts.indexOf("数值越低越优") >= 0)
            verify(texts.indexOf("A2") >= 0)
            const bandsAt = ["未达标", "达标", "良好", "优秀", "突出"].map(t => texts.indexOf(t))
            for (let i = 1; i < 5; ++i)
                verify(bandsAt[i] > bandsAt[i - 1])
            verify(texts.indexOf("> 1800 ms") >= 0)
            verify(texts.indexOf("≤ 820 ms") >= 0)
            r.line = Grades.line("D1")
            collectTexts(r, texts)
            verify(texts.indexOf("数值越高越优") >= 0)
        }

        function test_sheetListsTheEighteenLinesInOrder() {
            const v = createTemporaryObject(sheetView, stage)
            const list = findChild(v, "list")
            const rows = Array.from(list.contentItem.children[0].children).filter(c => c.line !== undefined)
            compare(rows.length, 18)
            compare(rows[0].line.id, "A1")
            compare(rows[17].line.id, "N1")
            compare(rows[16].line.id, "M1")
        }

        function test_railBarsGrowAndShareABottomEdge() {
            const r = createTemporaryObject(rail, stage)
            waitForRendering(r)
            const cells = Array.from(findChild(r, "cells").children).filter(c => c.ordinal !== undefined)
            compare(cells.length, 5)
            const bottoms = []
            for (let i = 0; i < 5; ++i) {
                const bar = findChild(cells[i], "bar")
                compare(bar.height, 6 + 2 * i)
                bottoms.push(bar.mapToItem(r, 0, bar.height).y)
                compare(findChild(cells[i], "letter").text, ["D", "C", "B", "A", "S"][i])
            }
            for (let i = 1; i < 5; ++i)
                fuzzyCompare(bottoms[i], bottoms[0], 0.5)
        }

        function test_bandRowIsEmptyWithoutALine() {
            const none = createTemporaryObject(bandRow, stage, { subjectId: "Q1" })
            verify(!none.visible)
            compare(none.implicitHeight, 0)
            const some = createTemporaryObject(bandRow, stage, { subjectId: "C2" })
            verify(some.visible)
            const texts = []
            collectTexts(some, texts)
            verify(texts.indexOf("> 26.0 px") >= 0)
            verify(texts.indexOf("≤ 11.0 px") >= 0)
            verify(texts.indexOf("假设基准，非职业常模，详见达标线总表。") >= 0)
        }

        function test_badgeAlwaysSaysNotGiven() {
            for (const props of [{ subjectId: "A1", raw: 20 }, { subjectId: "", raw: undefined }, { subjectId: "Z9", raw: NaN }]) {
                const b = createTemporaryObject(badge, stage, props)
                compare(b.text, "未给出")
            }
        }

        function collectTexts(item, out) {
            if (item.text !== undefined && typeof item.text === "string" && item.visible)
                out.push(item.text)
            for (let i = 0; i < item.children.length; ++i)
                collectTexts(item.children[i], out)
        }
    }
}
