// The window of a second start, or of a start that can take no lock: the notice alone; closing it
// ends the process. The texts are the second start's unless the start sets them.
import QtQuick
import QtQuick.Window
import Pinewick.Design
import Pinewick.App

Window {
    id: window
    width: 480
    // Taller when the notice needs it, so that all of it is read.
    height: Math.max(300, notice.implicitHeight + 2 * DS.s6)
    minimumWidth: 320
    minimumHeight: 240
    visible: true
    title: "青橙棱镜 · 电子竞技潜质测试"
    color: DS.palette.bg

    property alias heading: notice.heading
    property alias note: notice.note
    property alias place: notice.place

    AlreadyOpenView {
        id: notice
        anchors.fill: parent
        anchors.margins: DS.s6
        onDismissed: window.close()
    }
}
