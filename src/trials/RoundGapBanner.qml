// The rest card between two rounds: it says the next round starts by itself in 3 s, and its
// button starts it at once.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Item {
    id: banner
    property string title
    // The number of the round that follows.
    property int nextRound: 2
    signal go()

    implicitWidth: column.implicitWidth + 64
    implicitHeight: column.implicitHeight + 64

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(implicitWidth, banner.width - 64)
        spacing: 12

        TokenText {
            objectName: "title"
            Layout.alignment: Qt.AlignHCenter
            text: banner.title
            typeScale: "title3"
            weight: "semibold"
            color: DS.palette.ink
        }
        TokenText {
            Layout.alignment: Qt.AlignHCenter
            text: "3 秒后自动进入下一轮"
            typeScale: "callout"
            color: DS.palette.ink2
        }
        DSButton {
            objectName: "go"
            Layout.alignment: Qt.AlignHCenter
            title: "进入第 " + banner.nextRound + " 轮 →"
            controlState: "normal"
            primary: true
            onAction: banner.go()
        }
    }
}
