// One row of a label and its value, as the calibration page lists the device profile.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    id: root
    property string label
    property string value

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 2 * DS.s3
    implicitHeight: row.implicitHeight + 2 * DS.s2
    color: DS.palette.panel
    border.color: DS.palette.lineSoft
    border.width: 1
    radius: DS.radiusSmall

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: DS.s3
        anchors.rightMargin: DS.s3
        anchors.topMargin: DS.s2
        anchors.bottomMargin: DS.s2
        spacing: 0

        TokenText {
            objectName: "label"
            text: root.label
            typeScale: "body"
            color: DS.palette.ink2
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: DS.s2
        }
        TokenText {
            objectName: "value"
            text: root.value
            typeScale: "body"
            weight: "semibold"
            mono: true
            color: DS.palette.ink
        }
    }
}
