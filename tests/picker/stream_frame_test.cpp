// Pixels read from a screen-cast frame: every byte order, the frame's edges, and
// frames whose stated size their bytes do not hold.
#include "picker/stream_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zentik;

namespace {

// A frame of w x h pixels with `pad` unused bytes after each row; pixel (x, y) holds
// red x, green y, blue x + y, and 0xEE in the fourth byte.
struct TestFrame {
    std::vector<std::uint8_t> bytes;
    FrameView view;

    TestFrame(FramePixels format, int w, int h, int pad = 0)
    {
        const int stride = w * 4 + pad;
        bytes.assign(static_cast<std::size_t>(stride * h), 0xCC);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &bytes[static_cast<std::size_t>(y * stride + x * 4)];
                const std::uint8_t r = std::uint8_t(x), g = std::uint8_t(y), b = std::uint8_t(x + y);
                const bool bgr = format == FramePixels::BGRx || format == FramePixels::BGRA;
                p[0] = bgr ? b : r, p[1] = g, p[2] = bgr ? r : b, p[3] = 0xEE;
            }
        view = {bytes.data(), bytes.size(), w, h, stride, format};
    }
};

TColor expected(int x, int y) { return TColor(x) | TColor(y) << 8 | TColor(x + y) << 16; }

class EveryByteOrder : public ::testing::TestWithParam<FramePixels> {};

TEST_P(EveryByteOrder, PixelIsRedGreenBlueWhateverTheOrderAndTheFourthByte)
{
    const TestFrame f(GetParam(), 20, 10, 8);
    for (const auto& [x, y] : {std::pair{0, 0}, {19, 0}, {0, 9}, {19, 9}, {7, 4}})
        EXPECT_EQ(framePixel(f.view, x, y), expected(x, y)) << x << "," << y;
}

TEST_P(EveryByteOrder, SquareAtACornerIsBlackOffTheFrame)
{
    const TestFrame f(GetParam(), 20, 10, 4);
    const auto square = frameSquare(f.view, {0, 9}, 5);
    ASSERT_TRUE(square);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) {
            const int x = col - 2, y = 9 + row - 2;
            const bool on = x >= 0 && y <= 9;
            EXPECT_EQ((*square)[std::size_t(row * 5 + col)], on ? expected(x, y) : 0u) << col << "," << row;
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryByteOrder,
                         ::testing::Values(FramePixels::BGRx, FramePixels::RGBx, FramePixels::BGRA, FramePixels::RGBA));

TEST(StreamFrame, OffTheFrameIsNothing)
{
    const TestFrame f(FramePixels::BGRx, 20, 10);
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {20, 0}, {0, 10}})
        EXPECT_FALSE(framePixel(f.view, x, y)) << x << "," << y;
}

TEST(StreamFrame, AFrameItsBytesDoNotHoldIsNeverRead)
{
    TestFrame f(FramePixels::BGRx, 20, 10, 4);
    struct Case {
        const char* what;
        void (*spoil)(FrameView&);
    } cases[] = {
        {"one byte short", [](FrameView& v) { v.size = std::size_t(v.stride * 9 + 20 * 4 - 1); }},
        {"taller than its bytes", [](FrameView& v) { v.height = 11; }},
        {"a stride shorter than a row", [](FrameView& v) { v.stride = 20 * 4 - 4; }},
        {"no stride", [](FrameView& v) { v.stride = 0; }},
        {"no width", [](FrameView& v) { v.width = 0; }},
        {"no bytes", [](FrameView& v) { v.data = nullptr; }},
    };
    for (const Case& c : cases) {
        FrameView v = f.view;
        c.spoil(v);
        EXPECT_FALSE(frameFits(v)) << c.what;
        EXPECT_FALSE(framePixel(v, 0, 0)) << c.what;
        EXPECT_FALSE(frameSquare(v, {5, 5}, 3)) << c.what;
    }
    // The last row needs its pixels only, not the padding after them.
    FrameView exact = f.view;
    exact.size = std::size_t(exact.stride * 9 + 20 * 4);
    EXPECT_EQ(framePixel(exact, 19, 9), expected(19, 9));
}

} // namespace
