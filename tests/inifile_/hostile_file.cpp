/*
 * Builds a large, repeatable settings text in one string: about nine and a half tenths of decoys,
 * random bytes to make up the size, then the real sections. The two helpers append to the same
 * string, and the random generator runs on from the first noise block to the last, so changing one
 * block changes the later noise. The offset of the real sections is taken just before they are
 * appended, which lets a caller compare the noise and the settings separately.
 */
#include "hostile_file.h"

#include <random>

namespace zentik::test {

namespace {

using namespace std::string_literals;

// Appends exactly count bytes, low byte of each random word first. A count of 10 takes eight bytes
// of one word and two of the next.
void AppendRandomBytes(std::string& out, std::size_t count, std::mt19937_64& random)
{
    const std::size_t end = out.size() + count;
    while (out.size() < end) {
        const std::uint64_t bits = random();
        for (int i = 0; i < 8 && out.size() < end; ++i)
            out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    }
}

// count is a budget in bytes, not a number of copies, and a piece is never cut: "[s]\n" with a
// count of 10 is appended twice, 8 bytes. piece must not be empty, or count would stop shrinking.
void AppendRepeated(std::string& out, const std::string& piece, std::size_t count)
{
    while (count >= piece.size()) {
        out.append(piece);
        count -= piece.size();
    }
}

} // namespace

HostileFile MakeHostileFile(std::size_t size)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937_64 random(20240607);
    const std::size_t share = size / 10;
    std::string out;
    out.reserve(size + 4096);
    out.append("; hostile\n"); // the first line end, which new lines copy, is LF

    AppendRandomBytes(out, 3 * share, random);           // binary noise, "[" and "\n" included
    out.append(share, '\0');                             // a NUL run
    out.append("\n");
    out.append(share / 2, '[');                          // one line of "[" with no "]"
    out.append("\r\n");
    out.append(share / 2, ' ');                          // blanks, then a header
    out.append("[baniro-not]\n");
    out.append(share, 'k');                              // a key line megabytes long
    out.append("=v\n");
    AppendRepeated(out, "[s]\n", share);                 // many tiny sections
    AppendRepeated(out, "[Baniro2]\r\nred=1\r\n\r\n", share);
    AppendRepeated(out, "[baniro\nred=2\n; [baniro]\n  x [baniro]\n", share);
    AppendRepeated(out, "\x01\x02\x03\x04\x05\x06[\0]\0=\0baniro=3\n"s, share / 2);
    // The rounded-down shares leave a gap; for a size of 100 the share is 10 and the blocks fall
    // short of or pass 100 depending on their fixed lines, hence the test.
    if (out.size() < size)
        AppendRandomBytes(out, size - out.size(), random);

    HostileFile file;
    // Ends whatever line the noise left open, so that "[BANIRO]" starts a line and counts as a
    // header. It comes before the offset is taken and so belongs to the noise.
    out.append("\n");
    file.tailOffset = out.size();
    out.append("[BANIRO]\r\n"
               "  red =  7  \r\n"
               "green=12abc\n"
               "RED=99\n"
               "blue=$10\r\n"
               "\r\n"
               "[mainform]\n"
               "top=100\n"
               "left=200\n"
               "[baniro]\n"
               "red=55\n"
               "[formmein]\n"
               "stay=yes\n"
               "\0\0\0 no line end"s);
    file.bytes = std::move(out);
    return file;
}

} // namespace zentik::test
