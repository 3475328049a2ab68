// The page of a phase whose screen is not in this build: a kicker and the phase's title.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

ColumnLayout {
    id: page
    property string title

    spacing: 12

    TokenText {
        objectName: "placeholderTitle"
        Layout.fillWidth: true
        text: page.title
        typeScale: "title2"
        weight: "bold"
        color: DS.palette.ink
    }
    TokenText {
        Layout.fillWidth: true
        text: "此页面尚未提供。"
        typeScale: "body"
        color: DS.palette.ink2
        wrapMode: Text.Wrap
    }
}
