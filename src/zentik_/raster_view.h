// An image control showing a RasterCanvas unscaled from its top-left corner
// (the clock picture and the colour pattern).
#pragma once

#include "raster/canvas.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace zentik {

class RasterView : public QWidget {
public:
    RasterView(QWidget* parent, int width, int height);

    RasterCanvas& canvas() { return canvas_; }
    const RasterCanvas& canvas() const { return canvas_; }
    // Repaints the control after its canvas changed: only the bands of pixels that
    // differ from what it last showed, so a clock tick sends its hands, not the picture.
    void changed();

    // Mouse events as the image control reports them: position in the image's own coordinates.
    std::function<void(QMouseEvent*)> onPress;
    std::function<void(QMouseEvent*)> onMove;
    std::function<void(QMouseEvent*)> onRelease;
    std::function<void(QMouseEvent*)> onDoubleClick;

protected:
    // Focused from the keyboard (Tab, Shift+Tab, a shortcut): the focus is drawn only then,
    // so a click or the window's start never changes the picture.
    bool focusShown() const { return focusShown_; }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    RasterCanvas canvas_;
    QImage image_; // shares canvas_'s pixels, no copy per paint
    std::vector<std::uint32_t> shown_; // the pixels as last sent to the screen
    bool focusShown_ = false;
};

} // namespace zentik
