// The list of every subject under its domain beside the content card, with each subject's status;
// a row's tap asks the session to jump there, and the current subject is kept in the middle.
import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.App

Rectangle {
    id: root
    required property DomainSidebarModel model

    color: Qt.alpha(DS.palette.panel, DS.dark ? 0.86 : 0.92)
    border.color: DS.palette.line
    border.width: DS.hairline
    radius: DS.radiusSmall
    clip: true

    // The row of the current subject in the middle of the list, at once, without animation.
    function scrollToCurrent() {
        const item = rows.itemAt(root.model.centredRow)
        if (!item)
            return
        const centre = content.y + item.y + item.height / 2
        list.contentY = Math.max(0, Math.min(centre - list.height / 2, list.contentHeight - list.height))
    }
    Connections {
        target: root.model
        function onCentredRowChanged() { root.scrollToCurrent() }
    }
    onVisibleChanged: if (visible) scrollToCurrent()
    onHeightChanged: scrollToCurrent()

    Flickable {
        id: list
        objectName: "list"
        anchors.fill: parent
        anchors.margins: DS.hairline
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * DS.s3
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar {}
        onContentHeightChanged: root.scrollToCurrent()

        Column {
            id: content
            x: DS.s3
            y: DS.s3
            width: list.width - 2 * DS.s3

            ColumnLayout {
                objectName: "header"
                width: parent.width
                spacing: 2

                RowLayout {
                    Layout.fillWidth: true
                    spacing: DS.s2
                    TokenText {
                        objectName: "title"
                        text: root.model.title
                        typeScale: "caption"
                        weight: "bold"
                        color: DS.palette.ink3
                    }
                    Item { Layout.fillWidth: true }
                    TokenText {
                        objectName: "headerCount"
                        text: root.model.headerCount
                        typeScale: "caption"
                        weight: "semibold"
                        mono: true
                        color: DS.palette.brand
                    }
                }
                TokenText {
                    objectName: "hint"
                    text: root.model.hint
                    typeScale: "caption"
                    color: DS.palette.ink3
                }
            }

            Repeater {
                id: rows
                model: root.model.entries

                Item {
                    id: entry
                    required property bool isGroup
                    required property string domainTitle
                    required property string subjectId
                    required property string name
                    required property bool current
                    required property string status
                    required property bool hasValue
                    required property string value
                    required property string backgroundColor
                    required property real backgroundOpacity
                    required property string idColor
                    required property string accessibleName

                    // Sections stand 12 apart, their rows 2.
                    readonly property real gap: isGroup ? DS.s3 : 2
                    width: content.width
                    height: gap + (isGroup ? group.height : row.height)

                    Rectangle {
                        id: group
                        objectName: "group"
                        visible: entry.isGroup
                        y: entry.gap
                        width: parent.width
                        height: groupRow.implicitHeight + 4
                        radius: 2
                        color: Qt.alpha(DS.palette.field, 0.55)

                        RowLayout {
                            id: groupRow
                            anchors.fill: parent
                            anchors.leftMargin: DS.s1
                            anchors.rightMargin: DS.s1
                            anchors.topMargin: 2
                            anchors.bottomMargin: 2
                            spacing: DS.s1
                            Rectangle {
                                implicitWidth: 3
                                implicitHeight: 11
                                color: DS.palette.brand
                            }
                            TokenText {
                                Layout.fillWidth: true
                                text: entry.domainTitle
                                typeScale: "footnote"
                                weight: "semibold"
                                color: DS.palette.ink2
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                        }
                    }

                    Rectangle {
                        id: row
                        objectName: entry.isGroup ? "" : "row" + entry.subjectId
                        visible: !entry.isGroup
                        y: entry.gap
                        width: parent.width
                        height: Math.max(DS.minTapTarget, label.implicitHeight + 2 * DS.s1)
                        radius: DS.radiusSmall
                        color: entry.backgroundColor === "" ? "transparent"
                                                            : Qt.alpha(DS.palette[entry.backgroundColor], entry.backgroundOpacity)
                        opacity: touch.pressed ? 0.7 : 1

                        Accessible.role: Accessible.Button
                        Accessible.name: entry.accessibleName
                        Accessible.onPressAction: root.model.select(entry.subjectId)

                        RowLayout {
                            id: label
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.leftMargin: DS.s2
                            anchors.rightMargin: DS.s2
                            anchors.topMargin: DS.s1
                            spacing: DS.s2

                            TokenText {
                                Layout.preferredWidth: 26
                                Layout.alignment: Qt.AlignTop
                                text: entry.subjectId
                                typeScale: "footnote"
                                weight: "bold"
                                mono: true
                                color: entry.isGroup ? DS.palette.ink3 : DS.palette[entry.idColor]
                                Accessible.ignored: true
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                spacing: 0
                                TokenText {
                                    Layout.fillWidth: true
                                    text: entry.name
                                    typeScale: "footnote"
                                    color: DS.palette.ink
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }
                                TokenText {
                                    objectName: "status" + entry.subjectId
                                    text: entry.status
                                    typeScale: "caption"
                                    color: DS.palette.ink3
                                }
                            }
                            TokenText {
                                id: valueText
                                Layout.alignment: Qt.AlignTop
                                Layout.maximumWidth: 72
                                visible: entry.hasValue
                                text: entry.value
                                // One line: shrinks down to 60 % of its size when short of room.
                                font: DS.fitFont(DS.font("caption", "", true, DS.largeText), text, 72, 1, 0.6)
                                color: DS.palette.ok
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                        }
                        MouseArea {
                            id: touch
                            anchors.fill: parent
                            onClicked: root.model.select(entry.subjectId)
                        }
                    }
                }
            }
        }
    }
}
