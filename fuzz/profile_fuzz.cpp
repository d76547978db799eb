// Fuzzes the profile engine on real files. The input is
//   <file bytes> \x01 <section> \x01 <key> \x01 <value>
// split at the last three \x01 bytes. Checks, against a plain line-by-line reading of
// the same rules (plain_rules.h): what a read finds and the integer it reads as; that a
// write is refused exactly when the entry cannot be stored and then changes nothing; that
// an accepted write is the planned edit applied to the old text, reads back, leaves every
// other entry as it was, changes bytes within one line at most, and that writing it again
// changes nothing.
#include "plain_rules.h"

#include "inifile_/profile.h"
#include "inifile_/profile_integer.h"
#include "inifile_/profile_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

using namespace zentik::fuzz;

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/zentik-fuzz-XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
        static std::string removeAtExit;
        removeAtExit = pattern;
        std::atexit([] {
            ::unlink((removeAtExit + "/fuzz.ini").c_str());
            ::rmdir(removeAtExit.c_str());
        });
        return pattern;
    }();
    return folder;
}

// Both the value found and the value written are read as integers: the written one
// reaches every overflow whatever the file held.
void CheckInteger(std::string_view text)
{
    const auto number = zentik::ParseProfileInteger(text);
    Check(number == PlainInteger(text), "integer differs from the rules");
    if (number)
        Check(zentik::ParseProfileInteger(std::to_string(*number)) == number, "integer does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const WriteCase in = SplitInput(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string& fileBytes = in.fileBytes;
    const std::string path = Folder() + "/fuzz.ini";
    Put(path, fileBytes);

    // Reads agree with the plain reading and change nothing.
    const Entries before = ReadAll(fileBytes);
    const std::string found = zentik::ReadProfileString(path, in.section, in.key);
    Check(found.size() <= kMaxValue, "read longer than 2047");
    const auto wanted = before.find(NameOf(in.section, in.key));
    Check(found == (wanted != before.end() ? wanted->second : std::string()), "read differs from the rules");
    for (const auto entry : Spread(before)) {
        if (zentik::ReadProfileString(path, entry->first.first, entry->first.second) != entry->second)
            Fail("an entry reads differently from the rules");
    }
    CheckInteger(found);
    Check(zentik::ReadProfileInteger(path, in.section, in.key, 7) == PlainInteger(found).value_or(7),
          "an integer read differs from the rules");
    Check(zentik::ReadProfileBool(path, in.section, in.key, true) == (PlainInteger(found).value_or(1) != 0),
          "a flag read differs from the rules");
    CheckInteger(Expected(in.value));

    // The edit planned in memory is what the file becomes.
    const auto edit = zentik::ini::PlanWrite(fileBytes, in.section, in.key, in.value);
    Check(edit.has_value() == Storable(in.section, in.key, in.value), "the plan does not match what can be stored");

    const bool written = zentik::WriteProfileString(path, in.section, in.key, in.value);
    const std::string after = Slurp(path);
    Check(written == Storable(in.section, in.key, in.value), "refusal does not match what can be stored");
    if (!written) {
        Check(after == fileBytes, "a refused write changed the file");
        return 0;
    }
    Check(after == edit->appliedTo(fileBytes), "the file differs from the planned edit");
    Check(edit->changes(fileBytes) == (after != fileBytes), "the plan misjudges whether it changes the text");

    Check(zentik::ReadProfileString(path, in.section, in.key) == Expected(in.value), "the value does not read back");
    Entries expectedAfter = before;
    expectedAfter[NameOf(in.section, in.key)] = Expected(in.value);
    Check(ReadAll(after) == expectedAfter, "other entries changed");
    Check(ChangesOneLineAtMost(fileBytes, after), "bytes beyond the edited line changed");

    Check(zentik::WriteProfileString(path, in.section, in.key, in.value), "writing the same entry again failed");
    Check(Slurp(path) == after, "writing the same entry again changed the file");
    return 0;
}
