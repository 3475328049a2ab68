// The report page's card on the archived HTML report: which one the device holds, how many there
// are, and its copy into the Documents folder, with what of the assessment could not be stored and
// a copy that did not land.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

ColumnLayout {
    id: card
    required property ArchiveCardModel model

    Layout.fillWidth: true
    spacing: DS.s2

    // Files written or removed since the card was last shown count; the folder is listed after
    // the work that showed the card, never while the layouts around are measuring it.
    Component.onCompleted: if (visible) model.shown()
    onVisibleChanged: if (visible) model.shown()

    Kicker {
        objectName: "archiveKicker"
        text: card.model.kicker
    }
    NoteBox {
        objectName: "archiveEmpty"
        visible: !card.model.hasReport
        text: card.model.emptyText
    }
    NoteBox {
        objectName: "archiveRowsNotStored"
        visible: card.model.rowsNotStored
        text: card.model.rowsNotStoredText
    }
    NoteBox {
        objectName: "archiveCountsNotStored"
        visible: card.model.countsNotStored
        text: card.model.countsNotStoredText
    }
    TokenText {
        objectName: "archived"
        Layout.fillWidth: true
        visible: card.model.hasReport
        text: card.model.archivedText
        typeScale: "callout"
        color: DS.palette.ink
        wrapMode: Text.WrapAnywhere
    }
    TokenText {
        objectName: "archiveHistory"
        Layout.fillWidth: true
        visible: card.model.hasReport
        text: card.model.historyText
        typeScale: "caption"
        color: DS.palette.ink3
        wrapMode: Text.Wrap
    }
    RowLayout {
        visible: card.model.hasReport
        spacing: DS.s2
        DSButton {
            objectName: "copyReport"
            title: card.model.copyTitle
            controlState: "normal"
            primary: false
            onAction: card.model.copyReport()
        }
    }
    // Right under the button, until a copy lands.
    HonestBanner {
        objectName: "copyReportFailed"
        visible: card.model.hasReport && card.model.copyFailed
        text: card.model.copyFailedText
        accent: true
    }
}
