// A section heading with room above it.
import QtQuick
import Pinewick.Design

TokenText {
    typeScale: "title3"
    weight: "semibold"
    topPadding: DS.s6
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
}
