// The design-system button: look by control state and primary flag, press feedback, and no
// action while disabled or loading.
import QtQuick
import Pinewick.Design

Item {
    id: root
    property string title
    // "normal", "pressed", "disabled", "loading", "selected" or "error".
    property string controlState: "normal"
    // Filled accent look in the normal and pressed states.
    property bool primary: false
    signal action()

    readonly property var look: Looks.button(controlState, primary, touch.pressed, DS.dark)

    // Every tap arrives here; the look decides whether it counts.
    function tap() {
        if (look.acceptsTap)
            root.action()
    }

    implicitWidth: Math.max(DS.minTapTarget, content.implicitWidth) + 2 * DS.s4
    implicitHeight: Math.max(DS.minTapTarget, content.implicitHeight)
    opacity: look.opacity

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selected: look.selected
    Accessible.onPressAction: tap()

    Behavior on opacity {
        enabled: DS.animate
        NumberAnimation { duration: DS.quickMs; easing.type: Easing.BezierSpline; easing.bezierCurve: DS.easeOutCurve }
    }

    Rectangle {
        id: face
        objectName: "face"
        anchors.fill: parent
        radius: DS.radiusSmall
        color: root.look.fill
        border.color: root.look.border
        border.width: root.look.borderWidth

        Behavior on color {
            enabled: DS.animate
            ColorAnimation { duration: DS.quickMs; easing.type: Easing.BezierSpline; easing.bezierCurve: DS.easeOutCurve }
        }
        Behavior on border.color {
            enabled: DS.animate
            ColorAnimation { duration: DS.quickMs; easing.type: Easing.BezierSpline; easing.bezierCurve: DS.easeOutCurve }
        }
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: DS.s2

        BusyRing {
            id: spinner
            objectName: "spinner"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.look.spinner
            running: visible
            width: 20
            height: 20
            inset: 1
            color: root.look.text
        }
        TokenText {
            id: label
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            typeScale: "callout"
            weight: "medium"
            color: root.look.text
            Accessible.ignored: true

            Behavior on color {
                enabled: DS.animate
                ColorAnimation { duration: DS.quickMs; easing.type: Easing.BezierSpline; easing.bezierCurve: DS.easeOutCurve }
            }
        }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: root.look.acceptsTap
        onClicked: root.tap()
    }
}
