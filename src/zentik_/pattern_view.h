// The colour pattern as a control: Tab reaches it, the arrow keys move square by square
// and Enter loads the square's colour into the selected slot, as the picker does with
// the mouse. Assistive technology hears the square and its colour's name.
#pragma once

#include "colour/pattern.h"
#include "zentik_/raster_view.h"

#include <functional>

namespace zentik {

class PatternView : public RasterView {
    Q_OBJECT

public:
    explicit PatternView(QWidget* parent);

    PatternSquare square() const { return square_; }
    TColor squareColour() const;
    std::function<void(TColor)> onChoose;

    // "カラーパターン 4列 6行 ≈ ライトスカイブルー #88CCFF", the square counted from 1.
    QString accessibleText() const;

    // After the pattern was drawn anew: the square's colour is another.
    void patternChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void tellSquare();

    PatternSquare square_;
};

} // namespace zentik
