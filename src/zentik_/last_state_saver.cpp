/*
 * Keeps one mutex-guarded record of where to save, what to save and whether a save is still
 * wanted. Arming registers an exit handler, updates replace the snapshot, and the handler writes
 * the latest one unless disarmed first.
 */
#include "zentik_/last_state_saver.h"

#include "inifile_/settings.h"
#include "inifile_/settings_path.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace zentik::LastStateSaver {

namespace {

struct Saver {
    std::mutex lock; // exit() may come from the toolkit's event reader thread
    std::function<std::string()> path;
    std::optional<SettingsSnapshot> last;
    bool armed = false;
    bool registered = false;
};

// Built before the exit handler is registered, so it outlives the handler's run.
Saver& saver()
{
    static Saver s;
    return s;
}

void saveAtExit()
{
    Saver& s = saver();
    std::lock_guard guard(s.lock);
    if (!s.armed || !s.last || !s.path)
        return;
    s.armed = false;
    // Runs with the lock held, so the callback must not call arm, update or disarm.
    const std::string path = s.path();
    try {
        CreateSettingsFolder(path);
        SaveSnapshot(path, *s.last);
    } catch (const SettingsWriteError& e) {
        std::fprintf(stderr, "zentik: %s\n", e.what());
    }
}

} // namespace

void arm(std::function<std::string()> settingsPath)
{
    Saver& s = saver();
    std::lock_guard guard(s.lock);
    s.path = std::move(settingsPath);
    s.armed = true;
    // Registered once however often arm is called; a failed registration is tried again at the
    // next call.
    if (!s.registered)
        s.registered = std::atexit(saveAtExit) == 0;
}

void update(const SettingsSnapshot& snapshot)
{
    Saver& s = saver();
    std::lock_guard guard(s.lock);
    s.last = snapshot;
}

void disarm()
{
    Saver& s = saver();
    std::lock_guard guard(s.lock);
    s.armed = false;
}

} // namespace zentik::LastStateSaver
