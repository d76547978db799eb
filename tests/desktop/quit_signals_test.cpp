// SIGTERM, SIGINT and SIGHUP reach the GUI thread as calls instead of ending the process.
#include "support/qt_app_environment.h"
#include "desktop/quit_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <csignal>
#include <vector>


using namespace zentik;

namespace {

[[maybe_unused]] auto* const qtApp =
    ::testing::AddGlobalTestEnvironment(new zentik::test::QtAppEnvironment<QCoreApplication>);

// Processes events until `done` holds or two seconds pass.
template <class Done>
bool processUntil(Done done)
{
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

TEST(QuitSignals, EachSignalArrivesOnTheEventLoopInsteadOfEndingTheProcess)
{
    std::vector<int> received;
    {
        QuitSignals quit([&](int number) { received.push_back(number); });
        for (int number : {SIGTERM, SIGINT, SIGHUP}) {
            const std::size_t before = received.size();
            ASSERT_EQ(::raise(number), 0);
            // Still here, and the number comes through the event loop, not the handler.
            EXPECT_EQ(received.size(), before);
            EXPECT_TRUE(processUntil([&] { return received.size() == before + 1; })) << number;
        }
    }
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    // Gone with the object: the default action is back.
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

} // namespace
