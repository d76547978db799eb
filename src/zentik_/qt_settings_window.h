// The main window as the settings see it: outer position and size, and the topmost band.
#pragma once

#include "inifile_/placement.h"

class QWidget;

namespace zentik {

class QtSettingsWindow final : public SettingsWindow {
public:
    // everShown: whether the window has been shown once; a hidden window that was never
    // shown stays hidden when its stacking changes (start-up applies it before the first show).
    QtSettingsWindow(QWidget* window, const bool& everShown) : window_(window), everShown_(everShown) {}

    int Top() const override;
    int Left() const override;
    void setTop(int top) override;
    void setLeft(int left) override;
    int Width() const override;
    int Height() const override;
    void setTopmost(bool topmost) override;

private:
    QWidget* window_;
    const bool& everShown_;
};

} // namespace zentik
