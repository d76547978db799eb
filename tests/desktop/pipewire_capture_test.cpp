// The screen-cast reader against known frames from a producer on a PipeWire daemon of
// the test's own: what it samples, where it says the pointer is, and how it ends.
#include "desktop/pipewire_capture.h"

#include "support/cast_producer.h"
#include "support/pipewire_daemon.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

using namespace zentik;
using zentik::test::CastProducer;
using zentik::test::PipeWireDaemon;
using zentik::test::ProducedFrame;
using zentik::test::producedColour;

namespace {

// The span is odd so that the square has a middle pixel, with 7 pixels on each side of it.
constexpr int kW = 64, kH = 48, kSpan = 15;

// Generous: waits for the daemon's threads, measures nothing.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    // The condition is tested before the clock, so it is tried at least once even with a limit of
    // 0. The sleep does not run Qt's event loop: only something changed by another thread or
    // process, or by the condition itself, can end the wait early.
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// The square the reader should give around (x, y) of a producer's frame.
std::vector<TColor> producedSquare(int x, int y)
{
    // Rows go from top to bottom and each row from left to right, the order the reader's square is
    // compared in.
    std::vector<TColor> square;
    for (int row = 0; row < kSpan; ++row)
        for (int col = 0; col < kSpan; ++col) {
            // Pixels off the frame are expected as 0. Around (0, 0) the coordinates run from -7 to
            // 7, so only 8 x 8 of the 225 entries hold a colour.
            const int px = x - kSpan / 2 + col, py = y - kSpan / 2 + row;
            square.push_back(px >= 0 && py >= 0 && px < kW && py < kH ? producedColour(px, py) : 0);
        }
    return square;
}

// Each test creates its producers with produce(), connects the reader to them with read(), and
// then feeds frames one at a time through sendAndSample().
class Capture : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // daemon.
    void SetUp() override { ASSERT_TRUE(daemon_.ready()) << "the pipewire daemon did not start"; }

    // A producer of kW x kH frames, its node known.
    CastProducer& produce(spa_video_format format = SPA_VIDEO_FORMAT_BGRx)
    {
        // Producers are held by pointer so that the reference returned here survives the vector
        // growing when a test makes a second one.
        producers_.push_back(std::make_unique<CastProducer>(format, kW, kH));
        CastProducer& p = *producers_.back();
        // The node id arrives some time after the producer is created, and read() needs it to name
        // the stream. EXPECT is used because ASSERT can only return from a void function.
        EXPECT_TRUE(waitFor([&] { return p.node() != SPA_ID_INVALID; }));
        return p;
    }

    // The reader on those producers, each shown on the desktop at its rectangle,
    // once every stream runs.
    void read(const std::vector<std::pair<CastProducer*, Rect>>& streams)
    {
        std::vector<CastPlace> places;
        // The node ties a stream to its rectangle on the desktop, which the reader uses to turn
        // frame pixels into desktop positions.
        for (const auto& [p, at] : streams)
            places.push_back({p->node(), at});
        std::string error;
        capture_ = PipeWireCapture::open(daemon_.connect(), places, error);
        ASSERT_TRUE(capture_) << error;
        // The init-capture copies the pointer, since a structured binding cannot be captured by
        // name before C++20. Both ends must be running before a test sends, or its first frame
        // could go nowhere.
        for (const auto& [p, at] : streams)
            ASSERT_TRUE(waitFor([p = p] { return p->streaming(); })) << "the stream never ran";
        ASSERT_TRUE(waitFor([&] { return capture_->running(); })) << "the reader never ran";
    }

    // Sends a frame, waits for the reader to have it, and samples.
    PipeWireCapture::Status sendAndSample(CastProducer& p, const ProducedFrame& frame, CastSample& out,
                                          Point nudge = {})
    {
        // The count has to be taken before sending. Read afterwards it could already include the
        // frame, and the wait would then run out.
        const auto before = capture_->buffersRead();
        p.send(frame);
        EXPECT_TRUE(waitFor([&] { return capture_->buffersRead() > before; })) << "the frame never came";
        return capture_->sample(kSpan, nudge, out);
    }

    // Members are destroyed in reverse order: the reader goes first, then the producers, and the
    // daemon they are all connected to goes last.
    PipeWireDaemon daemon_;
    std::vector<std::unique_ptr<CastProducer>> producers_;
    std::unique_ptr<PipeWireCapture> capture_;
};

// Capture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EveryFormat : public Capture, public ::testing::WithParamInterface<spa_video_format> {};

TEST_P(EveryFormat, TheSquareAroundThePointerIsThePicturesPixels)
{
    CastProducer& p = produce(GetParam());
    read({{&p, Rect{0, 0, kW, kH}}});
    // Besides a point in the middle, the two opposite corners are used, where 7 columns and 7 rows
    // of the square lie off the frame.
    for (const Point at : {Point{20, 30}, Point{0, 0}, Point{kW - 1, kH - 1}}) {
        CastSample s;
        ASSERT_EQ(sendAndSample(p, {.x = at.x, .y = at.y}, s), PipeWireCapture::Status::Live) << at.x << "," << at.y;
        EXPECT_EQ(s.square, producedSquare(at.x, at.y)) << at.x << "," << at.y;
        EXPECT_EQ(s.centre(), producedColour(at.x, at.y));
        // The stream's rectangle starts at 0,0 and has the size of the frame, so desktop and frame
        // coordinates are the same here.
        EXPECT_EQ(s.pointer, at);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat,
                         ::testing::Values(SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_BGRA,
                                           SPA_VIDEO_FORMAT_RGBA));

TEST_F(Capture, PointerOnlyBuffersMoveTheSampleOverTheLastPicture)
{
    CastProducer& p = produce();
    read({{&p, Rect{0, 0, kW, kH}}});
    CastSample s;
    ASSERT_EQ(sendAndSample(p, {.x = 5, .y = 5}, s), PipeWireCapture::Status::Live);
    // A still screen: the compositor sends the pointer's moves without pixels.
    ASSERT_EQ(sendAndSample(p, {.picture = false, .x = 40, .y = 33}, s), PipeWireCapture::Status::Live);
    // The colour at the new position can only come from the picture kept from the first buffer, as
    // the second one brought none.
    EXPECT_EQ(s.centre(), producedColour(40, 33));
    EXPECT_EQ(s.pointer, (Point{40, 33}));
}

TEST_F(Capture, TwoMonitorsOneScaledTheSampleComesFromThePointersOwn)
{
    CastProducer& left = produce();
    CastProducer& right = produce(SPA_VIDEO_FORMAT_RGBx);
    // The right monitor at scale 2: its 64 x 48 pixels are 32 x 24 of the desktop.
    read({{&left, Rect{0, 0, kW, kH}}, {&right, Rect{kW, 0, kW + kW / 2, kH / 2}}});
    CastSample s;
    // Pointer id 0 means the stream does not show the pointer, so the position sent with it is
    // ignored.
    ASSERT_EQ(sendAndSample(left, {.pointerId = 0, .x = 0, .y = 0}, s), PipeWireCapture::Status::NoPointer);
    ASSERT_EQ(sendAndSample(right, {.x = 10, .y = 20}, s), PipeWireCapture::Status::Live);
    // The square is cut from the frame's own pixels, unscaled, although the pointer is reported in
    // desktop units.
    EXPECT_EQ(s.square, producedSquare(10, 20));
    // Frame pixel (10, 20) is halved to (5, 10) by the scale and then moved right by the left
    // monitor's 64, giving (69, 10).
    EXPECT_EQ(s.pointer, (Point{kW + 5, 10}));
    // Back on the left: the right stream no longer shows the pointer.
    ASSERT_EQ(sendAndSample(right, {.pointerId = 0}, s), PipeWireCapture::Status::NoPointer);
    ASSERT_EQ(sendAndSample(left, {.x = 3, .y = 4}, s), PipeWireCapture::Status::Live);
    EXPECT_EQ(s.pointer, (Point{3, 4}));
    EXPECT_EQ(s.square, producedSquare(3, 4));
}

TEST_F(Capture, ANudgeMovesTheSampleNotThePointerAndStaysOnTheFrame)
{
    CastProducer& p = produce();
    read({{&p, Rect{0, 0, kW, kH}}});
    CastSample s;
    ASSERT_EQ(sendAndSample(p, {.x = 10, .y = 10}, s, {3, -2}), PipeWireCapture::Status::Live);
    // The nudge is added to the pointer's position: (10 + 3, 10 - 2) = (13, 8).
    EXPECT_EQ(s.centre(), producedColour(13, 8));
    EXPECT_EQ(s.pointer, (Point{10, 10}));
    // Sampling again without a new frame reuses the picture held. The nudged point (110, -90) is
    // outside it and is brought back to the nearest pixel, (63, 0).
    ASSERT_EQ(capture_->sample(kSpan, {100, -100}, s), PipeWireCapture::Status::Live);
    EXPECT_EQ(s.centre(), producedColour(kW - 1, 0));
}

TEST_F(Capture, WhatTheMetadataDoesNotShowIsNoSample)
{
    CastProducer& p = produce();
    read({{&p, Rect{0, 0, kW, kH}}});
    CastSample s;
    // Neither pointer nor picture is known yet, and the missing pointer is what gets reported.
    EXPECT_EQ(capture_->sample(kSpan, {}, s), PipeWireCapture::Status::NoPointer) << "before any buffer";
    // The pointer known, no picture yet (KWin 5.27's virtual output sends only these).
    ASSERT_EQ(sendAndSample(p, {.picture = false, .x = 7, .y = 8}, s), PipeWireCapture::Status::NoPicture);
    // The pointer's position is filled in even though there is no picture, so a caller can use it
    // with this status; the square stays empty.
    EXPECT_EQ(s.pointer, (Point{7, 8}));
    EXPECT_TRUE(s.square.empty());
    // Valid positions are 0 to 63 across and 0 to 47 down, so kW, kH and -1 are the first values
    // outside.
    struct Case {
        const char* what;
        ProducedFrame frame;
    } off[] = {
        {"pointer right of the frame", {.x = kW, .y = 3}},
        {"pointer below the frame", {.x = 3, .y = kH}},
        {"pointer left of the frame", {.x = -1, .y = 3}},
        {"pointer id 0", {.pointerId = 0, .x = 3, .y = 3}},
    };
    for (const Case& c : off)
        EXPECT_EQ(sendAndSample(p, c.frame, s), PipeWireCapture::Status::NoPointer) << c.what;
}

TEST_F(Capture, ABufferShorterThanItsPictureIsNeverRead)
{
    CastProducer& p = produce();
    read({{&p, Rect{0, 0, kW, kH}}});
    CastSample s;
    // The pointer is on the last pixel, at the end of the picture's data, where a short buffer
    // runs out first. The frame still counts as read but must not become the picture.
    EXPECT_EQ(sendAndSample(p, {.x = kW - 1, .y = kH - 1, .shortBy = 4}, s), PipeWireCapture::Status::NoPicture);
    // The next whole picture is read again.
    EXPECT_EQ(sendAndSample(p, {.x = kW - 1, .y = kH - 1}, s), PipeWireCapture::Status::Live);
}

TEST_F(Capture, TheReaderKeepsOneBufferAndAsksForNoMoreFramesThanItUses)
{
    CastProducer& p = produce();
    read({{&p, Rect{0, 0, kW, kH}}});
    // Four buffers, a frame at a time: were the reader to keep more than one, the
    // producer would run dry.
    for (int i = 0; i < 40; ++i) {
        // A new sample for each frame, so that a colour left over from the frame before cannot
        // pass.
        CastSample s;
        ASSERT_EQ(sendAndSample(p, {.x = i, .y = i % kH}, s), PipeWireCapture::Status::Live) << "frame " << i;
        EXPECT_EQ(s.centre(), producedColour(i, i % kH)) << "frame " << i;
    }
    const spa_fraction rate = p.agreedMaxRate();
    // The denominator is checked first because the rate is divided by it below.
    ASSERT_GT(rate.denom, 0u);
    EXPECT_LE(double(rate.num) / rate.denom, 25.0);
}

TEST_F(Capture, PointerMovesAreCountedOnlyWhenItMoves)
{
    CastProducer& p = produce();
    read({{&p, Rect{0, 0, kW, kH}}});
    CastSample s;
    ASSERT_EQ(sendAndSample(p, {.x = 9, .y = 9}, s), PipeWireCapture::Status::Live);
    // The baseline is taken after the first frame, whose own arrival may have counted as a move.
    const auto moves = capture_->pointerMoves();
    // A buffer repeating the same position must leave the count alone; only the next one, a pixel
    // further, adds 1.
    ASSERT_EQ(sendAndSample(p, {.picture = false, .x = 9, .y = 9}, s), PipeWireCapture::Status::Live);
    EXPECT_EQ(capture_->pointerMoves(), moves);
    ASSERT_EQ(sendAndSample(p, {.picture = false, .x = 10, .y = 9}, s), PipeWireCapture::Status::Live);
    EXPECT_EQ(capture_->pointerMoves(), moves + 1);
}

TEST_F(Capture, TheStreamEndingMidPickEndsTheReadWithAReason)
{
    CastProducer& p = produce();
    read({{&p, Rect{0, 0, kW, kH}}});
    CastSample s;
    ASSERT_EQ(sendAndSample(p, {.x = 9, .y = 9}, s), PipeWireCapture::Status::Live);
    p.end();
    // The end reaches the reader asynchronously, so sampling is repeated until the status changes.
    // The reason is read only once Ended has been seen.
    EXPECT_TRUE(waitFor([&] { return capture_->sample(kSpan, {}, s) == PipeWireCapture::Status::Ended; }));
    EXPECT_FALSE(capture_->endReason().empty());
}

TEST_F(Capture, APausedStreamsOldPictureIsNotShownAsLive)
{
    CastProducer& p = produce();
    read({{&p, Rect{0, 0, kW, kH}}});
    CastSample s;
    ASSERT_EQ(sendAndSample(p, {.x = 9, .y = 9}, s), PipeWireCapture::Status::Live);
    p.pause();
    EXPECT_TRUE(waitFor([&] { return capture_->sample(kSpan, {}, s) == PipeWireCapture::Status::Paused; }));
    // Only the picture is withheld while paused; the last known pointer position is still
    // reported.
    EXPECT_EQ(s.pointer, (Point{9, 9}));
}

TEST_F(Capture, PipeWireDyingEndsTheRead)
{
    CastProducer& p = produce();
    read({{&p, Rect{0, 0, kW, kH}}});
    CastSample s;
    ASSERT_EQ(sendAndSample(p, {.x = 9, .y = 9}, s), PipeWireCapture::Status::Live);
    // The whole daemon goes while the stream is live, so the reader has to notice the lost
    // connection without the producer ending its stream.
    daemon_.stop();
    EXPECT_TRUE(waitFor([&] { return capture_->sample(kSpan, {}, s) == PipeWireCapture::Status::Ended; }));
    capture_.reset(); // and ends cleanly after
}

TEST_F(Capture, ARemoteThatIsNotPipeWireFailsOrEndsAndNeverHangs)
{
    // A valid descriptor that opens without trouble but has no PipeWire server behind it.
    const int notPipeWire = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    std::string error;
    auto capture = PipeWireCapture::open(notPipeWire, {{42, Rect{0, 0, kW, kH}}}, error);
    // Both outcomes are accepted: open() may refuse at once, and must then give a reason, or it
    // may return a reader, which must then reach Ended within the wait below.
    if (!capture) {
        EXPECT_FALSE(error.empty());
        return;
    }
    CastSample s;
    EXPECT_TRUE(waitFor([&] { return capture->sample(kSpan, {}, s) == PipeWireCapture::Status::Ended; }));
}

} // namespace
