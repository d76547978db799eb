/*
 * Runs one portal colour request at a time and mirrors it in the status bar. start() shows the
 * waiting state; the picker's signals then restore the idle colour and either load the result or
 * leave the error up for kMessageMs.
 */
#include "zentik_/portal_pick.h"

#include "zentik_/status_bar.h"

namespace zentik {

PortalPick::PortalPick(PortalColorPicker* picker, StatusBarPanel* bar, QColor idle, std::function<void(TColor)> load)
    : QObject(picker), picker_(picker), bar_(bar), idle_(idle), load_(std::move(load))
{
    message_.setSingleShot(true);
    message_.setInterval(kMessageMs);
    // A failure stays readable for a while, then the bar is free again.
    connect(&message_, &QTimer::timeout, this, [this] { bar_->setSimpleText(QString()); });
    connect(picker_, &PortalColorPicker::picked, this, [this](TColor colour) {
        bar_->setColor(idle_);
        bar_->setSimpleText(QString());
        load_(colour);
    });
    connect(picker_, &PortalColorPicker::failed, this, [this](const QString& message) {
        bar_->setColor(idle_);
        bar_->setSimpleText(message);
        message_.start();
    });
}

bool PortalPick::wanted()
{
    // A variable set to an empty string counts as no Wayland session.
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void PortalPick::start(const QString& waiting)
{
    if (picker_->busy())
        return;
    // An earlier failure's timer would otherwise blank the waiting text mid-request.
    message_.stop();
    bar_->setColor(QColor(255, 255, 0));
    bar_->setSimpleText(waiting);
    picker_->pick();
}

} // namespace zentik
