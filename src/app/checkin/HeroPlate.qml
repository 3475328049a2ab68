// The hero picture of the check-in panel with its brand chip and the subject count over it.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    id: plate
    property bool compact: false
    // "18 项实测".
    property string subjectCount
    property var texts: ({})

    implicitHeight: compact ? 170 : 430
    radius: DS.radiusMedium
    color: StageInk.shadow
    border.color: Qt.alpha(StageInk.cyan, DS.dark ? 0.55 : 0.28)
    border.width: DS.hairline
    clip: true

    Accessible.role: Accessible.Graphic
    Accessible.name: texts.pictureName || ""

    BundleImage {
        anchors.fill: parent
        anchors.margins: DS.hairline
        name: "cine-hero"
        fillMode: Image.PreserveAspectCrop
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: DS.hairline
        radius: plate.radius
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.5; color: Qt.alpha(StageInk.shadow, 0.9) }
            GradientStop { position: 1.0; color: Qt.alpha(StageInk.shadow, 0.97) }
        }
    }
    Rectangle {
        objectName: "brandChip"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: DS.s3
        width: chip.implicitWidth + 2 * DS.s2
        height: chip.implicitHeight + 4
        radius: 2
        color: Qt.alpha(StageInk.shadow, 0.55)
        TokenText {
            id: chip
            anchors.centerIn: parent
            text: plate.texts.chip || ""
            typeScale: "caption"
            weight: "semibold"
            mono: true
            color: Qt.alpha(StageInk.cyan, 0.92)
        }
    }
    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: DS.s4
        spacing: DS.s1

        TokenText {
            text: plate.texts.plateKicker || ""
            typeScale: "caption"
            weight: "bold"
            color: Qt.alpha(StageInk.cyan, 0.92)
        }
        TokenText {
            objectName: "plateCount"
            text: plate.subjectCount
            typeScale: "title3"
            weight: "bold"
            color: StageInk.mist
        }
        TokenText {
            Layout.fillWidth: true
            text: plate.texts.plateFootnote || ""
            typeScale: "caption"
            color: Qt.alpha(StageInk.mist, 0.85)
            wrapMode: Text.Wrap
        }
    }
}
