// The zentik-face tool as a user runs it: its one line of hand ends, the PNG, bad arguments.
#include <QCoreApplication>
#include <QImage>
#include "support/run_program.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ToolRun = zentik::test::ProgramRun;

// ZENTIK_FACE_TOOL must expand to a quoted string, because QStringLiteral accepts nothing but a
// literal.
ToolRun runTool(const QStringList& args) { return zentik::test::runProgram(QStringLiteral(ZENTIK_FACE_TOOL), args); }

// The name becomes part of the test's name, so it may hold letters, digits and underscores but no
// colons or dots. The line is stored without its newline, which the test adds.
struct LineCase {
    const char* name;
    const char* time;
    const char* line;
};

class ToolLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ToolLine, PrintsTheFourHandEnds)
{
    const ToolRun r = runTool({QString::fromLatin1(GetParam().time)});
    EXPECT_EQ(r.exitCode, 0);
    // The comparison is exact, so any further output on standard output fails the test.
    EXPECT_EQ(r.out, QByteArray(GetParam().line) + '\n');
}

// Offsets from the centre (51, 51) are cut toward zero. At half a second the second hand has
// turned 3 degrees: 45 * sin = 2.36 gives x 53, and 45 * cos = 44.94 gives y 51 - 44 = 7.
INSTANTIATE_TEST_SUITE_P(Times, ToolLine,
    ::testing::Values(LineCase{"oneOClock", "01:00:00.000", "hour 66,26 minute 51,8 second 51,6 tail 51,71"},
                      LineCase{"lateEvening", "20:40:40.000", "hour 22,56 minute 13,69 second 13,73 tail 68,42"},
                      LineCase{"halfSecond", "12:00:00.500", "hour 51,22 minute 51,9 second 53,7 tail 50,70"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolImage, WritesThe103PixelFace)
{
    // The directory is deleted with this object, so the image has to be loaded before the test
    // ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("face.png"));
    const ToolRun r = runTool({QStringLiteral("03:00:00.000"), QStringLiteral("31"), QStringLiteral("-o"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out, QByteArray("hour 81,51 minute 51,8 second 51,6 tail 51,71\n"));
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(103, 103));
    // qRgb takes red first, whereas the face's colours keep red in the low byte: 0xFFCC88 becomes
    // (136, 204, 255).
    EXPECT_EQ(image.pixel(30, 58), qRgb(136, 204, 255)) << "default dial colour";
    EXPECT_EQ(image.pixel(70, 51), qRgb(17, 34, 153)) << "hour hand over the date box";
    EXPECT_EQ(image.pixel(64, 45), qRgb(68, 68, 68)) << "date box frame";
    int numeralPixels = 0;
    for (int y = 44; y < 60; ++y)
        for (int x = 85; x < 95; ++x)
            numeralPixels += image.pixel(x, y) == qRgb(17, 153, 17);
    EXPECT_GT(numeralPixels, 5) << "the \"3\" in the default numeral colour";
}

// The first run leaves the day out, so it shows the tool's default day, which must look different
// from day 5.
TEST(ToolImage, DayChangesOnlyTheDateBox)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("d1.png"));
    const QString fifth = dir.filePath(QStringLiteral("d5.png"));
    ASSERT_EQ(runTool({QStringLiteral("10:08:30.000"), QStringLiteral("-o"), first}).exitCode, 0);
    ASSERT_EQ(runTool({QStringLiteral("10:08:30.000"), QStringLiteral("5"), QStringLiteral("-o"), fifth}).exitCode, 0);
    const QImage a(first);
    const QImage b(fifth);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differing;
                // The strict bounds admit x 65 to 79 and y 46 to 56, the cell inside the frame; a
                // change in the frame itself fails.
                EXPECT_TRUE(x > 64 && x < 80 && y > 45 && y < 57) << x << ',' << y;
            }
    // Two identical images would never reach the check in the loop, so at least one difference is
    // required.
    EXPECT_GT(differing, 0);
}

class ToolUsage : public ::testing::TestWithParam<std::vector<const char*>> {};

TEST_P(ToolUsage, BadArgumentsExitWithTwo)
{
    QStringList args;
    for (const char* a : GetParam())
        args << QString::fromLatin1(a);
    const ToolRun r = runTool(args);
    EXPECT_EQ(r.exitCode, 2);
    // Nothing may be printed before the arguments have been accepted, so a caller reading standard
    // output gets no partial result.
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("usage: zentik-face")) << r.err.constData();
}

// The values sit just past their limits (hour 24, minute 60, second 60, days 0 and 32) or break
// the form, such as a one-digit hour, missing milliseconds or -o without a file. Test names come
// from the index, so a case inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Arguments, ToolUsage,
    ::testing::Values(std::vector<const char*>{}, std::vector<const char*>{"24:00:00.000"},
                      std::vector<const char*>{"12:60:00.000"}, std::vector<const char*>{"12:00:60.000"},
                      std::vector<const char*>{"1:00:00.000"}, std::vector<const char*>{"12:00:00"},
                      std::vector<const char*>{"12:00:00.000", "32"}, std::vector<const char*>{"12:00:00.000", "0"},
                      std::vector<const char*>{"12:00:00.000", "-o"},
                      std::vector<const char*>{"12:00:00.000", "3", "4"}, std::vector<const char*>{"noon"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
