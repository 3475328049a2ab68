// The full-width quieter alternative to the primary button.
import QtQuick
import Pinewick.Design

NativeButton {
    kind: "secondary"
}
