// The date-and-time button's launcher: the first tool found on PATH is started with
// its arguments, without a shell, and nothing happens when there is none.
#include "support/qt_app_environment.h"
#include "zentik_/datetime_tool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace zentik;

namespace {

[[maybe_unused]] auto* const qtApp =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QCoreApplication>);

// A stand-in tool that records its arguments, one per line, in NAME.args.
void installTool(const QTemporaryDir& dir, const QString& name)
{
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class DateTimeToolTest : public ::testing::Test {
protected:
    QTemporaryDir bin;
    QByteArray savedPath = qgetenv("PATH");

    void SetUp() override { qputenv("PATH", bin.path().toLocal8Bit()); }
    void TearDown() override { qputenv("PATH", savedPath); }

    void install(const QString& name) { installTool(bin, name); }

    static QByteArray waitForFile(const QString& path)
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) {
                const QByteArray data = f.readAll();
                if (data.endsWith('\n'))
                    return data;
            }
            QThread::msleep(20);
        }
        return {};
    }
};

TEST_F(DateTimeToolTest, NothingStartsWhenNoToolExists)
{
    EXPECT_TRUE(startDateTimeTool().isEmpty());
}

TEST_F(DateTimeToolTest, StartsEachDesktopsToolWithItsArguments)
{
    for (const DateTimeTool& tool : dateTimeTools()) {
        if (tool.arguments.isEmpty())
            continue; // a tool without arguments would write an empty record
        SCOPED_TRACE(tool.program.toStdString());
        QTemporaryDir only; // this tool alone on PATH
        qputenv("PATH", only.path().toLocal8Bit());
        installTool(only, tool.program);

        EXPECT_EQ(startDateTimeTool(), only.filePath(tool.program));
        EXPECT_EQ(waitForFile(only.filePath(tool.program) + ".args"), tool.arguments.join('\n').toUtf8() + '\n');
    }
}

TEST_F(DateTimeToolTest, TheFirstToolInOrderWins)
{
    const auto& tools = dateTimeTools();
    ASSERT_GE(tools.size(), 2u);
    install(tools.back().program);
    install(tools.front().program);
    EXPECT_EQ(startDateTimeTool(), bin.filePath(tools.front().program));
}

} // namespace
