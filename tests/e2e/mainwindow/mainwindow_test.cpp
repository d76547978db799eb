#include "support/e2e.h"
#include <gtest/gtest.h>
namespace zentik::e2e {
TEST(Scratch, Shot)
{
    Desktop desktop;
    App app(desktop);
    waitUntil([] { return false; }, 1500ms);
    desktop.saveScreenshot("/tmp/mw_first.png");
    std::cout << app.output();
}
}
