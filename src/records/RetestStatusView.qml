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

    Component.onCompleted: if (visible) pairing.refresh()
    onVisibleChanged: if (visible) pairing.refresh()

    MetaCard {
        objectName: "records"
        label: root.pairing.recordsLabel
        value: root.pairing.recordsValue
        mono: true
    }

    // A state has two or three lines. They stand in three fixed places, so that a refresh only
    // changes texts and never makes or destroys an item: it may come while the layouts around the
    // card are measuring it, as when the card is shown in the first page laid out.
    ColumnLayout {
        objectName: "statusLines"
        Layout.fillWidth: true
        spacing: 8

        StatusLine { line: 0 }
        StatusLine { line: 1 }
        StatusLine { line: 2 }
    }

    component StatusLine: TokenText {
        required property int line
        readonly property bool shown: line < root.pairing.statusLines.length

        Layout.fillWidth: true
        visible: shown
        text: shown ? root.pairing.statusLines[line] : ""
        typeScale: "body"
        color: DS.palette.ink2
        wrapMode: Text.Wrap
    }

    HonestBanner {
        objectName: "banner"
        text: root.pairing.bannerText
    }
}
