// Presents the reference sheet over the window. Its content keeps 820 × 600 and scrolls when the
// window is smaller, so "关闭" stays reachable; Escape and a click outside close it too.
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Pinewick.Design

T.Popup {
    id: sheet

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(parent.width - 32, 980) : 820
    height: parent ? parent.height - 32 : 600
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    padding: 0

    background: Rectangle {
        color: DS.palette.bg
        border.color: DS.palette.line
        border.width: 1
        radius: DS.radiusMedium
    }
    T.Overlay.modal: Rectangle {
        color: StageInk.shadow
        opacity: 0.5
    }

    contentItem: Flickable {
        id: frame
        objectName: "frame"
        clip: true
        contentWidth: Math.max(width, view.implicitWidth)
        contentHeight: Math.max(height, view.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        // Shown whenever the window cuts the sheet, so the way to "关闭" is plain to see.
        Controls.ScrollBar.vertical: Controls.ScrollBar {
            policy: frame.contentHeight > frame.height ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
        }
        Controls.ScrollBar.horizontal: Controls.ScrollBar {
            policy: frame.contentWidth > frame.width ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
        }

        GradeSheetView {
            id: view
            objectName: "view"
            width: frame.contentWidth
            height: frame.contentHeight
            onDismiss: sheet.close()
        }
    }
}
