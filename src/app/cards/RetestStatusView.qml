// The retest status card: capture counts, the pairing state's lines and the honesty banner. It
// rescans the capture folder each time it is shown.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: root
    // Over the app's pairing, as every card uses it.
    readonly property RetestStatusModel pairing: RetestStatus

    Layout.fillWidth: true
    spacing: 12

    // The rescan comes after the work that showed the card, never in the middle of it.
    Component.onCompleted: if (visible) pairing.shown()
    onVisibleChanged: if (visible) pairing.shown()

    MetaCard {
        objectName: "records"
        label: root.pairing.recordsLabel
        value: root.pairing.recordsValue
        mono: true
    }

    // A rescan that finds other lines replaces their items, so they stand in a Column, which lets
    // go of an item the moment it leaves. A layout would keep answering its passes from the items
    // it last collected until its next polish: a pass before then (a window resize is enough)
    // would read items already freed.
    Column {
        id: lines
        objectName: "statusLines"
        Layout.fillWidth: true
        spacing: 8

        Repeater {
            model: root.pairing.statusLines
            TokenText {
                required property string modelData
                width: lines.width
                text: modelData
                typeScale: "body"
                color: DS.palette.ink2
                wrapMode: Text.Wrap
            }
        }
    }

    HonestBanner {
        objectName: "banner"
        text: root.pairing.bannerText
    }
}
