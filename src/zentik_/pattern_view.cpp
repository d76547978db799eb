#include "zentik_/pattern_view.h"

#include "colour/copy_formats.h"
#include "zentik_/colour_name_text.h"
#include "picker/picker_keys.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

#include <optional>

namespace zentik {

PatternView::PatternView(QWidget* parent) : RasterView(parent, PatternSize, PatternSize)
{
    // Tab reaches it; a click does not take the focus (it moves the window).
    setFocusPolicy(Qt::TabFocus);
}

TColor PatternView::squareColour() const
{
    return zentik::squareColour(canvas(), square_);
}

QString PatternView::accessibleText() const
{
    const TColor c = squareColour();
    ColorSlot slot;
    slot.set(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    //: The colour pattern, its square's column and row, the colour's name and its value.
    return QCoreApplication::translate("zentik::PatternView", "カラーパターン %1列 %2行 %3 %4")
        .arg(square_.column + 1)
        .arg(square_.row + 1)
        .arg(colourNameText(slot.Red, slot.Green, slot.Blue), QString::fromStdString(copyText(slot, CopyFormat::Hex)));
}

void PatternView::patternChanged()
{
    changed();
    tellSquare();
}

void PatternView::tellSquare()
{
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void PatternView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (onChoose)
            onChoose(squareColour());
        return;
    }
    const std::optional<ArrowKey> arrow = arrowKeyOf(event->key());
    if (!arrow) {
        RasterView::keyPressEvent(event);
        return;
    }
    const PatternSquare next = stepSquare(square_, *arrow);
    if (next == square_)
        return;
    const QRect before(square_.column * PatternCell, square_.row * PatternCell, PatternCell, PatternCell);
    square_ = next;
    update(before.united(QRect(next.column * PatternCell, next.row * PatternCell, PatternCell, PatternCell)).adjusted(-1, -1, 1, 1));
    tellSquare();
}

void PatternView::paintEvent(QPaintEvent* event)
{
    RasterView::paintEvent(event);
    if (!focusShown())
        return;
    // The square in focus framed black and white, so the frame shows on any colour.
    QPainter p(this);
    const QRect r(square_.column * PatternCell, square_.row * PatternCell, PatternCell - 1, PatternCell - 1);
    p.setPen(Qt::black);
    p.drawRect(r);
    p.setPen(Qt::white);
    p.drawRect(r.adjusted(1, 1, -1, -1));
}

} // namespace zentik
