// The text button "查阅 18 项参考线总表 →" that presents the reference sheet.
import QtQuick
import Pinewick.Design

Item {
    id: root
    // True while the sheet shows; closing it by any way sets it back.
    property bool showing: false

    implicitWidth: label.implicitWidth
    implicitHeight: Math.max(DS.minTapTarget, label.implicitHeight)

    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Accessible.onPressAction: root.showing = true

    onShowingChanged: showing ? sheet.open() : sheet.close()
    Component.onCompleted: if (showing) sheet.open()

    TokenText {
        id: label
        anchors.centerIn: parent
        text: "查阅 18 项参考线总表 →"
        typeScale: "callout"
        weight: "medium"
        color: DS.palette.brand
        Accessible.ignored: true
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.showing = true
    }
    GradeSheet {
        id: sheet
        objectName: "sheet"
        onClosed: root.showing = false
    }
}
