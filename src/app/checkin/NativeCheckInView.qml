// The check-in page: the anonymous candidate number, the start that leads to consent, and the
// grade-line table with its colour legend.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: view
    required property CheckInPage model

    spacing: DS.s8

    ColumnLayout {
        objectName: "intro"
        Layout.fillWidth: true
        spacing: DS.s3

        Kicker {
            text: "测试现场 · 本机实测"
        }
        TokenText {
            text: "匿名候选编号"
            typeScale: "caption"
            weight: "regular"
            color: DS.palette.ink3
        }
        TokenText {
            id: candidate
            objectName: "candidateId"
            Layout.fillWidth: true
            text: view.model.candidateId
            typeScale: "title1"
            weight: "bold"
            mono: true
            color: DS.palette.brand
            // One line: shrinks to 80 % of its size, then is cut.
            wrapMode: Text.NoWrap
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(DS.textSize("title1", DS.largeText) * 0.8)
            elide: Text.ElideRight
        }
        TokenText {
            objectName: "subjectCount"
            Layout.fillWidth: true
            text: view.model.subjectCountSentence
            typeScale: "body"
            weight: "regular"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
        TokenText {
            Layout.fillWidth: true
            text: "达标线总表按 21 个能力指标列出，其中 3 项由已测数据派生，不单独开考。"
            typeScale: "footnote"
            weight: "regular"
            color: DS.palette.ink3
            wrapMode: Text.Wrap
        }
    }

    Rectangle {
        objectName: "startButton"
        Layout.fillWidth: true
        implicitHeight: Math.max(56, startLabel.implicitHeight)
        radius: DS.radiusSmall
        color: DS.palette.brand
        opacity: startTouch.pressed ? Looks.nativePressedOpacity() : 1

        Accessible.role: Accessible.Button
        Accessible.name: "开始测评 →"
        Accessible.onPressAction: view.model.start()

        Text {
            id: startLabel
            anchors.fill: parent
            text: "开始测评 →"
            font.family: DS.fontFamily
            font.weight: Font.DemiBold
            font.pixelSize: DS.scaled(15, DS.largeText)
            color: "white"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
        MouseArea {
            id: startTouch
            anchors.fill: parent
            onClicked: view.model.start()
        }
    }

    ColumnLayout {
        objectName: "gradeBlock"
        Layout.fillWidth: true
        spacing: DS.s3

        Item {
            objectName: "gradeTableButton"
            Layout.fillWidth: true
            implicitHeight: Math.max(DS.minTapTarget, gradeLabel.implicitHeight)

            Accessible.role: Accessible.Button
            Accessible.name: "查阅 21 科达标线总表"
            Accessible.onPressAction: view.model.showingGradeSheet = true

            Text {
                id: gradeLabel
                anchors.fill: parent
                text: "查阅 21 科达标线总表 →"
                font.family: DS.fontFamily
                font.weight: Font.Medium
                font.pixelSize: DS.scaled(15, DS.largeText)
                color: DS.palette.brand
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                Accessible.ignored: true
            }
            MouseArea {
                anchors.fill: parent
                onClicked: view.model.showingGradeSheet = true
            }
            GradeSheet {
                id: sheet
                objectName: "gradeSheet"
                onClosed: view.model.showingGradeSheet = false
            }
            Connections {
                target: view.model
                function onShowingGradeSheetChanged() {
                    if (view.model.showingGradeSheet)
                        sheet.open()
                    else
                        sheet.close()
                }
            }
        }
        HonestBanner {
            objectName: "legend"
            accent: false
            text: "颜色和徽章只标记原始值落在哪一档公开参考线：白未达标、蓝达标、橙良好、紫优秀、红突出。切点按 10–16 岁公开训练区间重估，只表示和这些假设线的距离。不是常模、不是分位、不是排名，也不裁定生涯。真人样本 n=0，常模尚未建立。"
        }
    }
}
