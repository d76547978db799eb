// A main window on stand-ins, for the widget tests of the main window: a
// clock fixed at 10:08:30 on the 5th, a screen that shows one pixel, a
// settings file in a fresh temporary folder, one 1920 x 1080 monitor and no
// tray icon (as if a tray host showed it).
#pragma once

#include "zentik_/formmein.h"

#include "support/fakes/fake_clock.h"
#include "support/fakes/fake_pixel_reader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace zentik::test {

class FormmeinFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeClock clock;
    FakePixelReader reader;
    std::string ini = dir.filePath("zentik.ini").toStdString();
    std::vector<MonitorSize> monitors{{1920, 1080}};
    bool trayReachable = true; // as if a tray host showed the icon

    std::unique_ptr<Tformmein> make()
    {
        FormmeinSetup setup;
        setup.clock = &clock;
        setup.screenReader = &reader;
        setup.settingsPath = ini;
        setup.monitors = [this] { return monitors; };
        setup.trayIcon = false;
        setup.trayReachable = [this] { return trayReachable; };
        return std::make_unique<Tformmein>(setup);
    }
};

} // namespace zentik::test
