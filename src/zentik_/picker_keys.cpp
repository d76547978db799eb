/*
 * Turns an arrow key into one pointer move, its step chosen by pointerStep from the direction and
 * Shift.
 */
#include "zentik_/picker_keys.h"

#include "colour/pointer_step.h"
#include "desktop/x11_pointer.h"

#include <QKeyEvent>

namespace zentik {

bool movePointerForKey(const QKeyEvent& key)
{
    ArrowKey arrow;
    switch (key.key()) {
    case Qt::Key_Left:
        arrow = ArrowKey::Left;
        break;
    case Qt::Key_Right:
        arrow = ArrowKey::Right;
        break;
    case Qt::Key_Up:
        arrow = ArrowKey::Up;
        break;
    case Qt::Key_Down:
        arrow = ArrowKey::Down;
        break;
    default:
        // False tells the caller that the key was not used and the pointer has not moved.
        return false;
    }
    movePointerBy(pointerStep(arrow, key.modifiers().testFlag(Qt::ShiftModifier)));
    return true;
}

} // namespace zentik
