// Enter and keypad Enter press a focused bitmap button, as on the classic program;
// the space key keeps its picker meaning, so a plain push button would not do.
#pragma once

class QAbstractButton;

namespace zentik {

void clickOnEnter(QAbstractButton* button);

} // namespace zentik
