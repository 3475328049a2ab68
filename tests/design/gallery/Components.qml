// Gallery page: the shared components and buttons in every state.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    color: DS.palette.bg

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        ColumnLayout {
            Layout.preferredWidth: 540
            Layout.alignment: Qt.AlignTop
            spacing: 12

            Kicker { text: "Design kit · 设计组件" }
            TokenText { text: "五档达标线总表 title1"; typeScale: "title1" }
            TokenText { text: "成绩单 title2 bold"; typeScale: "title2"; weight: "bold" }
            TokenText { text: "本项说明 body，数值 1234.5 ms"; typeScale: "body"; color: DS.palette.ink2 }
            TokenText { text: "等宽数字 0123456789 ms"; typeScale: "footnote"; mono: true }
            SectionTitle { text: "设备参数 Section" }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                MetaCard { label: "刷新率"; value: "60 Hz"; mono: true }
                MetaCard { label: "输入方式"; value: "mouse" }
            }
            MetaCard {
                label: "很长的值（两行后缩小再截断）"
                value: "这是一个非常非常长的数值文本，它会占用不止两行的空间，所以需要先缩小到原来的七成以后再截断显示，继续加长一些文字内容让它一定超出两行"
            }
            HonestBanner { text: "参考线是假设值，不是职业选手常模；常模尚未建立（n=0）。" }
            HonestBanner { text: "本项未记全，不计入综合评定。"; accent: true }
            NoteBox { text: "短说明：只存于本机。" }
            NoteBox { text: "较长的说明会换行：每项都单独开考，成绩只在本机保存，删除后不可恢复；导出文件放在文稿文件夹，不随删除清空。" }
            StateView { pageState: "zero" }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 12

            Kicker { text: "DSButton" }
            GridLayout {
                columns: 2
                columnSpacing: 12
                rowSpacing: 8
                Repeater {
                    model: DS.controlStates
                    DSButton {
                        required property string modelData
                        title: DS.controlStateLabel(modelData) + " 主要"
                        controlState: modelData
                        primary: true
                    }
                }
                Repeater {
                    model: DS.controlStates
                    DSButton {
                        required property string modelData
                        title: DS.controlStateLabel(modelData) + " 次要"
                        controlState: modelData
                    }
                }
            }
            Kicker { text: "Native buttons" }
            NativePrimaryButton { title: "开始本项计时 →" }
            NativeSecondaryButton { title: "跳过本项" }
            NativeDangerButton { title: "删除本机全部数据" }
            NativePrimaryButton { title: "一个很长很长的主要按钮标题，在整宽的按钮里换行显示，按钮只在文字需要时变高" }
            StateView { pageState: "end" }
            Kicker { text: "BundleImage · 缺图时的占位" }
            Row {
                spacing: 12
                BundleImage { width: 44; height: 44; name: "badge-grade-a" }
                BundleImage { width: 44; height: 44; name: "no-such-image" }
                BundleImage { width: 88; height: 44; name: "brand-joystick" }
            }
        }
    }
}
