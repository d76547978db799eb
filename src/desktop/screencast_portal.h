// A screen-cast session through the desktop portal (org.freedesktop.portal.ScreenCast),
// for Wayland sessions where the screen cannot be read directly: it hands back a
// PipeWire descriptor and the streams of the monitors the user chose to share.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QDBusServiceWatcher;

namespace zentik {

// One stream of a started session: its PipeWire node and where it lies on the desktop.
struct CastStream {
    quint32 node = 0;
    QPoint position;          // desktop position (logical pixels); (0,0) when the portal gave none
    bool hasPosition = false; // KDE's portal gives no position
    QSize size;               // desktop size (logical pixels)
};

class ScreenCastPortal : public QObject {
    Q_OBJECT

public:
    enum class Failure { Missing, Unsupported, Refused, Error, Malformed };
    Q_ENUM(Failure)

    explicit ScreenCastPortal(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~ScreenCastPortal() override;

    // CreateSession -> SelectSources (monitors, several, the pointer as metadata, kept
    // until revoked) -> Start -> OpenPipeWireRemote. Answers with started() or failed();
    // a call while open or opening is ignored.
    void open(const QString& restoreToken);
    // Ends the session at once and forgets it; no signal after this. Safe at any step,
    // also while a request is pending (its late answer is ignored).
    void close();
    bool active() const { return step_ != Step::Idle; } // opening or open

    // The status bar's texts.
    static QString missingText();
    static QString unsupportedText();
    static QString refusedText();
    static QString errorText(const QString& step);
    static QString malformedText();
    static QString closedText();

signals:
    // pipeWireFd: a new descriptor the receiver owns (a copy of the one the portal passed).
    // restoreToken: the token to keep for the next open (empty: keep none, drop the old one).
    void started(int pipeWireFd, const QList<zentik::CastStream>& streams, const QString& restoreToken);
    void failed(zentik::ScreenCastPortal::Failure reason, const QString& message);
    // The desktop ended an open session (the user stopped sharing, ...).
    void closed(const QString& message);

private slots:
    // Whole messages: the sender is checked, and arguments are read only as far as
    // their signature allows.
    void onResponse(const QDBusMessage& message);
    void onSessionClosed(const QDBusMessage& message);

private:
    enum class Step { Idle, Properties, Owner, CreateSession, SelectSources, Start, OpenRemote, Open };

    void readProperty(const QString& name, void (ScreenCastPortal::*next)(uint));
    void onSourceTypes(uint types);
    void onCursorModes(uint modes);
    void onVersion(uint version);
    void findOwner();
    void createSession();
    void selectSources();
    void startCast();
    void openRemote();
    void onSessionCreated(const QVariantMap& results);
    void onCastStarted(const QVariantMap& results);

    // A portal request: its answer comes as the Response of a request object.
    void request(Step step, QList<QVariant> arguments, QVariantMap options);
    // Calls back with the reply, unless the session moved on or ended meanwhile.
    void whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusMessage&)> handle);
    QString stepName() const;
    QString objectPath(const QString& kind, const QString& token) const;
    void listenToRequest(const QString& path);
    void listenToSession(const QString& path);
    void onPortalGone();

    void fail(Failure reason, const QString& message);
    void failCall(const QDBusMessage& error);
    // Ends what the portal holds for us (the pending request, the session) and forgets all.
    void end();
    void forget();

    QDBusConnection bus_;
    Step step_ = Step::Idle;
    quint64 ticket_ = 0;          // changes whenever a pending reply stops counting
    unsigned serial_ = 0;         // for the tokens
    QString restoreToken_;        // the one given to open()
    uint version_ = 0;            // the portal's interface version
    QString portal_;              // the portal's unique bus name: only it answers
    QString requestPath_;         // the pending request's object
    QString sessionPath_;         // the session's object, once asked for
    QDBusServiceWatcher* portalWatch_ = nullptr;
    QList<CastStream> streams_;   // from Start, until the PipeWire descriptor comes
    QString newRestoreToken_;     // likewise
};

} // namespace zentik

Q_DECLARE_METATYPE(zentik::CastStream)
