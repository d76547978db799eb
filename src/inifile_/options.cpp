/*
 * Loads and saves the boolean options through one table that pairs each key with a pointer to its
 * member, so both directions cover the same entries.
 */
#include "inifile_/options.h"

#include "inifile_/profile.h"
#include "inifile_/profile_integer.h"
#include "inifile_/settings.h"

namespace zentik {

namespace {

constexpr const char* kSection = "options";

// Every option once, with its key; the defaults come from Options itself.
struct OptionKey {
    const char* key;
    bool Options::*value;
};
// An option left out here would be neither loaded nor stored, though it would still count in the
// comparison with Options{}.
constexpr OptionKey kKeys[] = {
    {"contrast", &Options::contrast},
    {"magnifier", &Options::magnifier},
};

} // namespace

Options LoadOptions(const std::string& path)
{
    const Options defaults;
    Options options;
    for (const OptionKey& k : kKeys)
        options.*k.value = ReadProfileBool(path, kSection, k.key, defaults.*k.value);
    return options;
}

void SaveOptions(const std::string& path, const Options& options)
{
    bool write = options != Options{};
    for (const OptionKey& k : kKeys)
        write = write || !ReadProfileString(path, kSection, k.key).empty();
    if (!write)
        return;
    // Each key is a separate file write, so a refusal at the second leaves the first already
    // stored.
    for (const OptionKey& k : kKeys) {
        if (!WriteProfileString(path, kSection, k.key, options.*k.value ? "1" : "0"))
            throw SettingsWriteError(path);
    }
}

} // namespace zentik
