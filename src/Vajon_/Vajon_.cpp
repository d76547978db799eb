#include "Vajon_/Vajon_.h"

#include "Vajon_/about_text.h"
#include "desktop/x11_window.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zentik {

namespace {

// The name the program asks for; a substitution set at start-up maps it to an installed face.
const char* const MemoFontFamily = "ＭＳ Ｐゴシック";

} // namespace

double TFormvajon::scaleFor(double logicalDpi, double devicePixelRatio)
{
    if (devicePixelRatio > 1.0 || logicalDpi <= 96.0)
        return 1.0; // the toolkit scales already, or the screen is at the designed resolution
    return logicalDpi / 96.0;
}

double TFormvajon::logicalScaleFor(double logicalDpi, double devicePixelRatio)
{
    if (devicePixelRatio <= 0.0)
        devicePixelRatio = 1.0;
    // Never smaller than designed, as on an unscaled screen.
    return std::max(1.0, scaleFor(logicalDpi * devicePixelRatio, 1.0) / devicePixelRatio);
}

TFormvajon::TFormvajon(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Velmora"));
    setSizeGripEnabled(false);

    QScreen* screen = targetScreen();
    const double scale = screen ? logicalScaleFor(screen->logicalDotsPerInchY(), screen->devicePixelRatio()) : 1.0;
    auto scaled = [scale](int designed) { return static_cast<int>(std::lround(designed * scale)); };

    QFont font(QString::fromUtf8(MemoFontFamily));
    font.setPixelSize(scaled(DesignedFontPixels));
    setFont(font);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(font);
    Memo1->setReadOnly(false);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each line ends with a line break, the last one too.
    Memo1->setPlainText(aboutLines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    Memo1->moveCursor(QTextCursor::Start);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo1);
    setFixedSize(scaled(DesignedClientWidth), scaled(DesignedClientHeight));
    Memo1->setFocus(Qt::OtherFocusReason);
}

QScreen* TFormvajon::targetScreen() const
{
    if (parentWidget() && parentWidget()->screen())
        return parentWidget()->screen();
    return QGuiApplication::primaryScreen();
}

int TFormvajon::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    return exec();
}

void TFormvajon::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // Placed before Qt shows it: a dialog Qt has not seen moved would be
        // centred on its parent at every showing.
        if (lastPosition_) {
            move(*lastPosition_);
        } else if (QScreen* screen = targetScreen()) {
            // Centred with its frame: the window manager tells the frame before the first
            // mapping, and the client is placed inside it. Without an answer the toolkit
            // places the frame by its own idea of it.
            const std::optional<QMargins> frame = x11::requestFrameExtents(this);
            QRect outer(QPoint(), size().grownBy(frame.value_or(QMargins())));
            outer.moveCenter(screen->geometry().center());
            if (frame)
                setGeometry(QRect(outer.topLeft() + QPoint(frame->left(), frame->top()), size()));
            else
                move(outer.topLeft());
        }
    }
    QDialog::setVisible(visible);
}

void TFormvajon::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        lastPosition_ = pos();
    QDialog::hideEvent(event);
}

} // namespace zentik
