// One colour picked through the desktop portal (org.freedesktop.portal.Screenshot
// PickColor), for Wayland sessions where the screen cannot be read directly.
#pragma once

#include "colour/colour.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace zentik {

class PortalColorPicker : public QObject {
    Q_OBJECT

public:
    explicit PortalColorPicker(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Asks the portal for one colour; answers later with picked() or failed().
    // A request while one is open is ignored.
    void pick();
    bool busy() const { return !requestPath_.isEmpty(); }

    // The status bar's texts for the three outcomes of a request.
    static QString waitingText();
    static QString refusedText();
    static QString missingText();

signals:
    void picked(zentik::TColor color);
    void failed(const QString& message);

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    void listen(const QString& path);
    void finish();

    QDBusConnection bus_;
    QString requestPath_;
    unsigned serial_ = 0;
};

} // namespace zentik
