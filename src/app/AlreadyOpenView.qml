// What a second start on the same app folder shows: the assessment is open in another window,
// and this one goes once it is read. A start that can take no lock at all says instead what is
// wrong and where (place: the lock's path).
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

ColumnLayout {
    id: view
    // The candidate has read the notice.
    signal dismissed()

    property string heading: "测评已经打开"
    property string note: "这台设备上已有一个测评窗口在运行，请回到那个窗口继续。同一份本机数据一次只能由一个窗口使用。"
    property string place: ""

    spacing: DS.s3

    Kicker { text: "本机测评" }
    TokenText {
        objectName: "alreadyOpenTitle"
        Layout.fillWidth: true
        text: view.heading
        typeScale: "title2"
        weight: "bold"
        wrapMode: Text.Wrap
    }
    TokenText {
        objectName: "alreadyOpenNote"
        Layout.fillWidth: true
        text: view.note
        typeScale: "body"
        color: DS.palette.ink2
        wrapMode: Text.Wrap
    }
    TokenText {
        objectName: "alreadyOpenPlace"
        Layout.fillWidth: true
        visible: view.place !== ""
        text: view.place
        typeScale: "footnote"
        mono: true
        color: DS.palette.ink2
        wrapMode: Text.WrapAnywhere
    }
    Item { Layout.fillHeight: true }
    NativePrimaryButton {
        objectName: "alreadyOpenClose"
        title: "知道了"
        onAction: view.dismissed()
    }
}
