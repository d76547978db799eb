// The main window as the settings see it: outer size, the topmost band, and the place
// the window manager has settled it at.
#pragma once

#include "inifile_/placement.h"
#include "inifile_/settled_place.h"

#include <QObject>

class QWidget;

namespace zentik {

class QtSettingsWindow final : public QObject, public SettingsWindow {
public:
    // everShown: whether the window has been shown once; a hidden window that was never
    // shown stays hidden when its stacking changes (start-up applies it before the first show).
    QtSettingsWindow(QWidget* window, const bool& everShown);

    // The settled place: where the program put the window, or where the X server has it
    // once the window manager shows it; never the toolkit's own idea of it, which a move
    // reported while the window manager frames the window can leave at the frame's 0,0.
    int Top() const override;
    int Left() const override;
    void setTop(int top) override;
    void setLeft(int left) override;
    int Width() const override;
    int Height() const override;
    void setTopmost(bool topmost) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowPlace settled() const;
    void follow(); // reads where the window stands now

    QWidget* window_;
    const bool& everShown_;
    SettledPlace place_;
    bool watchingHandle_ = false;
};

} // namespace zentik
