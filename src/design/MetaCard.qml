// A label over a value in a bordered card that fills the width offered to it.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    id: root
    property string label
    property string value
    // The value in the design with fixed-width digits.
    property bool mono: false

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 24
    implicitHeight: column.implicitHeight + 24
    color: DS.palette.panel
    border.color: DS.palette.line
    border.width: 1
    radius: DS.radiusSmall

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4

        TokenText {
            Layout.fillWidth: true
            text: root.label
            typeScale: "footnote"
            color: DS.palette.ink3
            wrapMode: Text.Wrap
        }
        TokenText {
            id: valueText
            objectName: "value"
            Layout.fillWidth: true
            text: root.value
            // At most two lines: beyond that it shrinks to 0.7 of its size, then is cut.
            font: DS.fitFont(DS.font("title3", "semibold", root.mono, DS.largeText), text, width, 2, 0.7)
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
