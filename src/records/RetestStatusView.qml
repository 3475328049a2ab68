// The retest status card: capture counts, the pairing state's lines and the honesty banner. It
// rescans the capture folder each time it is shown.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Records

ColumnLayout {
    id: root
    // Over the app's pairing, as every card uses it.
    readonly property RetestStatusModel pairing: RetestStatus

    Layout.fillWidth: true
    spacing: 12

    // The rescan comes after the work that showed the card: it makes and destroys the lines'
    // items, which the layouts around may be measuring at that moment.
    Component.onCompleted: if (visible) pairing.shown()
    onVisibleChanged: if (visible) pairing.shown()

    MetaCard {
        objectName: "records"
        label: root.pairing.recordsLabel
        value: root.pairing.recordsValue
        mono: true
    }

    ColumnLayout {
        objectName: "statusLines"
        Layout.fillWidth: true
        spacing: 8

        Repeater {
            model: root.pairing.statusLines
            TokenText {
                required property string modelData
                Layout.fillWidth: true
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
