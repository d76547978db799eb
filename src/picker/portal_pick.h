// The pen button and the space key on a Wayland session: one colour asked of the
// desktop portal, with the status bar telling the user what happens.
#pragma once

#include "colour/colour.h"
#include "desktop/portal_color_picker.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace zentik {

class PortalPick : public QObject {
public:
    // load: puts a picked colour into the selected slot as a picker sample does.
    // show: the status bar's text, in the picker's colour (true) or the idle one.
    PortalPick(PortalColorPicker* picker, std::function<void(TColor)> load,
               std::function<void(const QString&, bool)> show);

    // Whether this session asks the portal instead of reading the screen.
    static bool wanted();

    // waiting: what the status bar says until the colour comes.
    void start(const QString& waiting = PortalColorPicker::waitingText());
    // The bar shows a request or its failure, so nothing else may write it.
    bool holdsStatus() const { return picker_->busy() || message_.isActive(); }

    static constexpr int kMessageMs = 5000;

private:
    PortalColorPicker* picker_;
    std::function<void(TColor)> load_;
    std::function<void(const QString&, bool)> show_;
    QTimer message_;
};

} // namespace zentik
