// The clock menu's "コピー" submenu: the selected colour slot as text (its four formats
// and its name), onto the clipboard and the X primary selection.
#pragma once

#include "colour/colour.h"

#include <QMenu>

#include <functional>

namespace zentik {

class CopyMenu : public QMenu {
    Q_OBJECT

public:
    // selected: the slot to copy, or nullptr when no slot is selected (nothing is copied).
    CopyMenu(std::function<const ColorSlot*()> selected, QWidget* parent);

private:
    static void copy(const QString& text);

    std::function<const ColorSlot*()> selected_;
};

} // namespace zentik
