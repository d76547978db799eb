// SIGTERM, SIGINT and SIGHUP end the program through its quit path rather than at once:
// the handler only writes the signal's number into a pipe, and a socket notifier reads it
// on the GUI thread, where the settings can be saved and the tray icon removed.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace zentik {

class QuitSignals : public QObject {
public:
    // onSignal runs on the GUI thread, once for each signal that arrives.
    explicit QuitSignals(std::function<void(int signalNumber)> onSignal, QObject* parent = nullptr);
    // Puts the default actions back and closes the pipe.
    ~QuitSignals() override;

    static constexpr int Handled[] = {15 /* SIGTERM */, 2 /* SIGINT */, 1 /* SIGHUP */};

private:
    void drain();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace zentik
