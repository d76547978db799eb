/*
 * Turns the structure's current values into INI-style text with a fixed section order, and passes
 * that text on as the settings of an otherwise default AppOptions.
 */
#include "settings_file.h"

namespace zentik::e2e {

std::string SettingsFile::text() const
{
    // Index order is red, green, blue: {136, 204, 255} gives red=136, green=204, blue=255.
    auto slot = [](const char* name, const int (&c)[3]) {
        return std::string("[") + name + "]\nred=" + std::to_string(c[0]) + "\ngreen=" + std::to_string(c[1])
               + "\nblue=" + std::to_string(c[2]) + "\n";
    };
    return slot("baniro", baniro) + slot("mojiro", mojiro) + "[mainform]\ntop=" + std::to_string(top)
           + "\nleft=" + std::to_string(left) + "\n[formmein]\nstay=" + std::to_string(stay)
           + "\nwaid=" + std::to_string(waid) + "\n";
}

AppOptions SettingsFile::options() const
{
    AppOptions o;
    o.settings = text();
    return o;
}

}  // namespace zentik::e2e
