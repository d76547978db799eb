#include "utf8_locale.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>
#include <string>

namespace zentik {

namespace {

bool characterTypeIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
}

} // namespace

void useUtf8CharacterType()
{
    std::setlocale(LC_ALL, "");
    if (characterTypeIsUtf8())
        return;
    std::string name = std::setlocale(LC_CTYPE, nullptr);
    name = name.substr(0, name.find_first_of(".@")) + ".UTF-8";
    for (const char* candidate : {name.c_str(), "C.UTF-8", "C.utf8"})
        if (std::setlocale(LC_CTYPE, candidate))
            return;
}

} // namespace zentik
