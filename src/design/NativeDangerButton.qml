// The full-width button of a destructive action.
import QtQuick
import Pinewick.Design

NativeButton {
    kind: "danger"
}
