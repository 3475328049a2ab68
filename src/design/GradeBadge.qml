// A placeholder label that reads "未给出" whatever subject and value it is given.
import QtQuick
import Pinewick.Design

TokenText {
    property string subjectId
    property var raw

    text: "未给出"
    typeScale: "callout"
    weight: "medium"
    color: DS.palette.ink2
    leftPadding: 12
    rightPadding: 12
    topPadding: 4
    bottomPadding: 4
}
