import QtQuick
import QtQuick.Layouts
import QtTest
import Pinewick.Design

Item {
    id: stage
    width: 600
    height: 800

    Component { id: tokenText; TokenText { text: "参考线 Ref 12" } }
    Component { id: kicker; Kicker { text: "ref · 测前公开 abc" } }
    Component { id: sectionTitle; SectionTitle { text: "本项说明" } }
    Component { id: metaCard; MetaCard { width: 300; label: "刷新率"; value: "60 Hz" } }
    Component { id: banner; HonestBanner { width: 300; text: "参考线是假设值。" } }
    Component { id: noteBox; NoteBox { text: "说明" } }
    Component { id: stateView; StateView { width: 400 } }
    Component { id: button; DSButton { title: "开始" } }
    Component { id: primaryButton; NativePrimaryButton { width: 320; title: "继续" } }
    Component { id: secondaryButton; NativeSecondaryButton { width: 320; title: "返回" } }
    Component { id: dangerButton; NativeDangerButton { width: 320; title: "删除本机全部数据" } }

    DesignTestCase {
        name: "Components"

        function test_everyComponentLoads_data() {
            return [
                { tag: "TokenText", component: tokenText },
                { tag: "Kicker", component: kicker },
                { tag: "SectionTitle", component: sectionTitle },
                { tag: "MetaCard", component: metaCard },
                { tag: "HonestBanner", component: banner },
                { tag: "NoteBox", component: noteBox },
                { tag: "StateView", component: stateView },
                { tag: "DSButton", component: button },
                { tag: "NativePrimaryButton", component: primaryButton },
                { tag: "NativeSecondaryButton", component: secondaryButton },
                { tag: "NativeDangerButton", component: dangerButton },
            ]
        }

        function test_everyComponentLoads(data) {
            const item = createTemporaryObject(data.component, stage)
            verify(item !== null)
            verify(item.implicitWidth > 0 && item.implicitHeight > 0)
            // A preference switch restyles it without a warning.
            A11yPrefs.lightAppearance = true
            A11yPrefs.largeText = true
            A11yPrefs.reduceMotion = true
            waitForRendering(item)
        }

        function test_tokenTextFollowsLargeTextAndScheme() {
            const t = createTemporaryObject(tokenText, stage, { typeScale: "caption" })
            compare(t.font.pixelSize, 11)
            compare(t.color, DS.palette.ink)
            compare(String(t.color), "#f2f6fa")
            A11yPrefs.largeText = true
            compare(t.font.pixelSize, 14)
            A11yPrefs.lightAppearance = true
            compare(String(t.color), "#1b2330")

            const title = createTemporaryObject(tokenText, stage, { typeScale: "title3", weight: "bold", mono: true })
            compare(title.font.pixelSize, 22)
            compare(title.font.weight, Font.Bold)
            compare(title.font.family, DS.monoFamily)
        }

        function test_colourHelpers() {
            compare(String(DS.color(0x1B2330)), "#1b2330")
            compare(String(DS.color(0xFF1B2330)), "#1b2330")
            fuzzyCompare(DS.alpha(DS.palette.brand, 0.5).a, 0.5, 0.01)
            compare(DS.alpha(DS.palette.brand, 0.5).r, DS.palette.brand.r)
        }

        function test_kickerUpperCasesLatinOnly() {
            const k = createTemporaryObject(kicker, stage)
            const label = k.children[0]
            compare(label.text, "REF · 测前公开 ABC")
            compare(label.color, DS.palette.brand)
            compare(label.font.weight, Font.Bold)
        }

        function test_metaCardRestylesAndShrinksALongValue() {
            const card = createTemporaryObject(metaCard, stage)
            compare(String(card.color), "#1b2530")
            A11yPrefs.lightAppearance = true
            compare(String(card.color), "#ffffff")
            compare(String(card.border.color), "#dde2e8")

            card.value = "这是一个非常非常长的数值文本，它会占用不止两行的空间，所以需要缩小到原来的七成以后再截断显示，继续加长一些文字内容"
            waitForRendering(card)
            const value = findChild(card, "value")
            // Shrunk to 0.7 of 17 pt (rounded up to whole pixels), then cut after two lines.
            compare(value.font.pixelSize, 12)
            verify(value.lineCount <= 2)
            verify(value.truncated)
            card.value = "60 Hz"
            compare(value.font.pixelSize, 17)
        }

        function test_bannerColoursByAccent() {
            const b = createTemporaryObject(banner, stage)
            compare(b.color, DS.palette.warnSoft)
            compare(findChild(b, "bar").color, DS.palette.warn)
            b.accent = true
            compare(b.color, DS.palette.errSoft)
            compare(findChild(b, "bar").color, DS.palette.err)
        }

        function test_stateViewOffersTheStatesAction_data() {
            return [
                { tag: "normal", title: "开始", message: "页面已就绪" },
                { tag: "empty", title: "开始", message: "暂无测评记录，请从第一项开始" },
                { tag: "error", title: "重测本项", message: "本项执行异常，请重测本项" },
                { tag: "zero", title: "重测本项", message: "本项未记全，不计入综合评定，请重测" },
                { tag: "permission", title: "返回", message: "未取得所需授权，本场测评不启动" },
                { tag: "feedback", title: "返回", message: "操作已完成" },
                { tag: "end", title: "查看成绩单", message: "全部科目已完成" },
            ]
        }

        function test_stateViewOffersTheStatesAction(data) {
            const view = createTemporaryObject(stateView, stage, { pageState: data.tag })
            const spy = createTemporaryObject(signalSpyComponent, stage, { target: view, signalName: "action" })
            compare(findChild(view, "message").text, data.message)
            const btn = findChild(view, "action")
            compare(btn.title, data.title)
            mouseClick(btn)
            compare(spy.count, 1)
        }
    }

    Component { id: signalSpyComponent; SignalSpy {} }
}
