#include "inifile_/settled_place.h"

namespace zentik {

bool SettledPlace::read(const PlaceReading& reading)
{
    // Unmapped, or mapped in a frame that is not mapped yet: the window manager may
    // still be placing it. Hidden: the read belongs to a showing that is over.
    if (!reading.viewable || !shown_)
        return false;
    place_ = reading.place;
    return true;
}

} // namespace zentik
