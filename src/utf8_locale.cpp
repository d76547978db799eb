/*
 * Passes Qt's messages on to the handler installed before, dropping the one warning about the
 * locale switch.
 */
#include "utf8_locale.h"

#include <QString>
#include <QtGlobal>

namespace zentik {

namespace {

QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Both fragments must match; either alone lets the warning through.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Detected locale \""))
        && message.contains(QLatin1String("and has switched to")))
        return;
    if (previous)
        previous(type, context, message);
}

} // namespace

void dropUtf8SwitchNotice()
{
    previous = qInstallMessageHandler(handler);
}

} // namespace zentik
