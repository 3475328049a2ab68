// The full-width button of the flow screens; NativePrimaryButton and its siblings set the kind.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Item {
    id: root
    property string title
    // "primary", "secondary" or "danger".
    property string kind: "primary"
    signal action()

    readonly property var look: Looks.nativeButton(kind, DS.dark)

    Layout.fillWidth: true
    implicitWidth: label.implicitWidth
    implicitHeight: Math.max(look.minHeight, label.implicitHeight)
    opacity: touch.pressed ? Looks.nativePressedOpacity() : 1

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: root.action()

    Rectangle {
        anchors.fill: parent
        radius: DS.radiusSmall
        color: root.look.fill
        border.color: root.look.border
        border.width: root.look.borderWidth
    }
    TokenText {
        id: label
        anchors.fill: parent
        text: root.title
        typeScale: "callout"
        weight: root.look.weight
        color: root.look.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        onClicked: root.action()
    }
}
