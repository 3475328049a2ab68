// The full-width button for the action that moves the user forward.
import QtQuick
import Pinewick.Design

NativeButton {
    kind: "primary"
}
