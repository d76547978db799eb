// The options as check items of the clock's menu.
#pragma once

#include "inifile_/options.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;

namespace zentik {

class OptionsMenu : public QObject {
    Q_OBJECT

public:
    // Adds the check items to menu; each change is written into options and then
    // reported through changed.
    OptionsMenu(QMenu* menu, Options& options, std::function<void()> changed = {});

    // Checks the items as options holds them (after a load).
    void refresh();

    QAction* contrast() const { return contrast_; }
    QAction* magnifier() const { return magnifier_; }

private:
    Options& options_;
    QAction* contrast_;
    QAction* magnifier_;
};

} // namespace zentik
