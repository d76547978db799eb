// The error box shown when the settings file refuses a save.
#pragma once

#include <QString>

class QWidget;

namespace zentik {

// Shows the message with the error icon, captioned with the program's title. "OK" (the
// default, also Enter and Escape) keeps the program running so the user can make the file
// writable and quit again; "保存せずに終了" lets the user end it anyway. True for the latter.
bool askQuitWithoutSaving(QWidget* parent, const QString& message);

} // namespace zentik
