// The clock's picture as a control: reachable with Tab, its menu on the menu key or
// Shift+F10, the layout switched with Enter, as the mouse does with a right click and
// a double click. Assistive technology hears it as a clock telling the time.
#pragma once

#include "clock/geometry.h"
#include "zentik_/raster_view.h"

#include <functional>
#include <optional>

namespace zentik {

class ClockView : public RasterView {
    Q_OBJECT

public:
    ClockView(QWidget* parent, int width, int height);

    std::function<void(QPoint)> onMenuKey; // where the menu opens, global
    std::function<void()> onEnter;

    // "時計 10時08分" or "Clock 10:08".
    static QString spokenTime(const ClockTime& time);
    QString accessibleTime() const { return spokenTime(time_); }

    // After each tick while assistive technology listens: tells it the time when the
    // minute has changed since it was last told (true then).
    bool tellTime(const ClockTime& time);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ClockTime time_;
    std::optional<int> toldMinute_; // the day's minute last told
};

} // namespace zentik
