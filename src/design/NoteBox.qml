// A neutral note with an accent bar; as wide as its text needs, up to the width offered.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    id: root
    property string text

    Layout.maximumWidth: implicitWidth
    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 24
    color: DS.palette.brandSoft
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
            color: DS.palette.brand
        }
        TokenText {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: root.text
            typeScale: "body"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
    }
}
