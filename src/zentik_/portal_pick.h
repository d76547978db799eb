// The pen button and the space key on a Wayland session: one colour asked of the
// desktop portal, with the status bar telling the user what happens.
#pragma once

#include "colour/colour.h"
#include "desktop/portal_color_picker.h"

#include <QColor>
#include <QObject>
#include <QTimer>

#include <functional>

namespace zentik {

class StatusBarPanel;

class PortalPick : public QObject {
public:
    // load: puts a picked colour into the selected slot as a picker sample does.
    PortalPick(PortalColorPicker* picker, StatusBarPanel* bar, QColor idle, std::function<void(TColor)> load);

    // Whether this session asks the portal instead of reading the screen.
    static bool wanted();

    // waiting: what the status bar says until the colour comes.
    void start(const QString& waiting = PortalColorPicker::waitingText());
    // The bar shows a request or its failure, so nothing else may write it.
    bool holdsStatus() const { return picker_->busy() || message_.isActive(); }

    static constexpr int kMessageMs = 5000;

private:
    PortalColorPicker* picker_;
    StatusBarPanel* bar_;
    QColor idle_;
    std::function<void(TColor)> load_;
    QTimer message_;
};

} // namespace zentik
