#include "inifile_/settings_snapshot.h"

#include "inifile_/settings.h"

namespace zentik {

namespace {

// The window as it stood when the snapshot was taken.
class StandingWindow final : public SettingsWindow {
public:
    StandingWindow(std::int32_t top, std::int32_t left) : top_(top), left_(left) {}
    int Top() const override { return top_; }
    int Left() const override { return left_; }
    // Saving only asks for Top and Left, so the setters do nothing and the sizes are 0.
    void setTop(int) override {}
    void setLeft(int) override {}
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    void setTopmost(bool) override {}

private:
    std::int32_t top_;
    std::int32_t left_;
};

} // namespace

void SaveSnapshot(const std::string& path, const SettingsSnapshot& snapshot)
{
    SettingsSnapshot copy = snapshot; // ProgramSettings refers to writable state
    // These only fill the references ProgramSettings needs; the position written comes from the
    // StandingWindow.
    std::int32_t savedTop = copy.top, savedLeft = copy.left;
    const ProgramSettings state{copy.baniro, copy.mojiro, savedTop, savedLeft, copy.stay, copy.waid};
    SaveSettings(path, StandingWindow(copy.top, copy.left), state);
}

} // namespace zentik
