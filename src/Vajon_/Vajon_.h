// The About window: name, version, a short guide and the change history in
// one editable memo. One object for the whole run, shown modally again and again.
#pragma once

#include <QDialog>
#include <QPoint>

#include <optional>

class QPlainTextEdit;
class QScreen;

namespace zentik {

class TFormvajon : public QDialog {
public:
    static constexpr int DesignedClientWidth = 526;
    static constexpr int DesignedClientHeight = 539;
    static constexpr int DesignedFontPixels = 15;

    // Created hidden. The parent is the main window; the About window still
    // centres on the screen, not on it.
    explicit TFormvajon(QWidget* parent = nullptr);

    // Shows the window modally for the whole application (the main window takes
    // no input, its timers keep running) and returns when it is closed.
    int ShowModal();

    QPlainTextEdit* Memo1 = nullptr;

    // The factor the designed sizes are scaled by on a screen of this logical
    // resolution when the toolkit does not scale on its own (device pixel ratio 1).
    static double scaleFor(double logicalDpi, double devicePixelRatio);
    // The factor for the window's own (logical) sizes on a screen the toolkit scales
    // by a whole devicePixelRatio, reporting what the ratio leaves of the desktop's
    // resolution as logicalDpi: the window ends up as many device pixels as it would
    // unscaled at the desktop's full resolution.
    static double logicalScaleFor(double logicalDpi, double devicePixelRatio);

    void setVisible(bool visible) override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QScreen* targetScreen() const;

    std::optional<QPoint> lastPosition_; // where it was when last closed
};

} // namespace zentik
