// The live picker on a Wayland desktop: the pen button or the space key opens a screen
// cast through the desktop portal (asked once, then restored with the kept token), and
// every picker tick takes the pixel under the pointer from its streams, as on X11. Where
// a cast cannot be had, the pick falls back to the portal's one colour, saying why.
#pragma once

#include "colour/colour.h"
#include "colour/pointer_step.h"
#include "desktop/pipewire_capture.h"
#include "desktop/screencast_portal.h"
#include "picker/x11_screen_reader.h"

#include <QKeyEvent>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentik {

class StreamPick : public QObject {
    Q_OBJECT

public:
    struct Hooks {
        std::function<void(TColor)> load;               // a sample into the selected slot
        std::function<void(bool)> picking;              // the live pick began (true) or ended
        std::function<void(const QString&)> fallBack;   // one colour through the portal instead, and why
        std::function<void(const QString&, bool)> show; // the status bar's text, in the picker's colour or not
        std::function<void(const std::string&)> keepToken; // the restore token to keep ("" drops it)
    };

    StreamPick(ScreenCastPortal* portal, Hooks hooks, QObject* parent = nullptr);
    ~StreamPick() override;

    // The token from the settings, offered to the next cast.
    void setToken(const std::string& token) { token_ = token; }

    // The pen button and the space key: start, or stop at once (also while asking).
    void toggle();
    void stop();
    bool live() const { return capture_ != nullptr; }
    // The status bar shows this pick's request or message, so nothing else may write it.
    bool holdsStatus() const { return portal_->active() || message_.isActive(); }

    // One picker tick while live: the pixel under the pointer into the slot (nothing is
    // returned), or what keeps it from there. A stream that ended ends the pick.
    std::optional<QString> tick();

    // The magnifier's square around the pointer, from the same streams.
    std::optional<ScreenSquare> square(int span);

    // An arrow key while live: the sampled point steps away from the pointer, until the
    // pointer itself moves. True when the key was used.
    bool nudge(ArrowKey key, bool shift);
    bool nudgeForKey(const QKeyEvent& key);

    // The status bar's texts.
    static QString askingText();
    static QString noPointerText();
    static QString noPictureText();
    static QString pausedText();
    static QString endedText();
    static QString noPipeWireText();
    static QString fallBackText(const QString& why);

    static constexpr int kMessageMs = 5000;

private:
    void onStarted(int fd, const QList<CastStream>& streams, const QString& token);
    void onFailed(ScreenCastPortal::Failure reason, const QString& message);
    void end(const QString& message);
    void say(const QString& message); // for a while, in the idle colour
    void followPointer();

    ScreenCastPortal* portal_;
    Hooks hooks_;
    std::string token_;
    std::unique_ptr<PipeWireCapture> capture_;
    Point nudge_;
    std::uint64_t moves_ = 0;
    // Why the desktop will not cast (declined, no portal, no pointer metadata): later
    // picks in this run go straight to the one colour, without asking again.
    QString noCast_;
    QTimer message_;
};

// Where each stream lies on the desktop. A portal that names no position (KDE's) gets
// the monitor of the stream's size, in order, or the desktop's origin.
std::vector<CastPlace> castPlaces(const QList<CastStream>& streams, const std::vector<Rect>& monitors);

} // namespace zentik
