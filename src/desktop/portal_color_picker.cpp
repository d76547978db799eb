#include "desktop/portal_color_picker.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <cmath>
#include <optional>
#include <utility>

namespace zentik {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kResponse = QStringLiteral("Response");
const char* const kResponseSlot = SLOT(onResponse(QDBusMessage));

// Answers kept while the portal's reply, which names it, is still on its way.
constexpr qsizetype kMaxEarlyAnswers = 8;

// The colour of a PickColor result: a structure of three finite numbers from 0 to 1,
// red first. Nothing is read that the signature does not promise: libdbus ends the
// whole program on a read of the wrong type or past a structure's end.
std::optional<TColor> colourOf(const QVariant& value)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument arg = value.value<QDBusArgument>();
    if (arg.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double rgb[3] = {};
    arg.beginStructure();
    arg >> rgb[0] >> rgb[1] >> rgb[2];
    arg.endStructure();
    TColor colour = 0;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(rgb[i]) || rgb[i] < 0.0 || rgb[i] > 1.0)
            return std::nullopt;
        colour |= static_cast<TColor>(std::lround(rgb[i] * 255.0)) << (8 * i);
    }
    return colour;
}

} // namespace

PortalColorPicker::PortalColorPicker(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

QString PortalColorPicker::waitingText() { return tr("色取得中：画面の色をクリックしてください"); }
QString PortalColorPicker::refusedText() { return tr("色取得が取り消されました。色は変わりません"); }
QString PortalColorPicker::missingText() { return tr("色取得ポータルが見つかりません。色は変わりません"); }
QString PortalColorPicker::malformedText() { return tr("色取得ポータルの答えが色ではありません。色は変わりません"); }

QString PortalColorPicker::nameOwner() const
{
    const QDBusReply<QString> owner = bus_.interface()->serviceOwner(kService);
    return owner.isValid() ? owner.value() : QString();
}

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

    // Who answers counts: the program that owns the portal's name now, as a unique name.
    portal_ = nameOwner();
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("PickColor"));
    call << QString() << QVariantMap{{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (!busy())
            return;
        if (reply.isError()) {
            finish();
            emit failed(missingText());
            return;
        }
        // The reply comes from the unique name of the program that owned the portal's
        // name when it took the request: only that program answers it, even if another
        // takes the well-known name later.
        // Qt 6.8 leaves a pending call's reply without its sender; then the owner the name
        // had when asked stands, or, for a portal the bus started for this call, its owner now.
        if (portal_.isEmpty())
            portal_ = reply.reply().service();
        if (portal_.isEmpty())
            portal_ = nameOwner();
        if (portal_.isEmpty()) {
            finish();
            emit failed(missingText());
            return;
        }
        // Older portals choose the path themselves.
        const QString path = reply.value().path();
        if (path != requestPath_)
            listen(path);
        for (const QDBusMessage& early : std::exchange(early_, {})) {
            if (early.service() == portal_ && early.path() == requestPath_) {
                answer(early);
                return;
            }
        }
    });
}

// Listens to any sender and checks it by hand: a connection filtered by the portal's
// well-known name would follow that name to whoever owns it next.
void PortalColorPicker::listen(const QString& path)
{
    if (busy())
        bus_.disconnect(QString(), requestPath_, kRequest, kResponse, this, kResponseSlot);
    requestPath_ = path;
    bus_.connect(QString(), requestPath_, kRequest, kResponse, this, kResponseSlot);
}

void PortalColorPicker::finish()
{
    if (!busy())
        return;
    bus_.disconnect(QString(), requestPath_, kRequest, kResponse, this, kResponseSlot);
    requestPath_.clear();
    portal_.clear();
    early_.clear();
}

void PortalColorPicker::onResponse(const QDBusMessage& message)
{
    if (!busy() || message.path() != requestPath_)
        return;
    if (portal_.isEmpty()) {
        if (early_.size() < kMaxEarlyAnswers)
            early_.append(message);
        return;
    }
    if (message.service() == portal_)
        answer(message);
}

void PortalColorPicker::answer(const QDBusMessage& response)
{
    finish();
    if (response.signature() != QLatin1String("ua{sv}")) {
        emit failed(malformedText());
        return;
    }
    const QList<QVariant> args = response.arguments();
    if (args.at(0).toUInt() != 0) {
        emit failed(refusedText());
        return;
    }
    // The results' type is a{sv}, as checked: read as a map, each value as it came.
    const QVariantMap results = qdbus_cast<QVariantMap>(args.at(1));
    const std::optional<TColor> colour = colourOf(results.value(QStringLiteral("color")));
    if (!colour) {
        emit failed(malformedText());
        return;
    }
    emit picked(*colour);
}

} // namespace zentik
