// A borderless button of brand-coloured text, as a form's rows and a sheet's bar hold them; a link
// when it opens an outside page. At least a tap target high.
import QtQuick
import Pinewick.Design

Item {
    id: root
    property string title
    property string typeScale: "body"
    property string weight: ""
    // Opens an outside page: a link to a screen reader.
    property bool link: false
    signal clicked()

    implicitWidth: label.implicitWidth
    implicitHeight: Math.max(DS.minTapTarget, label.implicitHeight)
    opacity: touch.pressed ? 0.6 : 1

    Accessible.role: link ? Accessible.Link : Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: root.clicked()

    TokenText {
        id: label
        objectName: "label"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.width)
        text: root.title
        typeScale: root.typeScale
        weight: root.weight
        color: DS.palette.brand
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
