// A settings file, in the order and form the program writes one, and the program
// started with it.
#pragma once

#include "app.h"

#include <string>

namespace zentik::e2e {

struct SettingsFile {
    int baniro[3] = {136, 204, 255};
    int mojiro[3] = {17, 153, 17};
    int top = 0;
    int left = 0;
    int stay = 0;
    int waid = 1;

    std::string text() const;
    AppOptions options() const;  // the program started with this file
};

}  // namespace zentik::e2e
