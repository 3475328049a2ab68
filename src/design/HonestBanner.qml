// A notice with a coloured bar on its leading edge: caution colours, or error colours with accent.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    id: root
    property string text
    property bool accent: false

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 24
    color: accent ? DS.palette.errSoft : DS.palette.warnSoft
    radius: DS.radiusSmall

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Rectangle {
            objectName: "bar"
            Layout.fillHeight: true
            implicitWidth: 3
            color: root.accent ? DS.palette.err : DS.palette.warn
        }
        TokenText {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: root.text
            typeScale: "footnote"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
    }
}
