// A warm tick allocates nothing: geometry, raster steps, cached text and the copy.
// Global operator new is replaced here to count allocations inside a window.
#include "clock/face.h"
#include "raster/qt_text.h"
#include "support/fakes/fake_clock.h"
#include "support/fakes/fake_text_rasterizer.h"
#include "support/qt_app_environment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* countedAlloc(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* countedAllocNoThrow(std::size_t size) noexcept
{
    try {
        return countedAlloc(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// Every form a program may call, the nothrow ones too (GoogleTest 1.15 uses them): one
// left to the library would hand its memory to the replaced delete below.
void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocNoThrow(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zentik {
namespace {

[[maybe_unused]] auto* const qtApp = ::testing::AddGlobalTestEnvironment(
    new test::QtAppEnvironment<QGuiApplication>(installFontSubstitutions));

// Counts the allocations made while fn runs.
template <typename Fn>
long allocationsDuring(Fn&& fn)
{
    allocations = 0;
    counting = true;
    fn();
    counting = false;
    return allocations.load();
}

TEST(NoAllocation, TheCounterSeesAnAllocation)
{
    const long n = allocationsDuring([] {
        int* volatile p = new int(3);
        delete p;
    });
    EXPECT_EQ(n, 1);
}

TEST(NoAllocation, Geometry)
{
    const long n = allocationsDuring([] {
        volatile int sink = 0;
        for (std::uint16_t ms = 0; ms < 1000; ms += 100) {
            const HandEnds e = ComputeHandEnds({13, 27, 41, ms});
            sink = sink + e.HourEnd.x + e.TailEnd.y;
        }
        for (int i = 0; i < 60; ++i)
            sink = sink + MinuteMarkPoint(i).point.x;
    });
    EXPECT_EQ(n, 0);
}

TEST(NoAllocation, RasterStepsOfATick)
{
    test::FakeTextRasterizer text;
    ClockFace face;
    InitClockFace(face, text);
    test::FakeClock clock({10, 8, 30, 0}, 24);
    RasterCanvas picture(PictureSize, PictureSize);
    const long n = allocationsDuring([&] {
        for (int tick = 0; tick < 10; ++tick) {
            clock.time.Millisecond = static_cast<std::uint16_t>(tick * 100);
            DrawClockFace(face, 0xFFCC88, 0x119911, clock);
            PresentClockFace(face, picture);
        }
    });
    EXPECT_EQ(n, 0);
}

TEST(NoAllocation, WholeTickOnceTheTextCacheIsWarm)
{
    QtTextRasterizer text;
    ClockFace face;
    InitClockFace(face, text);
    test::FakeClock clock({10, 8, 30, 0}, 24);
    RasterCanvas picture(PictureSize, PictureSize);
    DrawClockFace(face, 0xFFCC88, 0x119911, clock); // renders the 13 masks
    const std::size_t rendered = text.renderedMasks();
    ASSERT_EQ(rendered, 13u);
    const long n = allocationsDuring([&] {
        for (int tick = 0; tick < 10; ++tick) {
            clock.time.Millisecond = static_cast<std::uint16_t>(tick * 100);
            // Colours change freely: the masks do not depend on them.
            DrawClockFace(face, 0x808080 + tick, 0x000010 * tick, clock);
            PresentClockFace(face, picture);
        }
    });
    EXPECT_EQ(n, 0);
    EXPECT_EQ(text.renderedMasks(), rendered);
}

} // namespace
} // namespace zentik
