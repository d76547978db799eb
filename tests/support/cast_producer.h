// A screen-cast producer for tests: a PipeWire video source of known frames with the
// pointer's metadata, standing in for the compositor's stream, on a daemon of the
// test's own (pipewire_daemon.h). It is its own graph's driver, as a compositor's
// stream is, and links readers that ask for its node, as the session manager would.
#pragma once

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zentik::test {

// The colour every producer draws at (x, y), as 0x00BBGGRR: no two neighbours alike.
inline std::uint32_t producedColour(int x, int y)
{
    const std::uint32_t r = static_cast<std::uint32_t>(x * 7 + 3) & 0xFF;
    const std::uint32_t g = static_cast<std::uint32_t>(y * 13 + 5) & 0xFF;
    const std::uint32_t b = static_cast<std::uint32_t>((x + y) * 3 + 11) & 0xFF;
    return r | (g << 8) | (b << 16);
}

struct ProducedFrame {
    bool picture = true;        // pixels, or a pointer-only buffer (no bytes, marked corrupted)
    std::uint32_t pointerId = 1; // 0: the pointer is not on this stream
    int x = 0, y = 0;           // the pointer, frame pixels
    bool withPointer = true;    // any pointer metadata at all
    std::uint32_t shortBy = 0;  // bytes the chunk's stated size falls short of the picture
};

class CastProducer {
public:
    CastProducer(spa_video_format format, int width, int height) : format_(format), width_(width), height_(height)
    {
        static std::once_flag once;
        std::call_once(once, [] { pw_init(nullptr, nullptr); });
        loop_ = pw_thread_loop_new("cast-producer", nullptr);
        context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
        pw_thread_loop_start(loop_);
        pw_thread_loop_lock(loop_);
        core_ = pw_context_connect(context_, nullptr, 0);
        if (core_) {
            registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
            static const pw_registry_events registryEvents = [] {
                pw_registry_events e{};
                e.version = PW_VERSION_REGISTRY_EVENTS;
                e.global = onGlobal;
                return e;
            }();
            pw_registry_add_listener(registry_, &registryListener_, &registryEvents, this);
            stream_ = pw_stream_new(core_, "test screen",
                                    pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_NODE_NAME,
                                                      "test-screen", nullptr));
            static const pw_stream_events streamEvents = [] {
                pw_stream_events e{};
                e.version = PW_VERSION_STREAM_EVENTS;
                e.state_changed = onState;
                e.param_changed = onParam;
                e.process = onProcess;
                return e;
            }();
            pw_stream_add_listener(stream_, &streamListener_, &streamEvents, this);
            std::uint8_t bytes[1024];
            spa_pod_builder b = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
            spa_rectangle size = SPA_RECTANGLE(static_cast<uint32_t>(width_), static_cast<uint32_t>(height_));
            spa_fraction variable = SPA_FRACTION(0, 1);
            spa_fraction rate = SPA_FRACTION(30, 1), rateMin = SPA_FRACTION(0, 1), rateMax = SPA_FRACTION(60, 1);
            const spa_pod* params[1] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
                &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
                SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format, SPA_POD_Id(format_),
                SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&variable),
                SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &rateMin, &rateMax)))};
            pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                              static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
            // A frame that found no free buffer goes at the next look, as a compositor's
            // next frame would: a buffer the reader gave back reaches this side only with
            // the graph's next cycle, which only a sent frame starts.
            retry_ = pw_loop_add_timer(pw_thread_loop_get_loop(loop_), onRetry, this);
            timespec every{0, 10'000'000};
            pw_loop_update_timer(pw_thread_loop_get_loop(loop_), retry_, &every, &every, false);
        }
        pw_thread_loop_unlock(loop_);
    }

    ~CastProducer()
    {
        end();
        pw_thread_loop_stop(loop_);
        pw_context_destroy(context_);
        pw_thread_loop_destroy(loop_);
    }

    // The node a reader asks the daemon for, once the daemon has given one.
    std::uint32_t node()
    {
        Lock lock(loop_);
        return stream_ ? pw_stream_get_node_id(stream_) : SPA_ID_INVALID;
    }

    bool streaming()
    {
        Lock lock(loop_);
        return state_ == PW_STREAM_STATE_STREAMING;
    }

    // One buffer, sent at once when the producer has a free one, else as soon as the
    // reader gives one back. Queuing a buffer is what runs the driver's graph, as in a
    // compositor that sends a frame when the screen changes.
    void send(const ProducedFrame& frame)
    {
        Lock lock(loop_);
        pending_.push_back(frame);
        flush();
    }

    // The most frames a second the reader agreed to take (0/0 before it agreed).
    spa_fraction agreedMaxRate()
    {
        Lock lock(loop_);
        return maxRate_;
    }

    // How many buffers went out.
    int sent()
    {
        Lock lock(loop_);
        return sent_;
    }

    // The stream stops sending and stays, as a compositor's does while the screen is
    // locked.
    void pause()
    {
        Lock lock(loop_);
        if (stream_)
            pw_stream_set_active(stream_, false);
    }

    // The stream ends, as when the user stops sharing.
    void end()
    {
        Lock lock(loop_);
        if (retry_) {
            pw_loop_destroy_source(pw_thread_loop_get_loop(loop_), retry_);
            retry_ = nullptr;
        }
        if (stream_) {
            pw_stream_destroy(stream_);
            stream_ = nullptr;
        }
        for (auto& w : watched_)
            pw_proxy_destroy(w->proxy);
        watched_.clear();
        if (registry_) {
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
            registry_ = nullptr;
        }
        if (core_) {
            pw_core_disconnect(core_);
            core_ = nullptr;
        }
    }

private:
    class Lock {
    public:
        explicit Lock(pw_thread_loop* loop) : loop_(loop) { pw_thread_loop_lock(loop_); }
        ~Lock() { pw_thread_loop_unlock(loop_); }

    private:
        pw_thread_loop* loop_;
    };

    int stride() const { return width_ * 4; }
    static int cursorMeta(int w, int h)
    {
        return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + w * h * 4;
    }

    // A reader asking for this node gets linked to it. Which node a reader asks for is
    // in its full properties, not in the registry's short list: each new node is asked.
    struct Watched {
        CastProducer* self;
        pw_proxy* proxy;
        spa_hook listener;
        uint32_t id;
        bool linked = false;
    };

    static void onGlobal(void* data, uint32_t id, uint32_t, const char* type, uint32_t, const spa_dict*)
    {
        auto* self = static_cast<CastProducer*>(data);
        if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || !self->registry_)
            return;
        auto* proxy = static_cast<pw_proxy*>(pw_registry_bind(self->registry_, id, type, PW_VERSION_NODE, 0));
        if (!proxy)
            return;
        self->watched_.push_back(std::make_unique<Watched>(Watched{self, proxy, {}, id}));
        static const pw_node_events nodeEvents = [] {
            pw_node_events e{};
            e.version = PW_VERSION_NODE_EVENTS;
            e.info = onNodeInfo;
            return e;
        }();
        Watched* w = self->watched_.back().get();
        pw_proxy_add_object_listener(proxy, &w->listener, &nodeEvents, w);
    }

    static void onNodeInfo(void* data, const pw_node_info* info)
    {
        auto* w = static_cast<Watched*>(data);
        CastProducer* self = w->self;
        if (w->linked || !info || !info->props || !self->stream_)
            return;
        const char* target = spa_dict_lookup(info->props, PW_KEY_NODE_TARGET);
        if (!target)
            target = spa_dict_lookup(info->props, "target.object");
        const uint32_t mine = pw_stream_get_node_id(self->stream_);
        if (!target || mine == SPA_ID_INVALID || std::strtoul(target, nullptr, 10) != mine)
            return;
        w->linked = true;
        const std::string out = std::to_string(mine), in = std::to_string(w->id);
        pw_properties* linkProps = pw_properties_new(PW_KEY_LINK_OUTPUT_NODE, out.c_str(), PW_KEY_LINK_INPUT_NODE,
                                                     in.c_str(), PW_KEY_OBJECT_LINGER, "false", nullptr);
        pw_core_create_object(self->core_, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &linkProps->dict, 0);
        pw_properties_free(linkProps);
    }

    static void onState(void* data, pw_stream_state, pw_stream_state state, const char*)
    {
        static_cast<CastProducer*>(data)->state_ = state;
    }

    static void onParam(void* data, uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<CastProducer*>(data);
        if (id != SPA_PARAM_Format || !param)
            return;
        spa_video_info_raw info{};
        if (spa_format_video_raw_parse(param, &info) >= 0)
            self->maxRate_ = info.max_framerate;
        std::uint8_t bytes[1024];
        spa_pod_builder b = SPA_POD_BUILDER_INIT(bytes, sizeof bytes);
        const int size = self->stride() * self->height_;
        const spa_pod* params[3] = {
            static_cast<const spa_pod*>(spa_pod_builder_add_object(
                &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
                SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
                SPA_POD_Int(size), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(self->stride()), SPA_PARAM_BUFFERS_dataType,
                SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd)))),
            static_cast<const spa_pod*>(spa_pod_builder_add_object(
                &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
                SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header)))),
            static_cast<const spa_pod*>(spa_pod_builder_add_object(
                &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
                // Room for a pointer's picture of up to 384 x 384, as mutter offers it.
                SPA_PARAM_META_size,
                SPA_POD_CHOICE_RANGE_Int(cursorMeta(384, 384), cursorMeta(1, 1), cursorMeta(384, 384)))),
        };
        pw_stream_update_params(self->stream_, params, 3);
    }

    static void onProcess(void* data) { static_cast<CastProducer*>(data)->flush(); }
    static void onRetry(void* data, uint64_t) { static_cast<CastProducer*>(data)->flush(); }

    void flush()
    {
        while (stream_ && !pending_.empty()) {
            pw_buffer* buffer = pw_stream_dequeue_buffer(stream_);
            if (!buffer)
                return;
            fill(buffer, pending_.front());
            pending_.erase(pending_.begin());
            pw_stream_queue_buffer(stream_, buffer);
            ++sent_;
        }
    }

    void fill(pw_buffer* buffer, const ProducedFrame& frame) const
    {
        spa_data& d = buffer->buffer->datas[0];
        const std::uint32_t size = static_cast<std::uint32_t>(stride() * height_);
        if (frame.picture && d.data && d.maxsize >= size) {
            auto* bytes = static_cast<std::uint8_t*>(d.data);
            for (int y = 0; y < height_; ++y)
                for (int x = 0; x < width_; ++x)
                    put(bytes + y * stride() + x * 4, producedColour(x, y));
            d.chunk->offset = 0;
            d.chunk->stride = stride();
            d.chunk->size = size - std::min(size, frame.shortBy);
            d.chunk->flags = SPA_CHUNK_FLAG_NONE;
        } else {
            d.chunk->size = 0;
            d.chunk->flags = SPA_CHUNK_FLAG_CORRUPTED;
        }
        if (auto* cursor = static_cast<spa_meta_cursor*>(
                spa_buffer_find_meta_data(buffer->buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)))) {
            cursor->id = frame.withPointer ? frame.pointerId : 0;
            cursor->flags = 0;
            cursor->position.x = frame.x;
            cursor->position.y = frame.y;
            cursor->hotspot.x = cursor->hotspot.y = 0;
            cursor->bitmap_offset = 0;
        }
    }

    void put(std::uint8_t* p, std::uint32_t colour) const
    {
        const std::uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
        // The fourth byte is alpha or padding; a reader must not take it for colour.
        const std::uint8_t fourth = 0x5A;
        switch (format_) {
        case SPA_VIDEO_FORMAT_RGBx:
        case SPA_VIDEO_FORMAT_RGBA:
            p[0] = r, p[1] = g, p[2] = b, p[3] = fourth;
            break;
        default: // BGRx, BGRA
            p[0] = b, p[1] = g, p[2] = r, p[3] = fourth;
            break;
        }
    }

    spa_video_format format_;
    int width_, height_;
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_registry* registry_ = nullptr;
    spa_hook registryListener_{};
    pw_stream* stream_ = nullptr;
    spa_hook streamListener_{};
    spa_source* retry_ = nullptr;
    pw_stream_state state_ = PW_STREAM_STATE_UNCONNECTED;
    std::vector<std::unique_ptr<Watched>> watched_;
    std::vector<ProducedFrame> pending_;
    int sent_ = 0;
    spa_fraction maxRate_{0, 0};
};

} // namespace zentik::test
