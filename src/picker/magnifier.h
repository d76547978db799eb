// The picker's magnifier: a small window beside the pointer showing the screen
// pixels around it, magnified, with the centre pixel framed and its "#RRGGBB".
#pragma once

#include "picker/x11_screen_reader.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zentik {

class Magnifier : public QWidget {
    Q_OBJECT

public:
    // Reads the square around the pointer; tests and the benchmark may replace it.
    using SquareSource = std::function<std::optional<ScreenSquare>(int span)>;

    explicit Magnifier(SquareSource source = readSquareAroundCursor);

    // Shown and following the pointer, or hidden and idle.
    void setActive(bool active);
    bool active() const { return timer_.isActive(); }

    // One frame: read the square, move beside the pointer, repaint if anything changed.
    void followPointer();

    // What the last frame read (empty before the first).
    const std::optional<ScreenSquare>& square() const { return square_; }

    static constexpr int kFrameMs = 25; // 40 frames a second

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void moveBeside(Point pointer);

    SquareSource source_;
    QTimer timer_;
    std::optional<ScreenSquare> square_;
};

} // namespace zentik
