// The report's colour legend: one cell per grade band, badge over label, in equal shares.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

RowLayout {
    id: legend
    required property GradeLegendListModel model

    spacing: DS.s1

    Repeater {
        model: legend.model

        ColumnLayout {
            id: cell
            required property string badge
            required property string label
            required property string labelColor

            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: 2
            Accessible.role: Accessible.StaticText
            Accessible.name: label

            BundleImage {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                name: cell.badge
            }
            TokenText {
                id: text
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: cell.label
                // One line: shrinks down to 60 % of its size when the cell is narrow.
                font: DS.fitFont(DS.font("caption", "semibold", false, DS.largeText), cell.label, width, 1, 0.6)
                color: cell.labelColor === "" ? DS.palette.ink : cell.labelColor
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }
}
