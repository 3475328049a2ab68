// Gallery page: the stage and cinematic backdrops with the heads-up overlays.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design

Rectangle {
    color: DS.palette.bg

    component Framed: Rectangle {
        default property alias content: holder.data
        property string caption
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: "transparent"
        border.color: DS.palette.line
        clip: true
        Item { id: holder; anchors.fill: parent }
        TokenText {
            anchors { left: parent.left; bottom: parent.bottom; margins: 8 }
            text: parent.caption
            typeScale: "footnote"
            mono: true
        }
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        columns: 2
        rowSpacing: 12
        columnSpacing: 12

        Framed {
            caption: "StageBackdrop cine-arena"
            StageBackdrop { anchors.fill: parent; assetName: "cine-arena" }
        }
        Framed {
            caption: "StageBackdrop cine-hud measuring"
            StageBackdrop { anchors.fill: parent; assetName: "cine-hud"; measurementMode: true }
        }
        Framed {
            caption: "CinematicBackdrop cine-corridor + CinematicHUD 0.6"
            CinematicBackdrop { anchors.fill: parent; assetName: "cine-corridor" }
            CinematicHUD { anchors.fill: parent; progress: 0.6 }
        }
        Framed {
            caption: "StageBackdrop (missing image) + SelectionHUD 7/18"
            StageBackdrop { anchors.fill: parent; assetName: "no-such-backdrop" }
            SelectionHUD { anchors.fill: parent; completed: 7; subjectCount: 18; currentId: "D2" }
        }
    }
}
