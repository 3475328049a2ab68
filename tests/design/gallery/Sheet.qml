// Gallery page: the reference sheet presented over a window smaller than its 820 × 600.
import QtQuick
import Pinewick.Design

Rectangle {
    color: DS.palette.bg

    GradeSheetLink {
        x: 24
        y: 24
        showing: true
    }
}
