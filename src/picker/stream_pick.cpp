/*
 * Drives a live colour pick from a screen cast. toggle asks the portal, whose started signal leads
 * to onStarted, which opens the capture; a non-null capture_ is what makes the pick live. From
 * then on tick and square sample that one capture with nudge_ applied, each calling followPointer
 * first so that an outdated nudge is dropped. stop takes everything down, end does the same and
 * leaves a message, and a cast that cannot start goes to hooks_.fallBack.
 */
#include "picker/stream_pick.h"

#include "picker/picker_keys.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace zentik {

StreamPick::StreamPick(ScreenCastPortal* portal, Hooks hooks, QObject* parent)
    : QObject(parent), portal_(portal), hooks_(std::move(hooks))
{
    connect(portal_, &ScreenCastPortal::started, this, &StreamPick::onStarted);
    connect(portal_, &ScreenCastPortal::failed, this, &StreamPick::onFailed);
    connect(portal_, &ScreenCastPortal::closed, this, [this](const QString& message) { end(message); });
    message_.setSingleShot(true);
    message_.setInterval(kMessageMs);
    connect(&message_, &QTimer::timeout, this, [this] { hooks_.show(QString(), false); });
}

StreamPick::~StreamPick() = default;

QString StreamPick::askingText() { return tr("色取得：画面共有の許可を待っています"); }
QString StreamPick::noPointerText() { return tr("色取得中：ポインタを画面の上で動かしてください"); }
QString StreamPick::noPictureText() { return tr("色取得中：画面の絵を待っています"); }
QString StreamPick::pausedText() { return tr("色取得中：画面共有が止まっています"); }
QString StreamPick::endedText() { return tr("画面共有が終わりました。色はそのままです"); }
QString StreamPick::noPipeWireText() { return tr("PipeWire に接続できません"); }
QString StreamPick::fallBackText(const QString& why)
{
    //: The live picker could not start (why); one colour is picked by a click instead.
    return tr("%1：クリックで1色取得").arg(why);
}

void StreamPick::toggle()
{
    // An active portal counts as well, so a second press while the permission is still being asked
    // cancels the request instead of opening another.
    if (live() || portal_->active()) {
        stop();
        hooks_.show(QString(), false);
        return;
    }
    // The timer of an earlier message would otherwise clear the asking text.
    message_.stop();
    if (!noCast_.isEmpty()) {
        hooks_.fallBack(noCast_);
        return;
    }
    hooks_.show(askingText(), true);
    portal_->open(QString::fromStdString(token_));
}

void StreamPick::stop()
{
    // Must be read before capture_ is reset, or picking(false) would never be sent. A pick stopped
    // while still asking never sent picking(true), so it sends nothing here either.
    const bool wasLive = live();
    capture_.reset(); // nothing is streamed while not picking
    portal_->close();
    nudge_ = {};
    if (wasLive)
        hooks_.picking(false);
}

void StreamPick::end(const QString& message)
{
    stop();
    say(message);
}

void StreamPick::say(const QString& message)
{
    hooks_.show(message, false);
    message_.start();
}

void StreamPick::onStarted(int fd, const QList<CastStream>& streams, const QString& token)
{
    // Replaces the old token even when the new one is empty; the next toggle offers this one.
    token_ = token.toStdString();
    hooks_.keepToken(token_);
    std::vector<Rect> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // Right and Bottom are exclusive here, while QRect::right() is left + width - 1, so the
        // edges are built from the size: a monitor 1920 wide at 0 ends at 1920.
        monitors.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    std::string error;
    capture_ = PipeWireCapture::open(fd, castPlaces(streams, monitors), error);
    // noCast_ stays empty on this path, so the next toggle asks the portal again. picking(true)
    // has not been sent yet, so nothing needs to be taken back.
    if (!capture_) {
        portal_->close();
        hooks_.fallBack(noPipeWireText());
        return;
    }
    moves_ = 0;
    nudge_ = {};
    hooks_.picking(true);
}

void StreamPick::onFailed(ScreenCastPortal::Failure reason, const QString& message)
{
    // A refusal, a desktop without the cast or its pointer metadata: not asked again
    // in this run. An error may pass: the next pick asks again.
    if (reason != ScreenCastPortal::Failure::Error)
        noCast_ = message;
    hooks_.fallBack(message);
}

void StreamPick::followPointer()
{
    // The pointer's own move takes the sampled point back under it.
    const std::uint64_t moves = capture_->pointerMoves();
    if (moves != moves_) {
        moves_ = moves;
        nudge_ = {};
    }
}

std::optional<QString> StreamPick::tick()
{
    if (!capture_)
        return std::nullopt;
    followPointer();
    CastSample sample;
    // A span of 1 asks for the single pixel that load needs.
    switch (capture_->sample(1, nudge_, sample)) {
    case PipeWireCapture::Status::Live:
        hooks_.load(sample.centre());
        return std::nullopt;
    case PipeWireCapture::Status::NoPointer:
        return noPointerText();
    case PipeWireCapture::Status::NoPicture:
        return noPictureText();
    case PipeWireCapture::Status::Paused:
        return pausedText();
    case PipeWireCapture::Status::Ended:
        break;
    }
    // Only Ended leaves the switch. end resets capture_, so the following ticks return at the top
    // and the message is started once.
    end(endedText());
    return endedText();
}

std::optional<ScreenSquare> StreamPick::square(int span)
{
    if (!capture_)
        return std::nullopt;
    followPointer();
    CastSample sample;
    if (capture_->sample(span, nudge_, sample) != PipeWireCapture::Status::Live)
        return std::nullopt;
    return ScreenSquare{sample.pointer, span, std::move(sample.square)};
}

bool StreamPick::nudge(ArrowKey key, bool shift)
{
    if (!capture_)
        return false;
    // Takes note of a pointer move not yet seen before the step is added; otherwise the next tick
    // would find that move and throw the new step away.
    followPointer();
    const Point step = pointerStep(key, shift);
    // Steps add up: two presses of one arrow move the sampled point twice as far from the pointer.
    nudge_ = {nudge_.x + step.x, nudge_.y + step.y};
    return true;
}

bool StreamPick::nudgeForKey(const QKeyEvent& key)
{
    const std::optional<ArrowKey> arrow = arrowKeyOf(key.key());
    return arrow && nudge(*arrow, key.modifiers().testFlag(Qt::ShiftModifier));
}

std::vector<CastPlace> castPlaces(const QList<CastStream>& streams, const std::vector<Rect>& monitors)
{
    std::vector<CastPlace> places;
    std::vector<bool> taken(monitors.size(), false);
    for (const CastStream& s : streams) {
        Rect at{s.position.x(), s.position.y(), s.position.x() + s.size.width(), s.position.y() + s.size.height()};
        if (!s.hasPosition) {
            at = {0, 0, s.size.width(), s.size.height()};
            for (std::size_t i = 0; i < monitors.size(); ++i) {
                const Rect& m = monitors[i];
                // Each monitor is handed out once. With two 1920x1080 monitors at x 0 and 1920,
                // two streams of that size without a position get 0 and 1920 in turn; a third
                // finds none left and keeps the origin. Streams that state a position do not mark
                // a monitor as taken.
                if (!taken[i] && m.Right - m.Left == s.size.width() && m.Bottom - m.Top == s.size.height()) {
                    taken[i] = true;
                    at = m;
                    break;
                }
            }
        }
        places.push_back({s.node, at});
    }
    return places;
}

} // namespace zentik
