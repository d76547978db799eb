// One colour picked through the desktop portal (org.freedesktop.portal.Screenshot
// PickColor), for Wayland sessions where the screen cannot be read directly.
#pragma once

#include "colour/colour.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>

namespace zentik {

class PortalColorPicker : public QObject {
    Q_OBJECT

public:
    explicit PortalColorPicker(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Asks the portal for one colour; answers later with picked() or failed().
    // A request while one is open is ignored. Only the portal that took the request
    // answers it, and an answer that is not a colour is a failed pick.
    void pick();
    bool busy() const { return !requestPath_.isEmpty(); }

    // The status bar's texts for the outcomes of a request.
    static QString waitingText();
    static QString refusedText();
    static QString missingText();
    static QString malformedText();

signals:
    void picked(zentik::TColor color);
    void failed(const QString& message);

private slots:
    // The whole message: its sender is checked, and its arguments are read only
    // as far as their signature allows.
    void onResponse(const QDBusMessage& message);

private:
    void listen(const QString& path);
    void finish();
    // The unique name that owns the portal's name on the bus now; empty when none does.
    QString nameOwner() const;
    void answer(const QDBusMessage& response);

    QDBusConnection bus_;
    QString requestPath_;
    QString portal_;            // the portal's unique bus name, from its reply to the request
    QList<QDBusMessage> early_; // Responses that came before that reply
    unsigned serial_ = 0;
};

} // namespace zentik
