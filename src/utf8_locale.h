// Qt's notice that it switched the character type to UTF-8, kept off standard error.
#pragma once

namespace zentik {

// Qt 6.8 switches a character type that is not UTF-8 (the C locale of scripts, cron and
// ssh, or a locale that is not installed) to UTF-8 itself, as the program needs, and says
// so on standard error, so --help and --version printed it. This drops that notice alone;
// every other message, the one that Qt could not switch among them, goes on as before.
// Installed before the application object, which gives the notice.
void dropUtf8SwitchNotice();

} // namespace zentik
