// The status bar: one text across the whole bar on a background colour of our choice.
// Assistive technology hears the text as the bar's name and is told when it changes.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace zentik {

class StatusBarPanel : public QWidget {
    Q_OBJECT

public:
    explicit StatusBarPanel(QWidget* parent);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QString simpleText() const { return text_; }
    void setSimpleText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QString text_;
};

} // namespace zentik
