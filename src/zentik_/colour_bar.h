// One of the three colour bars: a vertical scroll bar whose top is the component's 255.
// A class of its own so assistive technology is told the component, not the position.
#pragma once

#include <QScrollBar>

namespace zentik {

class ColourBar : public QScrollBar {
    Q_OBJECT

public:
    explicit ColourBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}
};

} // namespace zentik
