// The calibration page: the session's device profile and the button that starts the first brief.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: view
    required property CalibrationPage model

    spacing: DS.s3

    Kicker { text: "设备校准 · 测量环境登记" }
    TokenText {
        Layout.fillWidth: true
        text: "测量设备参数登记"
        typeScale: "title2"
        weight: "bold"
        color: DS.palette.ink
        wrapMode: Text.Wrap
    }
    ColumnLayout {
        objectName: "deviceRows"
        Layout.fillWidth: true
        spacing: DS.s2

        Repeater {
            model: view.model.deviceRows

            LabelValueRow {
                required label
                required value
            }
        }
    }
    NoteBox { text: "不同设备间的成绩不可直接比较；掉帧超出阈值时本轮数据作废。" }
    Item { Layout.preferredHeight: DS.s4 }
    NativePrimaryButton {
        title: "校准完成 →"
        onAction: view.model.finishCalibration()
    }
}
