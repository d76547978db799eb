/*
 * Reads screen-cast streams from PipeWire and hands out the colours around the pointer. PipeWire's
 * own thread runs the callbacks, which agree on a format, track the pointer and keep the newest
 * picture of each stream. The program's thread only looks at that state when it asks for a sample,
 * holding the loop's lock so that no callback can change it meanwhile. The first end or failure
 * noted is final: from then on sampling reports the end.
 */
#include "desktop/pipewire_capture.h"

#include "picker/stream_frame.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

namespace zentik {

namespace {

// Frames a second asked of the producer: the magnifier's rate, no more.
constexpr int kMaxFramesPerSecond = 25;
// Buffers: one kept for reading while the producer fills the others.
constexpr int kMinBuffers = 3;
constexpr int kMaxBuffers = 8;
// Room for the pointer's metadata with its picture, which the compositor writes though
// only the position is read: a range that holds every compositor's own default (mutter
// asks for 384 x 384, and no pointer metadata at all comes where the ranges' defaults
// do not meet).
constexpr int cursorMetaSize(int w, int h)
{
    // The picture takes 4 bytes a pixel, so 64 x 64 adds 16384 bytes to the two headers.
    return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + w * h * 4;
}

// The formats listed here must match those offered in formatsWanted; another one leaves the stream
// without a format and so without pictures.
std::optional<FramePixels> framePixelsOf(spa_video_format format)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
        return FramePixels::BGRx;
    case SPA_VIDEO_FORMAT_RGBx:
        return FramePixels::RGBx;
    case SPA_VIDEO_FORMAT_BGRA:
        return FramePixels::BGRA;
    case SPA_VIDEO_FORMAT_RGBA:
        return FramePixels::RGBA;
    default:
        return std::nullopt;
    }
}

void initialisePipeWire()
{
    // PipeWire is set up once per process, however many captures are opened and from whichever
    // thread.
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

} // namespace

// The state behind one capture. The callbacks hold plain pointers to it and to its streams, so it
// must outlive the listeners; the destructor sees to that order.
struct PipeWireCapture::Shared {
    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    spa_hook coreListener{};
    pw_registry* registry = nullptr;
    spa_hook registryListener{};
    std::vector<std::unique_ptr<Stream>> streams;
    // Written on PipeWire's thread, read on the program's, both under the loop's lock.
    bool ended = false;
    std::string reason;
    // Counts pointer news from all streams together and only grows, so a caller can compare two
    // readings to see whether the pointer moved.
    std::uint64_t moves = 0;
    std::uint64_t sequence = 0; // orders the streams' pointer news
    std::uint64_t buffers = 0;

    void end(std::string why)
    {
        // The first reason is kept. One end often sets off further events, and their more general
        // texts would hide the cause.
        if (ended)
            return;
        ended = true;
        reason = std::move(why);
    }
};

// One stream and what is known of its latest frame. It lives behind a unique_ptr because its
// address is the listener's data and must not change when the vector grows.
struct PipeWireCapture::Stream {
    Shared* shared = nullptr;
    CastPlace place;
    pw_stream* stream = nullptr;
    spa_hook listener{};
    std::optional<FramePixels> format; // set once a format we read is agreed
    int width = 0;
    int height = 0;
    // Kept back from the producer, so its memory stays readable until it is queued again.
    pw_buffer* held = nullptr; // the newest buffer with a picture
    bool running = false;
    bool pointerOn = false;
    Point pointer; // frame pixels
    std::uint64_t pointerNews = 0;

    // After this call the producer may overwrite the buffer, so nothing may read it any more.
    void giveBack(pw_buffer* buffer) { pw_stream_queue_buffer(stream, buffer); }

    // Whether a buffer carries a picture in memory this process can read. Pointer-only
    // buffers (no bytes, or marked corrupted) and buffers of another kind do not.
    bool hasPicture(const pw_buffer* buffer) const
    {
        // Before a format is agreed the size and pixel order are unknown, and the bytes cannot be
        // read as a picture.
        if (!format || buffer->buffer->n_datas < 1)
            return false;
        const spa_data& d = buffer->buffer->datas[0];
        if (!d.data || (d.type != SPA_DATA_MemPtr && d.type != SPA_DATA_MemFd) || !d.chunk)
            return false;
        return d.chunk->size > 0 && !(d.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED);
    }

    void readPointer(const pw_buffer* buffer)
    {
        const auto* cursor = static_cast<const spa_meta_cursor*>(
            spa_buffer_find_meta_data(buffer->buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
        // Without this metadata the buffer says nothing about the pointer, so the last known place
        // stays.
        if (!cursor)
            return;
        // An id of 0 is a pointer this stream does not show; a place off the frame
        // is taken the same way, whatever the producer meant by it.
        const bool on = cursor->id != 0 && format && cursor->position.x >= 0 && cursor->position.y >= 0
                        && cursor->position.x < width && cursor->position.y < height;
        const Point at{cursor->position.x, cursor->position.y};
        // Only appearing or moving counts as news. A still pointer repeated in each buffer does
        // not, nor does leaving the stream, so the numbers tell which stream the pointer reached
        // last.
        if (on && (!pointerOn || !(at == pointer))) {
            ++shared->moves;
            pointerNews = ++shared->sequence;
        }
        pointerOn = on;
        if (on)
            pointer = at;
    }

    std::optional<FrameView> picture() const
    {
        if (!held || !format)
            return std::nullopt;
        const spa_data& d = held->buffer->datas[0];
        // The subtraction below is unsigned and would wrap to a huge size if the offset lay beyond
        // the mapped memory.
        if (d.chunk->offset > d.maxsize)
            return std::nullopt;
        FrameView view;
        view.data = static_cast<const std::uint8_t*>(d.data) + d.chunk->offset;
        // The stated size is cut to what is mapped after the offset: with 1000 bytes mapped and an
        // offset of 200, at most 800 are offered.
        view.size = std::min<std::size_t>(d.chunk->size, d.maxsize - d.chunk->offset);
        view.width = width;
        view.height = height;
        // Without a positive stride the rows are taken as closely packed: a width of 1920 gives
        // 7680 bytes.
        view.stride = d.chunk->stride > 0 ? d.chunk->stride : width * 4;
        view.format = *format;
        return view;
    }

    // The pointer's place on the desktop: the stream's area, scaled from frame pixels.
    Point onDesktop(Point inFrame) const
    {
        const Rect& r = place.desktop;
        const int w = r.Right - r.Left, h = r.Bottom - r.Top;
        // With no area or no frame size there is no scale, so the position is only shifted to the
        // area's corner.
        if (w <= 0 || h <= 0 || width <= 0 || height <= 0)
            return {r.Left + inFrame.x, r.Top + inFrame.y};
        // The product is formed in 64 bits so that it cannot overflow. On an area 1920 wide with
        // frames of 3840, frame pixel 1000 lands 500 from the left edge.
        return {r.Left + static_cast<int>(static_cast<long long>(inFrame.x) * w / width),
                r.Top + static_cast<int>(static_cast<long long>(inFrame.y) * h / height)};
    }
};

namespace {

using Stream = PipeWireCapture::Stream;

// Empties the stream's queue. Each dequeued buffer is either given back here or becomes the one
// held, or the producer would run out of buffers.
void onProcess(void* data)
{
    auto* s = static_cast<Stream*>(data);
    pw_buffer* newest = nullptr;
    // Everything waiting: the pointer from each in order, the picture from the newest.
    while (pw_buffer* buffer = pw_stream_dequeue_buffer(s->stream)) {
        ++s->shared->buffers;
        s->readPointer(buffer);
        // A pointer-only buffer goes straight back and the held picture stays, so the pointer can
        // move over a screen that is not being redrawn.
        if (!s->hasPicture(buffer)) {
            s->giveBack(buffer);
            continue;
        }
        if (newest)
            s->giveBack(newest);
        newest = buffer;
    }
    // The old picture is released only once a newer one is here, so there is still something to
    // read between frames.
    if (newest) {
        if (s->held)
            s->giveBack(s->held);
        s->held = newest;
    }
}

void onRemoveBuffer(void* data, pw_buffer* buffer)
{
    auto* s = static_cast<Stream*>(data);
    // PipeWire is about to free this buffer, so it is forgotten and not queued again.
    if (s->held == buffer)
        s->held = nullptr;
}

void onParamChanged(void* data, uint32_t id, const spa_pod* param)
{
    auto* s = static_cast<Stream*>(data);
    if (id != SPA_PARAM_Format)
        return;
    // The held buffer was filled in the old format and would be misread with the new size or pixel
    // order.
    if (s->held) {
        s->giveBack(s->held);
        s->held = nullptr;
    }
    // Cleared before parsing, so that each early return below leaves a stream that offers no
    // picture and no pointer until a usable format arrives.
    s->format.reset();
    s->pointerOn = false;
    spa_video_info_raw info{};
    // A null param means the format was withdrawn.
    if (!param || spa_format_video_raw_parse(param, &info) < 0)
        return;
    const std::optional<FramePixels> pixels = framePixelsOf(info.format);
    // The upper limit matches the one offered in formatsWanted and keeps the casts to int and a
    // row's width * 4 in range: 65536 gives 262144.
    if (!pixels || info.size.width == 0 || info.size.height == 0 || info.size.width > 65536
        || info.size.height > 65536)
        return;
    s->format = pixels;
    s->width = static_cast<int>(info.size.width);
    s->height = static_cast<int>(info.size.height);

    // Buffers in memory this process can map (a DMA-BUF is never asked for), and the
    // pointer's metadata on each.
    std::uint8_t bytes[1024];
    // The built params point into bytes, so they are valid only until this function returns.
    spa_pod_builder b = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
    // The field is a set of bits, one for each accepted memory type, and these are the two kinds
    // hasPicture lets through.
    const int dataTypes = (1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd);
    const spa_pod* params[3];
    // The first number is the preferred count, followed by the smallest and largest: 4, within 3
    // to 8.
    params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, kMinBuffers, kMaxBuffers), SPA_PARAM_BUFFERS_dataType, SPA_POD_Int(dataTypes)));
    params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
        SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
    params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
        SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(cursorMetaSize(64, 64), cursorMetaSize(1, 1), cursorMetaSize(1024, 1024))));
    pw_stream_update_params(s->stream, params, 3);
}

void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
{
    auto* s = static_cast<Stream*>(data);
    // A paused stream is not an end: sample reports it as paused and it may start streaming again.
    s->running = state == PW_STREAM_STATE_STREAMING;
    if (state == PW_STREAM_STATE_ERROR)
        s->shared->end(error && *error ? error : "the stream failed");
    else if (state == PW_STREAM_STATE_UNCONNECTED)
        s->shared->end("the stream ended");
}

void onCoreError(void* data, uint32_t id, int, int res, const char* message)
{
    auto* shared = static_cast<PipeWireCapture::Shared*>(data);
    // Errors of single objects come to their own listeners; the core's own is the end.
    if (id == PW_ID_CORE)
        shared->end(res == -EPIPE ? std::string("PipeWire went away") : std::string(message ? message : "PipeWire failed"));
}

// A stream's node gone from the daemon is the producer's end (the desktop stopped
// sharing): the reader's own stream is only paused by it.
void onGlobalRemoved(void* data, uint32_t id)
{
    auto* shared = static_cast<PipeWireCapture::Shared*>(data);
    for (const auto& s : shared->streams)
        if (s->place.node == id)
            shared->end("the screen's stream ended");
}

// The hook keeps a pointer to this table, so it must outlive the listener and is not a local.
// Callbacks not set here stay null and PipeWire skips them.
const pw_registry_events kRegistryEvents = [] {
    pw_registry_events e{};
    e.version = PW_VERSION_REGISTRY_EVENTS;
    e.global_remove = onGlobalRemoved;
    return e;
}();

const pw_stream_events kStreamEvents = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.state_changed = onStateChanged;
    e.param_changed = onParamChanged;
    e.remove_buffer = onRemoveBuffer;
    e.process = onProcess;
    return e;
}();

const pw_core_events kCoreEvents = [] {
    pw_core_events e{};
    e.version = PW_VERSION_CORE_EVENTS;
    e.error = onCoreError;
    return e;
}();

// What this program reads: a raw video of 32-bit pixels in any size, no faster than it uses.
const spa_pod* formatsWanted(spa_pod_builder& b)
{
    spa_rectangle sizeDefault = SPA_RECTANGLE(1920, 1080);
    spa_rectangle sizeMin = SPA_RECTANGLE(1, 1);
    spa_rectangle sizeMax = SPA_RECTANGLE(65536, 65536);
    // A rate of 0/1 stands for a variable one, which leaves the producer free to send frames when
    // something changes; the cap is given separately as the maximum rate.
    spa_fraction variable = SPA_FRACTION(0, 1);
    spa_fraction rateMax = SPA_FRACTION(kMaxFramesPerSecond, 1);
    spa_fraction rateMin = SPA_FRACTION(1, 1);
    // The result points into the builder's memory, so the caller's byte array must live until the
    // stream is connected.
    return static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&sizeDefault, &sizeMin, &sizeMax),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&variable), SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&rateMax, &rateMin, &rateMax)));
}

// Holds the loop's lock for a scope. The callbacks run with the same lock held, so none of them
// runs meanwhile, and the early returns release it too.
class LoopLock {
public:
    explicit LoopLock(pw_thread_loop* loop) : loop_(loop) { pw_thread_loop_lock(loop_); }
    ~LoopLock() { pw_thread_loop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pw_thread_loop* loop_;
};

} // namespace

PipeWireCapture::PipeWireCapture() : shared_(std::make_unique<Shared>()) {}

// Takes over fd and closes it on success and on failure alike. On failure error is set and null
// returned, and the destructor takes down whatever had been built so far.
std::unique_ptr<PipeWireCapture> PipeWireCapture::open(int fd, const std::vector<CastPlace>& places, std::string& error)
{
    initialisePipeWire();
    std::unique_ptr<PipeWireCapture> capture(new PipeWireCapture);
    Shared& sh = *capture->shared_;
    sh.loop = pw_thread_loop_new("zentik-picker", nullptr);
    if (!sh.loop) {
        ::close(fd);
        error = "no PipeWire loop";
        return nullptr;
    }
    sh.context = pw_context_new(pw_thread_loop_get_loop(sh.loop), nullptr, 0);
    if (!sh.context || pw_thread_loop_start(sh.loop) < 0) {
        ::close(fd);
        error = "PipeWire could not start";
        return nullptr;
    }
    // Declared after capture, so an early return unlocks before capture is destroyed. The
    // destructor stops the loop's thread, which must not be done with the lock held.
    LoopLock lock(sh.loop);
    // PipeWire closes the descriptor it is given, so it gets a duplicate and the original is
    // closed here. The 3 keeps the duplicate clear of the standard streams' numbers.
    sh.core = pw_context_connect_fd(sh.context, fcntl(fd, F_DUPFD_CLOEXEC, 3), nullptr, 0);
    ::close(fd);
    if (!sh.core) {
        error = std::string("PipeWire could not be reached: ") + std::strerror(errno);
        return nullptr;
    }
    pw_core_add_listener(sh.core, &sh.coreListener, &kCoreEvents, &sh);
    sh.registry = pw_core_get_registry(sh.core, PW_VERSION_REGISTRY, 0);
    // The registry is optional: without it a producer's end shows only through the stream's own
    // events.
    if (sh.registry)
        pw_registry_add_listener(sh.registry, &sh.registryListener, &kRegistryEvents, &sh);
    for (const CastPlace& place : places) {
        auto s = std::make_unique<Stream>();
        s->shared = &sh;
        s->place = place;
        s->stream = pw_stream_new(sh.core, "zentik picker",
                                  pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                    PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        if (!s->stream) {
            error = "no PipeWire stream";
            return nullptr;
        }
        pw_stream_add_listener(s->stream, &s->listener, &kStreamEvents, s.get());
        std::uint8_t bytes[1024];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
        const spa_pod* params[1] = {formatsWanted(b)};
        // The real-time flag is left out on purpose of the lock: this way onProcess runs on the
        // loop's thread under it. Mapping the buffers gives hasPicture its data pointer.
        const int rc = pw_stream_connect(s->stream, PW_DIRECTION_INPUT, place.node,
                                         static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                                         params, 1);
        // Stored before the result is checked, so that the destructor also destroys a stream whose
        // connection failed.
        sh.streams.push_back(std::move(s));
        if (rc < 0) {
            error = std::string("the stream could not be read: ") + std::strerror(-rc);
            return nullptr;
        }
    }
    return capture;
}

// Takes things down in reverse order of dependence: streams, registry, core, then the thread, the
// context and the loop. Parts that open never reached are still null and are skipped.
PipeWireCapture::~PipeWireCapture()
{
    Shared& sh = *shared_;
    if (!sh.loop)
        return;
    {
        LoopLock lock(sh.loop);
        for (auto& s : sh.streams) {
            s->held = nullptr; // the stream's buffers go with it
            // Destroying a stream can still call its listener, so the Stream objects are freed
            // only afterwards.
            pw_stream_destroy(s->stream);
        }
        sh.streams.clear();
        if (sh.registry) {
            spa_hook_remove(&sh.registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(sh.registry));
        }
        if (sh.core) {
            spa_hook_remove(&sh.coreListener);
            pw_core_disconnect(sh.core);
        }
    }
    // Stopping waits for the loop's thread, which needs the lock to finish, so the block above has
    // to release it first.
    pw_thread_loop_stop(sh.loop);
    if (sh.context)
        pw_context_destroy(sh.context);
    pw_thread_loop_destroy(sh.loop);
}

// Checks run from the most final state to the least. The pointer's place is filled in from Paused
// onwards, even without a picture, while a paused stream leaves span and square as they were.
PipeWireCapture::Status PipeWireCapture::sample(int span, Point nudge, CastSample& out)
{
    Shared& sh = *shared_;
    LoopLock lock(sh.loop);
    if (sh.ended)
        return Status::Ended;
    const Stream* on = nullptr;
    // When several streams claim the pointer, the one with the latest news wins: of 7 and 9, the
    // stream with 9.
    for (const auto& s : sh.streams)
        if (s->pointerOn && (!on || s->pointerNews > on->pointerNews))
            on = s.get();
    if (!on)
        return Status::NoPointer;
    out.pointer = on->onDesktop(on->pointer);
    if (!on->running)
        return Status::Paused;
    out.span = span;
    out.square.clear();
    // The nudge moves only the sampled point, not the reported pointer. A shown pointer implies an
    // agreed format, so width and height are at least 1 and the clamp's limits are in order: 1919
    // + 5 in a frame 1920 wide stays 1919.
    const Point at{std::clamp(on->pointer.x + nudge.x, 0, on->width - 1),
                   std::clamp(on->pointer.y + nudge.y, 0, on->height - 1)};
    const std::optional<FrameView> frame = on->picture();
    if (!frame)
        return Status::NoPicture;
    // The colours are taken out while the lock is held, because afterwards onProcess may give the
    // buffer back to the producer.
    std::optional<std::vector<TColor>> square = frameSquare(*frame, at, span);
    if (!square) // a buffer smaller than its stated picture
        return Status::NoPicture;
    out.square = std::move(*square);
    return Status::Live;
}

std::uint64_t PipeWireCapture::pointerMoves() const
{
    LoopLock lock(shared_->loop);
    return shared_->moves;
}

bool PipeWireCapture::running() const
{
    LoopLock lock(shared_->loop);
    // One paused stream is enough for false, while an empty list of streams gives true.
    return std::all_of(shared_->streams.begin(), shared_->streams.end(), [](const auto& s) { return s->running; });
}

std::uint64_t PipeWireCapture::buffersRead() const
{
    LoopLock lock(shared_->loop);
    return shared_->buffers;
}

std::string PipeWireCapture::endReason() const
{
    LoopLock lock(shared_->loop);
    // Returned as a copy made under the lock; it is empty while nothing has ended.
    return shared_->reason;
}

} // namespace zentik
