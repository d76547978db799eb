#include "desktop/portal_color_picker.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>
#include <cmath>

namespace zentik {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

int toByte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

} // namespace

PortalColorPicker::PortalColorPicker(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

QString PortalColorPicker::waitingText() { return tr("色取得中：画面の色をクリックしてください"); }
QString PortalColorPicker::refusedText() { return tr("色取得が取り消されました。色は変わりません"); }
QString PortalColorPicker::missingText() { return tr("色取得ポータルが見つかりません。色は変わりません"); }

void PortalColorPicker::pick()
{
    if (busy())
        return;
    if (!bus_.isConnected()) {
        emit failed(missingText());
        return;
    }
    // The portal answers on a request object whose path it derives from our bus
    // name and this token; listening there before asking cannot miss the answer.
    const QString token = QStringLiteral("zentik%1").arg(++serial_);
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    listen(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            finish();
            emit failed(missingText());
            return;
        }
        // Older portals choose the path themselves.
        const QString path = reply.value().path();
        if (busy() && path != requestPath_)
            listen(path);
    });
}

void PortalColorPicker::listen(const QString& path)
{
    if (busy())
        bus_.disconnect(QString(), requestPath_, kRequest, QStringLiteral("Response"), this,
                        SLOT(onResponse(uint, QVariantMap)));
    requestPath_ = path;
    bus_.connect(QString(), requestPath_, kRequest, QStringLiteral("Response"), this,
                 SLOT(onResponse(uint, QVariantMap)));
}

void PortalColorPicker::finish()
{
    if (!busy())
        return;
    bus_.disconnect(QString(), requestPath_, kRequest, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
    requestPath_.clear();
}

void PortalColorPicker::onResponse(uint response, const QVariantMap& results)
{
    finish();
    const QVariant colour = results.value(QStringLiteral("color"));
    if (response != 0 || !colour.canConvert<QDBusArgument>()) {
        emit failed(refusedText());
        return;
    }
    double r = 0;
    double g = 0;
    double b = 0;
    const QDBusArgument arg = colour.value<QDBusArgument>();
    arg.beginStructure();
    arg >> r >> g >> b;
    arg.endStructure();
    emit picked(static_cast<TColor>(toByte(r) | (toByte(g) << 8) | (toByte(b) << 16)));
}

} // namespace zentik
