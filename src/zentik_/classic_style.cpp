#include "zentik_/classic_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QVariant>

#include <algorithm>

namespace zentik {

namespace {

constexpr const char* GlyphMarginProperty = "zentikGlyphMargin";
constexpr int BevelWidth = 2; // a raised button's edge, as the edit boxes' sunken one

// The glyph enlarged for the painter's device the way the clock is: each pixel an exact
// block of the whole device pixel ratio (a fractional rest is dropped), never smoothed.
QPixmap wholeScaled(const QPixmap& glyph, const QPainter* painter)
{
    const QPaintDevice* device = painter->paintEngine() ? painter->paintEngine()->paintDevice() : painter->device();
    const int factor = device ? std::max(1, static_cast<int>(device->devicePixelRatio())) : 1;
    if (factor == 1 || glyph.isNull())
        return glyph;
    QPixmap scaled = glyph.scaled(glyph.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled.setDevicePixelRatio(factor);
    return scaled;
}

} // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

int ClassicStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
    case PM_ScrollBarSliderMin:
        // With no page size the thumb is as long as the bar is wide: a square.
        return ScrollBarExtent;
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        return 1;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int ClassicStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_GroupBox_TextLabelVerticalAlignment:
        return Qt::AlignVCenter; // the caption sits on the frame line
    case SH_ScrollBar_MiddleClickAbsolutePosition:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void ClassicStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_PushButtonLabel && button && button->text.isEmpty() && !button->icon.isNull()) {
        // A bitmap button: the glyph alone, placed by its margin.
        const bool pressed = button->state & (State_Sunken | State_On);
        const QIcon::Mode mode = (button->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap = wholeScaled(button->icon.pixmap(button->iconSize, 1.0, mode), painter);
        // Placed on the whole face: the rect given here is the face less its frame.
        const QRect face = widget ? widget->rect() : button->rect;
        const QPoint at = glyphPosition(face.size(), pixmap.deviceIndependentSize().toSize(), glyphMargin(widget),
                                        pressed);
        painter->drawPixmap(face.topLeft() + at, pixmap);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void setGlyphMargin(QAbstractButton* button, int margin)
{
    button->setProperty(GlyphMarginProperty, margin);
    button->update();
}

int glyphMargin(const QWidget* button)
{
    const QVariant v = button ? button->property(GlyphMarginProperty) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

QPoint glyphPosition(QSize face, QSize glyph, int margin, bool pressed)
{
    const QSize inner = face - QSize(2 * BevelWidth, 2 * BevelWidth);
    // Odd spare pixels go to the left and the top, as the classic button did.
    const int x = margin < 0 ? (inner.width() - glyph.width() + 1) / 2 : margin;
    const int y = (inner.height() - glyph.height() + 1) / 2;
    const int shift = pressed ? 1 : 0;
    return {BevelWidth + x + shift, BevelWidth + y + shift};
}

void installClassicStyle()
{
    QApplication::setStyle(new ClassicStyle);
}

QFont crisp(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
    return font;
}

} // namespace zentik
