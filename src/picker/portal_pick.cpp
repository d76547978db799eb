/*
 * Runs one portal request at a time and mirrors it in the status bar: start shows the waiting
 * text, then the picker's signal either clears it and loads the colour or leaves a failure there
 * for kMessageMs.
 */
#include "picker/portal_pick.h"

namespace zentik {

PortalPick::PortalPick(PortalColorPicker* picker, std::function<void(TColor)> load,
                       std::function<void(const QString&, bool)> show)
    : QObject(picker), picker_(picker), load_(std::move(load)), show_(std::move(show))
{
    message_.setSingleShot(true);
    message_.setInterval(kMessageMs);
    // A failure stays readable for a while, then the bar is free again.
    connect(&message_, &QTimer::timeout, this, [this] { show_(QString(), false); });
    connect(picker_, &PortalColorPicker::picked, this, [this](TColor colour) {
        show_(QString(), false);
        load_(colour);
    });
    connect(picker_, &PortalColorPicker::failed, this, [this](const QString& message) {
        show_(message, false);
        message_.start();
    });
}

bool PortalPick::wanted()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void PortalPick::start(const QString& waiting)
{
    if (picker_->busy())
        return;
    // A timer left from an earlier failure would clear the new waiting text.
    message_.stop();
    show_(waiting, true);
    picker_->pick();
}

} // namespace zentik
