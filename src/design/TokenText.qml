// A text in one case of the type scale; follows largeText and the scheme at once. A screen reader
// reads it as static text under its own words; a label that only repeats its control's name sets
// Accessible.ignored.
import QtQuick
import Pinewick.Design

Text {
    // "caption", "footnote", "body", "callout", "title3", "title2" or "title1".
    property string typeScale: "body"
    // "regular", "medium", "semibold" or "bold"; empty keeps the scale's own weight.
    property string weight: ""
    // The design with fixed-width digits.
    property bool mono: false
    // Kerning in points; below 0 keeps the scale's own tracking.
    property real tracking: -1

    font: DS.font(typeScale, weight, mono, DS.largeText, tracking)
    color: DS.palette.ink
    textFormat: Text.PlainText

    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
