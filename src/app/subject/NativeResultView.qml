// The result page: the last outcome's raw value beside its hypothetical reference line, its
// validity, the session's pending advance, and next or retry.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

Item {
    id: view
    required property ResultPage model

    implicitWidth: view.model.fallback ? fallbackPanel.implicitWidth : content.implicitWidth
    implicitHeight: view.model.fallback ? fallbackPanel.implicitHeight : content.implicitHeight

    StateView {
        id: fallbackPanel
        objectName: "fallback"
        visible: view.model.fallback
        width: parent.width
        pageState: "zero"
        onAction: view.model.retry()
    }

    ColumnLayout {
        id: content
        objectName: "content"
        visible: !view.model.fallback
        width: parent.width
        spacing: DS.s3

        Kicker { text: view.model.kicker }
        TokenText {
            Layout.fillWidth: true
            text: view.model.name
            typeScale: "title1"
            weight: "bold"
            color: DS.palette.ink
            wrapMode: Text.Wrap
        }
        Rectangle {
            objectName: "rawBox"
            Layout.fillWidth: true
            implicitHeight: rawColumn.implicitHeight + 2 * DS.s3
            color: DS.palette.brandSoft
            border.color: DS.palette.brandLine
            border.width: 1
            radius: DS.radiusSmall
            clip: true

            ColumnLayout {
                id: rawColumn
                anchors.fill: parent
                anchors.margins: DS.s3
                spacing: DS.s1

                TokenText {
                    text: "本项实测原始值"
                    typeScale: "caption"
                    color: DS.palette.ink3
                }
                TokenText {
                    objectName: "rawValue"
                    Layout.fillWidth: true
                    text: view.model.rawValue
                    typeScale: "title1"
                    weight: "bold"
                    mono: true
                    color: DS.palette.brand
                    wrapMode: Text.Wrap
                }
            }
        }
        TokenText {
            objectName: "referenceLine"
            Layout.fillWidth: true
            text: view.model.referenceLine
            typeScale: "body"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
        TokenText {
            Layout.fillWidth: true
            text: "档位未给出。成绩只报本机原始值。"
            typeScale: "callout"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
        TokenText {
            objectName: "verdict"
            visible: view.model.verdictLabel !== ""
            text: view.model.verdictLabel
            typeScale: "callout"
            weight: "semibold"
            color: view.model.verdictRole === "ok" ? DS.palette.ok : DS.palette.warn
        }
        TokenText {
            objectName: "detail"
            Layout.fillWidth: true
            visible: text !== ""
            text: view.model.detail
            typeScale: "body"
            color: DS.palette.ink2
            wrapMode: Text.Wrap
        }
        HonestBanner {
            objectName: "validity"
            accent: false
            text: view.model.validity
        }
        TokenText {
            objectName: "caption"
            Layout.fillWidth: true
            visible: view.model.captionShown
            text: view.model.caption
            typeScale: "callout"
            color: DS.palette.ink2
        }
        StateView {
            objectName: "zeroPanel"
            visible: view.model.zeroPanelShown
            pageState: "zero"
            onAction: view.model.retry()
        }
        Item { Layout.preferredHeight: DS.s3 }
        NativePrimaryButton {
            objectName: "advanceButton"
            title: view.model.advanceTitle
            onAction: view.model.advance()
        }
        NativeSecondaryButton {
            title: "重测本项"
            onAction: view.model.retry()
        }
    }
}
