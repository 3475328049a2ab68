// The window of a second start: the notice alone; closing it ends the process.
import QtQuick
import QtQuick.Window
import Pinewick.Design
import Pinewick.App

Window {
    id: window
    width: 480
    height: 300
    minimumWidth: 320
    minimumHeight: 240
    visible: true
    title: "青橙棱镜 · 电子竞技潜质测试"
    color: DS.palette.bg

    AlreadyOpenView {
        anchors.fill: parent
        anchors.margins: DS.s6
        onDismissed: window.close()
    }
}
