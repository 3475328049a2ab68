// A row of a grouped form's section: at least a tap target high, with a hairline under it unless
// it is the last.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Item {
    id: row
    default property alias content: holder.data
    property bool last: false
    // Room above and below the content; off for content that is a tap target high by itself.
    property bool padded: true

    Layout.fillWidth: true
    implicitHeight: Math.max(DS.minTapTarget, holder.childrenRect.height + (padded ? 2 * DS.s2 : 0))

    Item {
        id: holder
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: childrenRect.height
    }
    Rectangle {
        visible: !row.last
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: DS.hairline
        color: DS.palette.lineSoft
    }
}
