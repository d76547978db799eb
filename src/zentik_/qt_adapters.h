// Thin adapters between the platform-free logic and the Qt widgets.
#pragma once

#include "colour/colour.h"

#include <QLineEdit>
#include <QScrollBar>

namespace zentik {

class QtScrollBar final : public ScrollBar {
public:
    explicit QtScrollBar(QScrollBar* bar) : bar_(bar) {}
    int position() const override { return bar_->value(); }
    void setPosition(int position) override { bar_->setValue(position); }

private:
    QScrollBar* bar_;
};

class QtTextBox final : public TextBox {
public:
    explicit QtTextBox(QLineEdit* edit) : edit_(edit) {}
    std::string text() const override { return edit_->text().toStdString(); }
    void setText(const std::string& text) override
    {
        edit_->setText(QString::fromStdString(text));
        // Like a native edit box, a new text is shown from its start.
        edit_->setCursorPosition(0);
    }

private:
    QLineEdit* edit_;
};

} // namespace zentik
