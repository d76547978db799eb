// The screen-cast streams the desktop portal opened, read with PipeWire: the pointer's
// place from each buffer's pointer metadata, and the pixels around it from the newest
// picture. Nothing of a frame is copied but the square asked for; between reads the
// newest picture's buffer is kept out of the producer's queue, every other buffer goes
// back at once. Plain C++ over libpipewire, on PipeWire's own thread.
#pragma once

#include "colour/colour.h"
#include "raster/canvas.h"
#include "raster/point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zentik {

// One stream as the portal described it: its PipeWire node, and the area of the
// desktop it shows (logical pixels; its size may differ from the frames' at a scale).
struct CastPlace {
    std::uint32_t node = 0;
    Rect desktop;
};

struct CastSample {
    Point pointer;          // the pointer's hot spot on the desktop (logical pixels)
    std::vector<TColor> square; // span x span around the sampled point, row by row
    int span = 0;
    TColor centre() const { return square[static_cast<std::size_t>(span / 2 * span + span / 2)]; }
};

class PipeWireCapture {
public:
    enum class Status {
        Live,      // the sample holds the pixels under the pointer
        NoPointer, // no stream shows the pointer (not moved yet, or off every monitor)
        NoPicture, // the pointer is known (sample.pointer) but no picture has come for it
        Paused,    // the stream the pointer was last on does not run: its picture is old
        Ended,     // the streams are gone: see endReason()
    };

    // Connects through fd (the portal's PipeWire remote; closed here in every case)
    // and reads every place's node. Nothing and the reason when PipeWire cannot be reached.
    static std::unique_ptr<PipeWireCapture> open(int fd, const std::vector<CastPlace>& places, std::string& error);
    ~PipeWireCapture(); // ends the streams at once

    PipeWireCapture(const PipeWireCapture&) = delete;
    PipeWireCapture& operator=(const PipeWireCapture&) = delete;

    // The span x span pixels around the pointer's hot spot moved by `nudge` frame pixels
    // (kept on the frame), from the newest picture of the stream the pointer is on.
    Status sample(int span, Point nudge, CastSample& out);

    // Counts the pointer's own moves, so that a nudge can last until the next one.
    std::uint64_t pointerMoves() const;

    // Whether every stream runs, and how many buffers have come in all (pictures and
    // pointer-only ones alike).
    bool running() const;
    std::uint64_t buffersRead() const;

    // Why the streams ended, once sample() said so.
    std::string endReason() const;

    struct Stream;
    struct Shared;

private:
    PipeWireCapture();
    std::unique_ptr<Shared> shared_;
};

} // namespace zentik
