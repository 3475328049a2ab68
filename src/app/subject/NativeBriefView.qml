// The brief page: the current subject with its emblem, prep pane, reasons and reference line, and
// start or skip; after the last subject, the end panel that opens the scorecard.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

Item {
    id: view
    required property BriefPage model

    implicitWidth: view.model.hasSubject ? content.implicitWidth : endPanel.implicitWidth
    implicitHeight: view.model.hasSubject ? content.implicitHeight : endPanel.implicitHeight

    StateView {
        id: endPanel
        objectName: "endPanel"
        visible: !view.model.hasSubject
        width: parent.width
        pageState: "end"
        onAction: view.model.finish()
    }

    ColumnLayout {
        id: content
        objectName: "content"
        visible: view.model.hasSubject
        width: parent.width
        spacing: DS.s3

        Kicker { text: view.model.kicker }

        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            spacing: DS.s2

            TokenText {
                objectName: "name"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: view.model.name
                typeScale: "title1"
                weight: "bold"
                color: DS.palette.ink
                wrapMode: Text.Wrap
            }
            Rectangle {
                objectName: "emblem"
                Layout.alignment: Qt.AlignTop
                implicitWidth: 72
                implicitHeight: 72
                radius: DS.radiusSmall
                color: "transparent"
                clip: true
                Accessible.ignored: true

                BundleImage {
                    anchors.fill: parent
                    name: view.model.emblemAsset
                }
            }
        }

        // Made while a subject is current and kept across subjects: its narrator stays with it.
        Loader {
            objectName: "prepPane"
            Layout.fillWidth: true
            active: view.model.hasSubject
            sourceComponent: SubjectPrepPane { model: view.model }
        }

        NoteBox { text: view.model.why }
        TokenText {
            Layout.fillWidth: true
            text: "档位未给出。成绩只报本机原始值。"
            typeScale: "callout"
            weight: "regular"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
        RowLayout {
            objectName: "metaCards"
            Layout.fillWidth: true
            spacing: DS.s2

            MetaCard {
                Layout.preferredWidth: 1
                label: "对照参考线（假设值）"
                value: view.model.referenceLine
                mono: true
            }
            MetaCard {
                Layout.preferredWidth: 1
                label: "达标线来源"
                value: view.model.lineSource
                mono: true
            }
        }
        Item { Layout.preferredHeight: DS.s3 }
        NativePrimaryButton {
            title: "开始本项计时 →"
            onAction: view.model.start()
        }
        NativeSecondaryButton {
            title: "跳过本项（记为未测）"
            onAction: view.model.skip()
        }
    }
}
