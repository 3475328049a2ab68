// Continuous pursuit (C1, C2): a target dot on its path and the ring the candidate drags over it.
// The pointer follows every touch-down and movement; the tick samples where it is.
import QtQuick
import QtQuick.Layouts
import Pinewick.Design
import Pinewick.Trials

TaskStage {
    id: screen
    required property TrackingModel screenModel
    model: screenModel

    Item {
        id: area
        objectName: "area"
        Layout.fillWidth: true
        implicitHeight: screen.screenModel.areaHeight
        // A surface the finger drags on: named by what to do there.
        Accessible.role: Accessible.Canvas
        Accessible.name: screen.screenModel.hint

        onWidthChanged: screen.screenModel.setField(width, height)
        onHeightChanged: screen.screenModel.setField(width, height)
        Component.onCompleted: screen.screenModel.setField(width, height)

        Rectangle {
            objectName: "field"
            anchors.fill: parent
            color: DS.palette.field
            border.color: DS.palette.line
            border.width: 1
        }
        Rectangle {
            objectName: "target"
            width: screen.screenModel.targetDiameter
            height: width
            radius: width / 2
            x: screen.screenModel.targetX - width / 2
            y: screen.screenModel.targetY - height / 2
            color: DS.palette.brand
        }
        Rectangle {
            objectName: "pointer"
            width: screen.screenModel.pointerDiameter
            height: width
            radius: width / 2
            x: screen.screenModel.pointerX - width / 2
            y: screen.screenModel.pointerY - height / 2
            color: "transparent"
            border.color: DS.palette.warn
            border.width: 2
        }
        // Any distance counts from the first touch; the finger may leave the field and keeps the
        // pointer moving outside it.
        MouseArea {
            objectName: "drag"
            anchors.fill: parent
            preventStealing: true
            onPressed: (mouse) => screen.screenModel.movePointer(mouse.x, mouse.y)
            onPositionChanged: (mouse) => screen.screenModel.movePointer(mouse.x, mouse.y)
        }
    }
}
