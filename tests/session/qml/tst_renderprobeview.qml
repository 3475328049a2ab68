import QtQuick
import QtTest
import Pinewick.Design
import Pinewick.Session

Item {
    width: 420
    height: 900

    RenderProbeView {
        id: view
        anchors.fill: parent
        model: probeModel
    }

    TestCase {
        name: "RenderProbeView"
        when: windowShown

        function cell(i) { return findChild(view, "cell" + i) }

        function test_1_theHighlightedCellFollowsTheSubmission() {
            compare(cell(0).children[0].text, "←")
            compare(cell(3).children[0].text, "↓")
            compare(findChild(view, "summary").visible, false)
            for (let i = 0; i < 6; ++i)
                rig.frame()
            verify(probeModel.running)
            const lit = probeModel.active
            verify(lit >= 0)
            compare(cell(lit).color, DS.palette.brand)
            compare(cell((lit + 1) % 4).color, DS.palette.field)
            compare(findChild(view, "startButton").children[0].text, "诊断进行中…")
        }

        function test_2_theButtonIsInertWhileADiagnosisRuns() {
            verify(probeModel.running)
            mouseClick(findChild(view, "startButton"))
            rig.runToEnd()
            verify(!probeModel.running)
            compare(rig.startLines(), 1)
            compare(probeModel.summary.length, 7)
        }

        function test_3_afterADiagnosisTheStatisticsShowAndTheButtonStartsAnother() {
            verify(findChild(view, "summary").visible)
            compare(cell(24).children[0].text, "25")
            compare(cell(24).color, DS.palette.field)
            compare(findChild(view, "tickText").text, "tick " + probeModel.tickValue)
            const button = findChild(view, "startButton")
            compare(button.children[0].text, "开始诊断（三组 × 30 次）")
            mouseClick(button)
            rig.frame()
            verify(probeModel.running)
            compare(rig.startLines(), 2)
            compare(button.children[0].text, "诊断进行中…")
        }
    }
}
