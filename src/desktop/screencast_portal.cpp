#include "desktop/screencast_portal.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QVariantMap>

#include <fcntl.h>

#include <optional>
#include <utility>

namespace zentik {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kResponse = QStringLiteral("Response");
const QString kClosed = QStringLiteral("Closed");
const char* const kResponseSlot = SLOT(onResponse(QDBusMessage));
const char* const kClosedSlot = SLOT(onSessionClosed(QDBusMessage));

// The interface's bit masks and modes.
constexpr uint kMonitorSource = 1;
constexpr uint kCursorAsMetadata = 4;
constexpr uint kPersistUntilRevoked = 2;
constexpr uint kFirstVersionWithCursorModes = 2;
constexpr uint kFirstVersionThatPersists = 4;

// Bounds that no real desktop comes near; beyond them an answer is not believed.
constexpr qsizetype kMaxStreams = 16;
constexpr int kMaxExtent = 65536;

bool isObjectPath(const QString& path)
{
    if (path == QLatin1String("/"))
        return true;
    if (!path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')))
        return false;
    const QStringView elements = QStringView(path).mid(1);
    for (const QStringView element : elements.split(QLatin1Char('/'))) {
        if (element.isEmpty())
            return false;
        for (const QChar c : element) {
            if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
                return false;
        }
    }
    return true;
}

// The libdbus reader ends the whole program on a read of the wrong type or past a
// structure's end: every nested value is read only after its signature is checked.
std::optional<QDBusArgument> argumentOf(const QVariant& value, QLatin1String signature)
{
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    QDBusArgument arg = value.value<QDBusArgument>();
    if (arg.currentSignature() != signature)
        return std::nullopt;
    return arg;
}

// A pair of numbers, (ii), as positions and sizes come.
std::optional<QPoint> pairOf(const QVariant& value)
{
    const std::optional<QDBusArgument> arg = argumentOf(value, QLatin1String("(ii)"));
    if (!arg)
        return std::nullopt;
    int first = 0;
    int second = 0;
    arg->beginStructure();
    *arg >> first >> second;
    arg->endStructure();
    return QPoint(first, second);
}

std::optional<CastStream> streamOf(quint32 node, const QVariantMap& properties)
{
    const auto within = [](int v, int low, int high) { return v >= low && v <= high; };
    const std::optional<QPoint> size = pairOf(properties.value(QStringLiteral("size")));
    if (node == 0 || !size || !within(size->x(), 1, kMaxExtent) || !within(size->y(), 1, kMaxExtent))
        return std::nullopt;
    CastStream stream;
    stream.node = node;
    stream.size = QSize(size->x(), size->y());
    const auto position = properties.find(QStringLiteral("position"));
    if (position != properties.end()) {
        const std::optional<QPoint> at = pairOf(*position);
        if (!at || !within(at->x(), -kMaxExtent, kMaxExtent) || !within(at->y(), -kMaxExtent, kMaxExtent))
            return std::nullopt;
        stream.position = *at;
        stream.hasPosition = true;
    }
    return stream;
}

// Start's streams: a(ua{sv}), one to kMaxStreams of them, each with a node and a size.
std::optional<QList<CastStream>> streamsOf(const QVariant& value)
{
    const std::optional<QDBusArgument> arg = argumentOf(value, QLatin1String("a(ua{sv})"));
    if (!arg)
        return std::nullopt;
    QList<CastStream> streams;
    bool valid = true;
    arg->beginArray();
    while (valid && !arg->atEnd()) {
        quint32 node = 0;
        QVariantMap properties;
        arg->beginStructure();
        *arg >> node >> properties;
        arg->endStructure();
        const std::optional<CastStream> stream = streamOf(node, properties);
        valid = stream && streams.size() < kMaxStreams;
        if (valid)
            streams.append(*stream);
    }
    arg->endArray();
    if (!valid || streams.isEmpty())
        return std::nullopt;
    return streams;
}

// The portal's object path of a session, given as a string or as an object path.
std::optional<QString> sessionHandleOf(const QVariant& value)
{
    QString path;
    if (value.userType() == QMetaType::QString)
        path = value.toString();
    else if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        path = value.value<QDBusObjectPath>().path();
    if (!isObjectPath(path))
        return std::nullopt;
    return path;
}

bool isNoSuchName(const QDBusMessage& error)
{
    const QString name = error.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}

} // namespace

ScreenCastPortal::ScreenCastPortal(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus))
{
    // For connections queued across threads and for lookups by name.
    qRegisterMetaType<QList<zentik::CastStream>>();
    qRegisterMetaType<zentik::ScreenCastPortal::Failure>();
}

ScreenCastPortal::~ScreenCastPortal() { end(); }

QString ScreenCastPortal::missingText() { return tr("画面共有ポータルがありません"); }
QString ScreenCastPortal::unsupportedText() { return tr("画面共有ポータルがこの共有に対応していません"); }
QString ScreenCastPortal::refusedText() { return tr("画面共有が取り消されました"); }
QString ScreenCastPortal::errorText(const QString& step) { return tr("画面共有を始められません（%1）").arg(step); }
QString ScreenCastPortal::malformedText() { return tr("画面共有ポータルの答えが不正です"); }
QString ScreenCastPortal::closedText() { return tr("画面共有が終了しました"); }

void ScreenCastPortal::open(const QString& restoreToken)
{
    if (active())
        return;
    if (!bus_.isConnected()) {
        emit failed(Failure::Missing, missingText());
        return;
    }
    restoreToken_ = restoreToken;
    step_ = Step::Properties;
    // Through the well-known name: asking is what starts a portal the bus can activate.
    readProperty(QStringLiteral("AvailableSourceTypes"), &ScreenCastPortal::onSourceTypes);
}

void ScreenCastPortal::close()
{
    end();
}

void ScreenCastPortal::readProperty(const QString& name, void (ScreenCastPortal::*next)(uint))
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << kScreenCast << name;
    whenAnswered(bus_.asyncCall(call), [this, next](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // A portal that is there but cannot say this has no such interface or property.
            if (isNoSuchName(reply))
                fail(Failure::Missing, missingText());
            else
                fail(Failure::Unsupported, unsupportedText());
            return;
        }
        if (reply.signature() != QLatin1String("v")) {
            fail(Failure::Malformed, malformedText());
            return;
        }
        const QVariant value = reply.arguments().at(0).value<QDBusVariant>().variant();
        if (value.userType() != QMetaType::UInt) {
            fail(Failure::Malformed, malformedText());
            return;
        }
        (this->*next)(value.toUInt());
    });
}

void ScreenCastPortal::onSourceTypes(uint types)
{
    if ((types & kMonitorSource) == 0)
        fail(Failure::Unsupported, unsupportedText());
    else
        readProperty(QStringLiteral("AvailableCursorModes"), &ScreenCastPortal::onCursorModes);
}

void ScreenCastPortal::onCursorModes(uint modes)
{
    // The pointer as metadata, not drawn into the picture: the magnifier shows the
    // pixels under it, not the pointer.
    if ((modes & kCursorAsMetadata) == 0)
        fail(Failure::Unsupported, unsupportedText());
    else
        readProperty(QStringLiteral("version"), &ScreenCastPortal::onVersion);
}

void ScreenCastPortal::onVersion(uint version)
{
    if (version < kFirstVersionWithCursorModes) {
        fail(Failure::Unsupported, unsupportedText());
        return;
    }
    version_ = version;
    findOwner();
}

// Who answers counts: the program that owns the portal's name now, as a unique name.
// Every call goes to that name, so a program that takes the name later meets none of
// them, and only its answers are believed.
void ScreenCastPortal::findOwner()
{
    step_ = Step::Owner;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    call << kService;
    whenAnswered(bus_.asyncCall(call), [this](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("s")
            || reply.arguments().at(0).toString().isEmpty()) {
            fail(Failure::Missing, missingText());
            return;
        }
        portal_ = reply.arguments().at(0).toString();
        portalWatch_ = new QDBusServiceWatcher(portal_, bus_, QDBusServiceWatcher::WatchForUnregistration, this);
        connect(portalWatch_, &QDBusServiceWatcher::serviceUnregistered, this, &ScreenCastPortal::onPortalGone);
        createSession();
    });
}

void ScreenCastPortal::createSession()
{
    const QString sessionToken = QStringLiteral("zentik%1").arg(++serial_);
    // The portal makes the session's object from our name and this token; its Closed
    // counts from the start.
    listenToSession(objectPath(QStringLiteral("session"), sessionToken));
    request(Step::CreateSession, {}, {{QStringLiteral("session_handle_token"), sessionToken}});
}

void ScreenCastPortal::onSessionCreated(const QVariantMap& results)
{
    const std::optional<QString> session = sessionHandleOf(results.value(QStringLiteral("session_handle")));
    if (!session) {
        fail(Failure::Malformed, malformedText());
        return;
    }
    if (*session != sessionPath_)
        listenToSession(*session);
    selectSources();
}

void ScreenCastPortal::selectSources()
{
    QVariantMap options{
        {QStringLiteral("types"), kMonitorSource},
        {QStringLiteral("multiple"), true},
        {QStringLiteral("cursor_mode"), kCursorAsMetadata},
    };
    // Kept until the user revokes it, so the next open need not ask again. Older
    // portals know neither option.
    if (version_ >= kFirstVersionThatPersists) {
        options.insert(QStringLiteral("persist_mode"), kPersistUntilRevoked);
        if (!restoreToken_.isEmpty())
            options.insert(QStringLiteral("restore_token"), restoreToken_);
    }
    request(Step::SelectSources, {QVariant::fromValue(QDBusObjectPath(sessionPath_))}, options);
}

void ScreenCastPortal::startCast()
{
    request(Step::Start, {QVariant::fromValue(QDBusObjectPath(sessionPath_)), QString()}, {});
}

void ScreenCastPortal::onCastStarted(const QVariantMap& results)
{
    const std::optional<QList<CastStream>> streams = streamsOf(results.value(QStringLiteral("streams")));
    const auto token = results.find(QStringLiteral("restore_token"));
    if (!streams || (token != results.end() && token->userType() != QMetaType::QString)) {
        fail(Failure::Malformed, malformedText());
        return;
    }
    streams_ = *streams;
    newRestoreToken_ = token != results.end() ? token->toString() : QString();
    openRemote();
}

void ScreenCastPortal::openRemote()
{
    step_ = Step::OpenRemote;
    QDBusMessage call = QDBusMessage::createMethodCall(portal_, kPath, kScreenCast, stepName());
    call << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariantMap();
    whenAnswered(bus_.asyncCall(call), [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            failCall(reply);
            return;
        }
        const QVariant value = reply.arguments().value(0);
        if (reply.signature() != QLatin1String("h") || value.userType() != qMetaTypeId<QDBusUnixFileDescriptor>()
            || !value.value<QDBusUnixFileDescriptor>().isValid()) {
            fail(Failure::Malformed, malformedText());
            return;
        }
        // The message's descriptor closes with the message; the receiver gets its own.
        const int fd = ::fcntl(value.value<QDBusUnixFileDescriptor>().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            fail(Failure::Error, errorText(stepName()));
            return;
        }
        step_ = Step::Open;
        const QList<CastStream> streams = std::exchange(streams_, {});
        emit started(fd, streams, std::exchange(newRestoreToken_, {}));
    });
}

void ScreenCastPortal::request(Step step, QList<QVariant> arguments, QVariantMap options)
{
    step_ = step;
    const QString token = QStringLiteral("zentik%1").arg(++serial_);
    options.insert(QStringLiteral("handle_token"), token);
    // The portal answers on a request object whose path it makes from our bus name and
    // this token; listening there before asking cannot miss the answer.
    listenToRequest(objectPath(QStringLiteral("request"), token));
    QDBusMessage call = QDBusMessage::createMethodCall(portal_, kPath, kScreenCast, stepName());
    arguments.append(options);
    call.setArguments(arguments);
    whenAnswered(bus_.asyncCall(call), [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            failCall(reply);
            return;
        }
        if (reply.signature() != QLatin1String("o")) {
            fail(Failure::Malformed, malformedText());
            return;
        }
        // Older portals choose the path themselves.
        const QString path = reply.arguments().at(0).value<QDBusObjectPath>().path();
        if (path != requestPath_)
            listenToRequest(path);
    });
}

void ScreenCastPortal::whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> handle)
{
    const quint64 ticket = ++ticket_;
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, ticket, handle = std::move(handle)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (ticket == ticket_)
                    handle(w->reply());
            });
}

// The method a step waits on, as the messages name it.
QString ScreenCastPortal::stepName() const
{
    switch (step_) {
    case Step::CreateSession:
        return QStringLiteral("CreateSession");
    case Step::SelectSources:
        return QStringLiteral("SelectSources");
    case Step::Start:
        return QStringLiteral("Start");
    case Step::OpenRemote:
        return QStringLiteral("OpenPipeWireRemote");
    default:
        return QStringLiteral("Properties");
    }
}

QString ScreenCastPortal::objectPath(const QString& kind, const QString& token) const
{
    QString sender = bus_.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("%1/%2/%3/%4").arg(kPath, kind, sender, token);
}

// Listens to any sender and checks it by hand: a connection filtered by the portal's
// well-known name would follow that name to whoever owns it next.
void ScreenCastPortal::listenToRequest(const QString& path)
{
    if (!requestPath_.isEmpty())
        bus_.disconnect(QString(), requestPath_, kRequest, kResponse, this, kResponseSlot);
    requestPath_ = path;
    if (!requestPath_.isEmpty())
        bus_.connect(QString(), requestPath_, kRequest, kResponse, this, kResponseSlot);
}

void ScreenCastPortal::listenToSession(const QString& path)
{
    if (!sessionPath_.isEmpty())
        bus_.disconnect(QString(), sessionPath_, kSession, kClosed, this, kClosedSlot);
    sessionPath_ = path;
    if (!sessionPath_.isEmpty())
        bus_.connect(QString(), sessionPath_, kSession, kClosed, this, kClosedSlot);
}

void ScreenCastPortal::onResponse(const QDBusMessage& message)
{
    if (requestPath_.isEmpty() || message.path() != requestPath_ || message.service() != portal_)
        return;
    listenToRequest(QString());
    ++ticket_; // the request's own reply, if still to come, says nothing more
    if (message.signature() != QLatin1String("ua{sv}")) {
        fail(Failure::Malformed, malformedText());
        return;
    }
    const QList<QVariant> args = message.arguments();
    const uint response = args.at(0).toUInt();
    if (response == 1) {
        fail(Failure::Refused, refusedText());
        return;
    }
    if (response != 0) {
        fail(Failure::Error, errorText(stepName()));
        return;
    }
    // The results' type is a{sv}, as checked: read as a map, each value as it came.
    const QVariantMap results = qdbus_cast<QVariantMap>(args.at(1));
    switch (step_) {
    case Step::CreateSession:
        onSessionCreated(results);
        break;
    case Step::SelectSources:
        startCast();
        break;
    case Step::Start:
        onCastStarted(results);
        break;
    default:
        break;
    }
}

void ScreenCastPortal::onSessionClosed(const QDBusMessage& message)
{
    if (sessionPath_.isEmpty() || message.path() != sessionPath_ || message.service() != portal_)
        return;
    // The portal has ended the session already: nothing to close.
    listenToSession(QString());
    const bool wasOpen = step_ == Step::Open;
    const QString step = stepName();
    end();
    if (wasOpen)
        emit closed(closedText());
    else
        emit failed(Failure::Error, errorText(step));
}

// The portal left the bus (it ended or crashed): its session and requests went with it.
void ScreenCastPortal::onPortalGone()
{
    const bool wasOpen = step_ == Step::Open;
    forget();
    if (wasOpen)
        emit closed(closedText());
    else
        emit failed(Failure::Missing, missingText());
}

// A call the portal answered with an error, or that found no portal to answer it.
void ScreenCastPortal::failCall(const QDBusMessage& error)
{
    if (isNoSuchName(error))
        fail(Failure::Missing, missingText());
    else
        fail(Failure::Error, errorText(stepName()));
}

void ScreenCastPortal::fail(Failure reason, const QString& message)
{
    end();
    emit failed(reason, message);
}

void ScreenCastPortal::end()
{
    if (!portal_.isEmpty()) {
        // Request.Close ends the request's dialog, if one shows; Session.Close the cast.
        if (!requestPath_.isEmpty())
            bus_.send(QDBusMessage::createMethodCall(portal_, requestPath_, kRequest, QStringLiteral("Close")));
        if (!sessionPath_.isEmpty())
            bus_.send(QDBusMessage::createMethodCall(portal_, sessionPath_, kSession, QStringLiteral("Close")));
    }
    forget();
}

void ScreenCastPortal::forget()
{
    ++ticket_;
    listenToRequest(QString());
    listenToSession(QString());
    if (portalWatch_) {
        portalWatch_->disconnect(this);
        portalWatch_->deleteLater();
        portalWatch_ = nullptr;
    }
    portal_.clear();
    streams_.clear();
    newRestoreToken_.clear();
    step_ = Step::Idle;
}

} // namespace zentik
