// One domain of the report's second section: its code, the bar against the reference mark, and
// the ratio; read as one element.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

Item {
    id: row
    required property string code
    required property bool hasRatio
    required property real ratio
    required property string fillColor
    required property string ratioText
    required property string accessibleName
    // The page's model, which knows the bar's geometry.
    property ReportPage report

    readonly property real track: report ? report.trackWidth(width) : 0

    objectName: "domain" + code
    implicitHeight: 28
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleName

    RowLayout {
        anchors.fill: parent
        spacing: DS.s2

        TokenText {
            Layout.preferredWidth: 60
            text: row.code
            typeScale: "footnote"
            weight: "bold"
            mono: true
        }
        Item {
            Layout.preferredWidth: row.track
            Layout.preferredHeight: 18

            Rectangle {
                objectName: "track"
                anchors.verticalCenter: parent.verticalCenter
                width: row.track
                height: 12
                color: DS.palette.lineSoft
            }
            Rectangle {
                objectName: "fill"
                anchors.verticalCenter: parent.verticalCenter
                width: row.report ? row.report.fillWidth(row.hasRatio, row.ratio, row.track) : 0
                height: 12
                color: DS.palette[row.fillColor]
            }
            Rectangle {
                objectName: "mark"
                x: row.report ? row.report.referenceMarkX(row.track) : 0
                width: 2
                height: 18
                color: DS.palette.ink
            }
        }
        TokenText {
            objectName: "ratioText"
            Layout.preferredWidth: 40
            horizontalAlignment: Text.AlignRight
            text: row.ratioText
            typeScale: "footnote"
            color: DS.palette.ink3
        }
    }
}
