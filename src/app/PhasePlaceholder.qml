// The page of a phase that has no page of its own: the phase's title and a line saying the page
// is not available.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: page
    required property PageModel model

    spacing: DS.s3

    TokenText {
        objectName: "placeholderTitle"
        Layout.fillWidth: true
        text: page.model.title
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
