/*
 * Maps a Qt key to an arrow first; only a mapped key moves the pointer and counts as used.
 */
#include "picker/picker_keys.h"

#include "colour/pointer_step.h"
#include "desktop/x11_pointer.h"

#include <QKeyEvent>

namespace zentik {

std::optional<ArrowKey> arrowKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left:
        return ArrowKey::Left;
    case Qt::Key_Right:
        return ArrowKey::Right;
    case Qt::Key_Up:
        return ArrowKey::Up;
    case Qt::Key_Down:
        return ArrowKey::Down;
    default:
        return std::nullopt;
    }
}

bool movePointerForKey(const QKeyEvent& key)
{
    const std::optional<ArrowKey> arrow = arrowKeyOf(key.key());
    if (!arrow)
        return false;
    // Shift alone sets the step size; other modifiers are not looked at, so Ctrl+Left still moves
    // the pointer.
    movePointerBy(pointerStep(*arrow, key.modifiers().testFlag(Qt::ShiftModifier)));
    return true;
}

} // namespace zentik
