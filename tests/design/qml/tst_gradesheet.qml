import QtQuick
import QtTest
import Pinewick.Design

// A window narrower and lower than the sheet's 820 × 600.
Item {
    id: stage
    width: 600
    height: 420

    Component { id: link; GradeSheetLink { x: 20; y: 20 } }
    Component { id: card; GradeScaleCard { x: 0; y: 0; width: 560 } }

    DesignTestCase {
        name: "GradeSheet"

        function openSheet() {
            const l = createTemporaryObject(link, stage)
            mouseClick(l)
            const sheet = findChild(l, "sheet")
            tryCompare(sheet, "opened", true)
            return [l, sheet]
        }

        function test_escapeClosesAndResetsShowing() {
            const [l, sheet] = openSheet()
            verify(l.showing)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            verify(!l.showing)
            // Tapped again, the link presents the sheet again.
            mouseClick(l)
            tryCompare(sheet, "opened", true)
            verify(l.showing)
        }

        function test_clickOutsideCloses() {
            const [l, sheet] = openSheet()
            mouseClick(stage, 4, 4)
            tryCompare(sheet, "visible", false)
            verify(!l.showing)
        }

        function test_closeButtonStaysReachableInANarrowWindow() {
            const [l, sheet] = openSheet()
            const frame = findChild(sheet.contentItem, "view") ? sheet.contentItem : null
            verify(frame !== null)
            // The sheet keeps its size and scrolls instead of cutting its header off.
            verify(sheet.width < 820)
            compare(frame.contentWidth, 820)
            compare(frame.contentHeight, 600)
            const close = findChild(frame, "close")
            frame.contentX = frame.contentWidth - frame.width
            frame.contentY = 0
            const p = close.mapToItem(frame, 0, 0)
            verify(p.x >= 0 && p.x + close.width <= frame.width + 0.5)
            verify(p.y >= 0 && p.y + close.height <= frame.height)
            mouseClick(close)
            tryCompare(sheet, "visible", false)
            verify(!l.showing)
        }

        function test_scaleCardEmbedsTheLink() {
            const c = createTemporaryObject(card, stage)
            const l = findChild(c, "link")
            verify(l !== null)
            mouseClick(l)
            tryCompare(findChild(l, "sheet"), "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(l, "showing", false)
        }
    }
}
