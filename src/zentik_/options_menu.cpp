/*
 * Ties checkable menu actions to bool fields of one Options object in both directions: a toggle
 * writes its field, and refresh() pushes the fields back into the items.
 */
#include "zentik_/options_menu.h"

#include <QAction>
#include <QMenu>

namespace zentik {

OptionsMenu::OptionsMenu(QMenu* menu, Options& options, std::function<void()> changed)
    : QObject(menu), options_(options)
{
    const auto item = [&](const QString& text, bool Options::*value) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        // value and changed are copied, since this slot outlives the constructor and item.
        connect(action, &QAction::toggled, this, [this, value, changed](bool on) {
            options_.*value = on;
            if (changed)
                changed();
        });
        return action;
    };
    contrast_ = item(tr("コントラスト比を表示"), &Options::contrast);
    magnifier_ = item(tr("色取得中は拡大鏡を表示"), &Options::magnifier);
    refresh();
}

void OptionsMenu::refresh()
{
    // An item that flips here emits toggled, so changed runs too.
    contrast_->setChecked(options_.contrast);
    magnifier_->setChecked(options_.magnifier);
}

} // namespace zentik
