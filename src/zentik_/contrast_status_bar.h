// The contrast verdict in the main window's status bar.
#pragma once

#include "colour/contrast.h"
#include "zentik_/contrast_text.h"
#include "zentik_/status_bar.h"

namespace zentik {

class ContrastStatusBar {
public:
    explicit ContrastStatusBar(StatusBarPanel* bar) : box_(bar) {}

    // Every tick. busy: the picker (or a portal request) has the bar.
    void update(bool busy, bool enabled, const ColourState& colour)
    {
        status_.update(busy, enabled, colour.mojiro.Color, colour.baniro.Color);
    }

private:
    class Box final : public TextBox {
    public:
        explicit Box(StatusBarPanel* bar) : bar_(bar) {}
        std::string text() const override { return bar_->simpleText().toStdString(); }
        void setText(const std::string& text) override { bar_->setSimpleText(QString::fromStdString(text)); }

    private:
        StatusBarPanel* bar_;
    };

    Box box_;
    ContrastStatus status_{box_, contrastVerdictUtf8};
};

} // namespace zentik
