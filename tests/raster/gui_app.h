// A QGuiApplication for tests that need Qt's fonts, created on first use and
// kept to the end of the process. Falls back to the offscreen platform.
#pragma once

#include "raster/qt_text.h"

#include <QGuiApplication>

namespace zentik::test {

inline void ensureGuiApp()
{
    static int argc = 1;
    static char name[] = "zentik-test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        installFontSubstitutions();
        return a;
    }();
    (void)app;
}

} // namespace zentik::test
