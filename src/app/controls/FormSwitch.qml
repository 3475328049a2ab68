// A form row's switch with its label; the screen reader finds one check box named by the label.
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import Pinewick.Design

RowLayout {
    id: root
    property string label
    property bool checked: false
    // The user flipped it; the owner writes the preference, which flows back into checked.
    signal toggled(bool on)

    width: parent ? parent.width : implicitWidth
    spacing: DS.s3

    // The row is the one check box a screen reader finds, named by its label.
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onToggleAction: root.toggled(!root.checked)
    Accessible.onPressAction: root.toggled(!root.checked)

    TokenText {
        Layout.fillWidth: true
        text: root.label
        typeScale: "body"
        color: DS.palette.ink
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
    Controls.Switch {
        id: toggle
        objectName: "switch"
        checked: root.checked
        padding: 0
        // The Basic style draws the track on in dark, off in midlight, and the knob in light and
        // window.
        palette.dark: DS.palette.brand
        palette.midlight: DS.palette.field
        palette.mid: DS.palette.line
        palette.light: DS.palette.ink2
        palette.window: "#FFFFFF"
        Accessible.ignored: true
        onToggled: {
            const on = checked
            // The binding stays with the preference: a refused change snaps back.
            checked = Qt.binding(() => root.checked)
            root.toggled(on)
        }
    }
}
