// The least a Qt Widgets clock can cost: a frameless window the size of the
// main window, a 102 x 102 picture in the same place, and a 100 ms timer that
// moves a "second hand" and repaints only the two bands it left and entered,
// as the real clock does. No fonts, no other controls, no tray, no settings.
// scripts/measure.sh runs it beside zentik and xclock, so its figures show
// which part of zentik's cost is the toolkit's own floor.
//
// Built by measure.sh with one compiler call (no moc needed):
//   c++ -std=c++20 -O2 -fPIC qt_floor.cpp $(pkg-config --cflags --libs Qt6Widgets)
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int Side = 102;
constexpr QRgb Dial = 0xFF88CCFF;  // the colours measure.sh waits for
constexpr QRgb Hand = 0xFF112299;

class Picture : public QWidget {
public:
    explicit Picture(QWidget* parent) : QWidget(parent), image_(Side, Side, QImage::Format_RGB32)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(3, 3, Side, Side);
        image_.fill(Dial);
        draw(Hand);
    }

    // One tick: the hand steps one column; only its old and new columns are sent.
    void tick()
    {
        const QRect before = hand();
        draw(Dial);
        column_ = (column_ + 1) % (Side - 2);
        draw(Hand);
        update(QRegion(before) + hand());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.drawImage(event->rect().topLeft(), image_, event->rect());
    }

private:
    QRect hand() const { return QRect(column_, 10, 2, 41); }
    void draw(QRgb colour)
    {
        const QRect r = hand();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                image_.setPixel(x, y, colour);
    }

    QImage image_;
    int column_ = 50;
};

} // namespace

int main(int argc, char** argv)
{
    // The same transfer choice as zentik makes.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Velmora-floor"));
    window.setGeometry(600, 400, 370, 153);
    auto* picture = new Picture(&window);
    QTimer timer;
    timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&timer, &QTimer::timeout, picture, [picture] { picture->tick(); });
    timer.start(100);
    window.show();
    return app.exec();
}
