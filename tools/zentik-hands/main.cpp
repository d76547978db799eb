// zentik-hands: the hand ends of any number of instants, one line each in
// zentik-face's format, and optionally the 60 minute marks. No toolkit, so it
// builds for any processor with the geometry alone.
//
//   zentik-hands [--number-format] [--marks] HH:MM:SS.mmm ...
#include "clock/geometry.h"
#include "clock/hand_ends_text.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    using namespace zentik;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--number-format") == 0) {
            std::printf("%s\n", UsesSoftExtended() ? "software extended" : "x87 extended");
        } else if (std::strcmp(arg, "--marks") == 0) {
            for (int m = 0; m < 60; ++m)
                std::printf("%s\n", FormatMinuteMark(m, MinuteMarkPoint(m)).c_str());
        } else if (const auto t = ParseClockTime(arg)) {
            std::printf("%s\n", FormatHandEnds(ComputeHandEnds(*t)).c_str());
        } else {
            std::fprintf(stderr, "usage: zentik-hands [--number-format] [--marks] HH:MM:SS.mmm ...\n");
            return 2;
        }
    }
    return 0;
}
