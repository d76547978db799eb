#include "zentik_/formmein.h"

#include "TaskTrayMini/qt_task_tray.h"
#include "Vajon_/Vajon_.h"
#include "raster/qt_text.h"
#include "zentik_/classic_style.h"
#include "zentik_/contrast_status_bar.h"
#include "zentik_/copy_menu.h"
#include "zentik_/datetime_tool.h"
#include "zentik_/enter_click.h"
#include "zentik_/magnifier.h"
#include "zentik_/options_menu.h"
#include "zentik_/picker_keys.h"
#include "zentik_/portal_pick.h"
#include "zentik_/minimiser.h"
#include "zentik_/pictures.h"
#include "inifile_/settings_path.h"
#include "zentik_/raster_view.h"
#include "zentik_/readout_font.h"
#include "zentik_/refused_save_box.h"
#include "zentik_/status_bar.h"
#include "zentik_/x11_screen_reader.h"
#include "zentik_/x11_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <optional>
#include <utility>

namespace zentik {

namespace {

constexpr int FrameWidth = 3; // the raised dialog frame round the client area
constexpr QSize WideSize{370, 153};
constexpr QSize SimpleSize{107, 107};

QFont gothic(const char* family, int pixels)
{
    QFont f(QString::fromUtf8(family));
    f.setPixelSize(pixels);
    return crisp(f); // control text is drawn crisp, like the face's numerals
}

// The client area: a press on its bare background (or on the colour pattern, which
// is part of it) moves the window, as a press on a title bar would.
class ClientArea : public QWidget {
public:
    ClientArea(QWidget* parent, std::function<void(QMouseEvent*)> press,
               std::function<void(QMouseEvent*)> move, std::function<void(QMouseEvent*)> release)
        : QWidget(parent), press_(std::move(press)), move_(std::move(move)), release_(std::move(release))
    {
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { press_(e); }
    void mouseMoveEvent(QMouseEvent* e) override { move_(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { release_(e); }

private:
    std::function<void(QMouseEvent*)> press_, move_, release_;
};

// Puts a just-shown window back at its position on its first exposure, then goes away.
// A move reported while the window manager is still framing the window can leave the
// toolkit with a stale position; under load it arrives after any zero-delay timer, but
// always before the window is first exposed, since the frame is placed before it maps.
class RepositionOnExpose : public QObject {
public:
    RepositionOnExpose(QWindow* handle, QWidget* window, QPoint wanted)
        : QObject(handle), window_(window), wanted_(wanted)
    {
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool exposed = event->type() == QEvent::Expose;
        if ((exposed || event->type() == QEvent::Hide) && !done_) {
            done_ = true; // hidden before it was ever exposed: the next show brings its own
            if (exposed && window_->pos() != wanted_)
                window_->move(wanted_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    QPoint wanted_;
    bool done_ = false;
};

} // namespace

// The window as the settings see it: outer position and size, and the topmost band.
class Tformmein::Window final : public SettingsWindow {
public:
    explicit Window(Tformmein* w) : w_(w) {}
    int Top() const override { return w_->y(); }
    int Left() const override { return w_->x(); }
    void setTop(int top) override { w_->move(w_->x(), top); }
    void setLeft(int left) override { w_->move(left, w_->y()); }
    int Width() const override { return w_->width(); }
    int Height() const override { return w_->height(); }
    void setTopmost(bool topmost) override
    {
        // Toggled in place: no unmap, no move, no activation, and the same X window for good.
        if (x11::available())
            x11::setAbove(w_, topmost);
        else if (QWindow* handle = w_->windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
        if (w_->everShown_ && !w_->isVisible())
            w_->show();
    }

private:
    Tformmein* w_;
};

Tformmein::Tformmein(FormmeinSetup setup)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), setup_(std::move(setup))
{
    setWindowTitle(QStringLiteral("Velmora"));
    setObjectName(QStringLiteral("formmein"));
    setFont(gothic("ＭＳ ゴシック", 12));
    setAttribute(Qt::WA_QuitOnClose, false); // the quit button ends the program, not a hide

    if (!setup_.clock) {
        ownClock_ = std::make_unique<SystemClock>();
        setup_.clock = ownClock_.get();
    }
    if (!setup_.screenReader) {
        ownReader_ = std::make_unique<X11ScreenPixelReader>();
        setup_.screenReader = ownReader_.get();
    }
    if (!setup_.monitors) {
        setup_.monitors = [] {
            std::vector<MonitorSize> sizes;
            for (QScreen* s : QGuiApplication::screens())
                sizes.push_back({s->geometry().width(), s->geometry().height()});
            return sizes;
        };
    }
    text_ = std::make_unique<QtTextRasterizer>();
    settingsWindow_ = std::make_unique<Window>(this);

    buildControls();
    if (!setup_.trayReachable)
        setup_.trayReachable = [this] { return Minimiser::iconDocked(TaskTrayMini1); };
    // The designed place and size. The settings' screen clamp measures the window before any
    // layout applies, and a window placed before it exists keeps every later position as given
    // (even one equal to where it already stands) instead of leaving it to the window manager.
    setGeometry(QRect(QPoint(281, 146), WideSize));
    winId(); // the native window exists from now on, so stacking can be set before the first show
    x11::skipTaskbarAndPager(this);
    FormCreate();
    // The first tick comes at once rather than a timer interval later, so the very
    // first paint of the window already shows the clock.
    tmrjikanTimer();
}

Tformmein::~Tformmein()
{
    FormDestroy();
}

void Tformmein::buildControls()
{
    client = new ClientArea(
        this, [this](QMouseEvent* e) { startMoveFromBackground(e); },
        [this](QMouseEvent* e) {
            if (clientDragging_)
                mover_.follow(e->globalPosition().toPoint());
        },
        [this](QMouseEvent*) {
            clientDragging_ = false;
            mover_.end();
        });
    client->setGeometry(FrameWidth, FrameWidth, 364, 147);

    // Creation order is stacking order: where two controls touch, the later lies on top.
    imgColorPatan = new RasterView(client, PatternSize, PatternSize);
    imgColorPatan->setGeometry(232, 0, 130, 130);
    imgColorPatan->canvas().brush.Color = 0; // no picture until the first pattern

    Panel1 = new QWidget(client);
    Panel1->setGeometry(0, 0, 102, 102);
    Image1 = new RasterView(Panel1, PictureSize, PictureSize);
    Image1->setGeometry(0, 0, 102, 102);
    Image1->setToolTip(QStringLiteral("ダブルクリックでフォームワイド／シンプル"));
    Image1->onPress = [this](QMouseEvent* e) {
        Image1MouseDown(e->button(), e->buttons(), e->position().toPoint().x(), e->position().toPoint().y());
    };
    Image1->onMove = [this](QMouseEvent* e) {
        if (mover_.following()) {
            mover_.follow(e->globalPosition().toPoint());
            return;
        }
        Image1MouseMove(e->buttons(), e->position().toPoint().x(), e->position().toPoint().y());
    };
    Image1->onRelease = [this](QMouseEvent*) { mover_.end(); };
    Image1->onDoubleClick = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton)
            Image1DblClick();
        Image1MouseDown(e->button(), e->buttons(), e->position().toPoint().x(), e->position().toPoint().y());
    };

    const QFont pGothic12 = gothic("ＭＳ Ｐゴシック", 12);
    edrgb16 = new QLineEdit(client);
    edrgb16->setGeometry(175, 0, 55, 18);
    edrgb16->setReadOnly(true);
    edrgb16->setMaxLength(6);
    edrgb16->setFont(pGothic12);
    edrgb16->setToolTip(QStringLiteral("RGBｶﾗｰ(16進値)"));

    bbtnpen = new QPushButton(client);
    bbtnpen->setGeometry(71, 104, 25, 25);
    bbtnpen->setToolTip(QStringLiteral("色取得"));
    connect(bbtnpen, &QPushButton::clicked, this, [this] { bbtnpenClick(); });

    StatusBar1 = new StatusBarPanel(client);
    StatusBar1->setGeometry(0, 130, 364, 17);

    Edrgb10 = new QLineEdit(client);
    Edrgb10->setGeometry(103, 0, 72, 18);
    Edrgb10->setReadOnly(true);
    Edrgb10->setFont(pGothic12);
    Edrgb10->setToolTip(QStringLiteral("RGBｶﾗｰ(10進値)"));

    RadioGroup1 = new QGroupBox(QStringLiteral("色表示"), client);
    RadioGroup1->setGeometry(174, 49, 56, 51);
    RadioGroup1Items = new QButtonGroup(RadioGroup1);
    const char* items[] = {"盤面", "文字"};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(QString::fromUtf8(items[i]), RadioGroup1);
        item->setGeometry(6, 15 + 16 * i, 48, 16);
        RadioGroup1Items->addButton(item, i);
    }
    // Selecting an item, by the user or from code, runs the click handler.
    connect(RadioGroup1Items, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroup1Click();
    });

    BitBtn1 = new QPushButton(client);
    BitBtn1->setGeometry(47, 104, 25, 25);
    BitBtn1->setToolTip(QStringLiteral("バージョン＆ヘルプ"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    auto channel = [this](QWidget*& panel, QScrollBar*& bar, int left, const QColor& color, const char* hint) {
        panel = new QWidget(client);
        panel->setGeometry(left, 40, 23, 90);
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, color);
        panel->setPalette(pal);
        bar = new QScrollBar(Qt::Vertical, panel);
        bar->setGeometry(3, 2, 17, 85);
        bar->setRange(0, 255);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        bar->setValue(125);
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setToolTip(QString::fromLatin1(hint));
        bar->setAutoFillBackground(true);
        // The desktop's colours, not the panel's: the track is dithered with the window colour.
        QPalette own = palette();
        own.setBrush(QPalette::Window, palette().brush(QPalette::Window));
        bar->setPalette(own);
    };
    channel(pnlRed, scbred, 103, QColor(255, 0, 0), "Red");
    channel(pnlGreen, scbgreen, 126, QColor(0, 255, 0), "Green");
    channel(pnlBlue, scbblue, 149, QColor(0, 0, 255), "Blue");

    CheckBox1 = new QCheckBox(client);
    CheckBox1->setGeometry(7, 108, 17, 17);
    CheckBox1->setToolTip(QStringLiteral("常に前面表示"));
    CheckBox1->setTristate(false);
    // A change of state, by the user or from code, runs the click handler.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool) { CheckBox1Click(); });

    BitBtn2 = new QPushButton(client);
    BitBtn2->setGeometry(24, 104, 25, 25);
    BitBtn2->setToolTip(QStringLiteral("時刻設定"));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    BitBtn3 = new QPushButton(client);
    BitBtn3->setGeometry(177, 104, 25, 25);
    BitBtn3->setToolTip(QStringLiteral("終了"));
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });

    edBGR = new QLineEdit(client);
    edBGR->setGeometry(175, 19, 55, 20);
    edBGR->setToolTip(QStringLiteral("BGRｶﾗｰ(16進値)"));

    bbtnIroPatan = new QPushButton(client);
    bbtnIroPatan->setGeometry(205, 104, 25, 25);
    bbtnIroPatan->setToolTip(QStringLiteral("カラーパターン変更"));
    connect(bbtnIroPatan, &QPushButton::clicked, this, [this] { bbtnIroPatanClick(); });

    edRGB100 = new QLineEdit(client);
    edRGB100->setGeometry(103, 19, 72, 20);
    edRGB100->setToolTip(QStringLiteral("RGBカラー(100%)"));

    for (QLineEdit* e : {edrgb16, Edrgb10, edBGR, edRGB100}) {
        e->setFrame(true);
        e->setTextMargins(-2, 0, -2, 0); // the readouts fill their narrow boxes
        e->setContentsMargins(0, 0, 0, 0);
    }
    for (auto [box, widest] : {std::pair{edrgb16, HexPattern}, std::pair{edBGR, HexPattern},
                               std::pair{Edrgb10, TripletPattern}, std::pair{edRGB100, TripletPattern}})
        fitReadout(box, widest);
    const std::pair<QPushButton*, Glyph> glyphs[] = {{bbtnpen, Glyph::bbtnpen},
                                                     {BitBtn1, Glyph::BitBtn1},
                                                     {BitBtn2, Glyph::BitBtn2},
                                                     {BitBtn3, Glyph::BitBtn3},
                                                     {bbtnIroPatan, Glyph::bbtnIroPatan}};
    for (const auto& [button, glyph] : glyphs) {
        button->setIcon(buttonGlyph(glyph));
        button->setIconSize(glyphSize(glyph));
        button->setFocusPolicy(Qt::StrongFocus);
        clickOnEnter(button);
    }
    setGlyphMargin(bbtnpen, 0);

    // Tab order of the designed TabOrder values (panels are no tab stops themselves).
    QWidget* chain[] = {bbtnpen, edrgb16, Edrgb10, RadioGroup1Items->button(0), RadioGroup1Items->button(1),
                        BitBtn1, scbred, scbgreen, scbblue, CheckBox1, BitBtn2, BitBtn3, edBGR,
                        bbtnIroPatan, edRGB100};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);

    PopupMenu1 = new QMenu(this);
    pmSaishou = PopupMenu1->addAction(QStringLiteral("最小化"));
    connect(pmSaishou, &QAction::triggered, this, [this] { pmSaishouClick(); });
    PopupMenu1->addSeparator();
    PopupMenu1->addMenu(new CopyMenu([this] { return std::as_const(colour).selected(); }, PopupMenu1));
    PopupMenu1->addSeparator();
    optionsMenu_ = new OptionsMenu(PopupMenu1, options);

    if (setup_.trayIcon) {
        TaskTrayMini1 = new QtTaskTray(this);
        TaskTrayMini1->setPopupMenu(PopupMenu1);
        TaskTrayMini1->component().OnMouseDown = [this](TTaskTrayMini*, TMouseButton, TShiftState, int, int) {
            TaskTrayMini1MouseDown();
        };
    }

    redBar_ = std::make_unique<QtScrollBar>(scbred);
    greenBar_ = std::make_unique<QtScrollBar>(scbgreen);
    blueBar_ = std::make_unique<QtScrollBar>(scbblue);
    rgb16Box_ = std::make_unique<QtTextBox>(edrgb16);
    bgrBox_ = std::make_unique<QtTextBox>(edBGR);
    rgb10Box_ = std::make_unique<QtTextBox>(Edrgb10);
    rgb100Box_ = std::make_unique<QtTextBox>(edRGB100);

    // Both timers run from creation to the end, also while the window is hidden,
    // a menu or a modal window is open, or the window is being moved.
    tmrjikan = new QTimer(this);
    tmrjikan->setInterval(100);
    tmrjikan->setTimerType(Qt::CoarseTimer);
    connect(tmrjikan, &QTimer::timeout, this, [this] { tmrjikanTimer(); });
    tmrsyutok = new QTimer(this);
    tmrsyutok->setInterval(100);
    tmrsyutok->setTimerType(Qt::CoarseTimer);
    connect(tmrsyutok, &QTimer::timeout, this, [this] { tmrsyutokTimer(); });
    tmrjikan->start();
    tmrsyutok->start();

    contrast_ = std::make_unique<ContrastStatusBar>(StatusBar1);
    magnifier_ = std::make_unique<Magnifier>();
    if (setup_.portalBus || PortalPick::wanted()) {
        auto* picker = new PortalColorPicker(setup_.portalBus ? *setup_.portalBus : QDBusConnection::sessionBus(), this);
        portalPick_ = new PortalPick(picker, StatusBar1, palette().color(QPalette::Button),
                                     [this](TColor picked) { loadPickedColour(picked); });
    }

    // The space key toggles the picker wherever the focus is in this window.
    qApp->installEventFilter(this);
}

void Tformmein::FormCreate()
{
    colour.ColorTarget = 0;
    InitClockFace(face_, *text_);
    RadioGroup1Items->button(colour.ColorTarget)->setChecked(true); // runs RadioGroup1Click
    ProgramSettings state{colour.baniro, colour.mojiro, SavedTop, SavedLeft, stay, waid};
    LoadSettings(settingsPath(), *settingsWindow_, setup_.monitors(), state);
    options = LoadOptions(settingsPath());
    optionsMenu_->refresh();
    CheckBox1->setChecked(stay); // runs CheckBox1Click when the state changes
    waidsinpl();
    colorToBar();
    if (TaskTrayMini1)
        TaskTrayMini1->SetIcon(0, programIcon(), QStringLiteral("Velmora"));
    Picking = false;
}

void Tformmein::FormShow()
{
    bbtnIroPatanClick();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (y() != SavedTop)
        settingsWindow_->setTop(SavedTop);
    if (x() != SavedLeft)
        settingsWindow_->setLeft(SavedLeft);
}

std::string Tformmein::settingsPath() const
{
    if (!setup_.settingsPath.empty())
        return setup_.settingsPath;
    // Worked out anew each time: the program's folder may have been renamed or made
    // writable since the start.
    return SettingsPathNow(ExecutablePathNow(QCoreApplication::applicationFilePath().toStdString()));
}

SettingsSnapshot Tformmein::settingsSnapshot() const
{
    return {colour.baniro, colour.mojiro, y(), x(), stay, waid};
}

namespace {

// Saves the program state; the refusal's message for the user, or nothing.
std::optional<QString> save(const std::string& path, const SettingsWindow& window, ProgramSettings state,
                            const Options& options)
{
    try {
        CreateSettingsFolder(path); // the configuration folder may not exist before the first save
        SaveSettings(path, window, state);
        SaveOptions(path, options);
    } catch (const SettingsWriteError& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

} // namespace

bool Tformmein::FormCloseQuery()
{
    ProgramSettings state{colour.baniro, colour.mojiro, SavedTop, SavedLeft, stay, waid};
    std::optional<QString> refused = save(settingsPath(), *settingsWindow_, state, options);
    if (!refused)
        return true;
    QString message = *refused;
    // The application's error box ends a message with a full stop when its last
    // character sorts after ".".
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        message += QLatin1Char('.');
    // A refused save keeps the program running unless the user chooses to end it anyway.
    return showError ? showError(message) : askQuitWithoutSaving(nullptr, message);
}

bool Tformmein::saveOrReport()
{
    ProgramSettings state{colour.baniro, colour.mojiro, SavedTop, SavedLeft, stay, waid};
    const std::optional<QString> refused = save(settingsPath(), *settingsWindow_, state, options);
    if (refused)
        std::fprintf(stderr, "zentik: %s\n", refused->toLocal8Bit().constData());
    return !refused;
}

void Tformmein::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    // No help system here, so the help file's quit request has no counterpart.
    if (TaskTrayMini1)
        TaskTrayMini1->SetIcon(2, programIcon(), QStringLiteral("Velmora"));
    if (tmrjikan)
        tmrjikan->stop();
    if (tmrsyutok)
        tmrsyutok->stop();
    magnifier_->setActive(false);
    qApp->removeEventFilter(this);
}

void Tformmein::tmrjikanTimer()
{
    barToColor(true);
    contrast_->update(Picking || (portalPick_ && portalPick_->holdsStatus()), options.contrast, colour);
    DrawClockFace(face_, colour.baniro.Color, colour.mojiro.Color, *setup_.clock);
    PresentClockFace(face_, Image1->canvas());
    Image1->changed();
}

void Tformmein::tmrsyutokTimer()
{
    tmrsyutokSample(Picking, *setup_.screenReader, colour, ColourBars{*redBar_, *greenBar_, *blueBar_});
    followPicker();
}

void Tformmein::followPicker()
{
    // Shown only while picking in a visible window, so it never hangs about alone.
    magnifier_->setActive(Picking && options.magnifier && isVisible());
}

void Tformmein::loadPickedColour(TColor picked)
{
    // The portal's colour goes into the slot exactly as a screen sample would.
    struct OneColour final : ScreenPixelReader {
        TColor value;
        explicit OneColour(TColor v) : value(v) {}
        std::optional<TColor> pixelUnderCursor() override { return value; }
    } reader(picked);
    tmrsyutokSample(true, reader, colour, ColourBars{*redBar_, *greenBar_, *blueBar_});
}

void Tformmein::barToColor(bool takeBars)
{
    zentik::barToColor(colour, ColourBars{*redBar_, *greenBar_, *blueBar_},
                       ColourReadouts{*rgb16Box_, *bgrBox_, *rgb10Box_, *rgb100Box_}, takeBars);
}

void Tformmein::colorToBar()
{
    zentik::colorToBar(colour, ColourBars{*redBar_, *greenBar_, *blueBar_});
}

void Tformmein::RadioGroup1Click()
{
    colour.ColorTarget = RadioGroup1Items->checkedId();
    colorToBar();
}

void Tformmein::CheckBox1Click()
{
    stay = CheckBox1->isChecked();
    ApplyStayOnTop(*settingsWindow_, stay);
}

void Tformmein::bbtnpenClick()
{
    if (portalPick_) {
        portalPick_->start();
        return;
    }
    Picking = !Picking;
    if (Picking) {
        StatusBar1->setColor(QColor(255, 255, 0));
        StatusBar1->setSimpleText(QStringLiteral("色取得中：キャンセルはスペースキー"));
    } else {
        StatusBar1->setColor(palette().color(QPalette::Button));
        StatusBar1->setSimpleText(QString());
    }
    followPicker();
}

QColor Tformmein::statusColor() const
{
    return StatusBar1->color();
}

QString Tformmein::statusText() const
{
    return StatusBar1->simpleText();
}

void Tformmein::bbtnIroPatanClick()
{
    patternGenerator_.drawPattern(imgColorPatan->canvas());
    imgColorPatan->changed();
}

void Tformmein::BitBtn1Click()
{
    if (!Formvajon)
        return;
    // Keep the About window off taskbars too, once it is mapped inside its modal loop.
    QTimer::singleShot(0, Formvajon, [about = Formvajon] { x11::skipTaskbarAndPager(about); });
    Formvajon->ShowModal();
}

void Tformmein::BitBtn2Click()
{
    startDateTimeTool();
}

void Tformmein::BitBtn3Click()
{
    close();
}

void Tformmein::pmSaishouClick()
{
    if (!minimiser_) // made at the first use: it watches the window's state from then on
        minimiser_ = new Minimiser(this, setup_.trayReachable);
    minimiser_->minimise();
}

void Tformmein::TaskTrayMini1MouseDown()
{
    show();
    raise();
    activateWindow();
}

void Tformmein::waidsinpl()
{
    if (waid) {
        setFixedSize(WideSize);
        client->resize(WideSize.width() - 2 * FrameWidth, WideSize.height() - 2 * FrameWidth);
        setMask(QRegion(1, 1, 369, 152));
        StatusBar1->show();
    } else {
        StatusBar1->hide();
        setFixedSize(SimpleSize);
        client->resize(SimpleSize.width() - 2 * FrameWidth, SimpleSize.height() - 2 * FrameWidth);
        setMask(QRegion(QRect(5, 5, 100, 100), QRegion::Ellipse));
    }
}

void Tformmein::Image1DblClick()
{
    waid = !waid;
    waidsinpl();
}

void Tformmein::Image1MouseDown(Qt::MouseButton, Qt::MouseButtons held, int x, int y)
{
    if (held & Qt::RightButton)
        PopupMenu1->exec(QPoint(this->x() + x, this->y() + y));
    DragStart = {x, y};
    DragArmed = true;
}

void Tformmein::Image1MouseMove(Qt::MouseButtons held, int x, int y)
{
    if (!(held & Qt::LeftButton))
        return;
    if (x == DragStart.x && y == DragStart.y)
        return;
    if (!DragArmed)
        return;
    mover_.begin(Image1->mapToGlobal(QPoint(x, y)));
    DragArmed = false;
}

void Tformmein::startMoveFromBackground(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    QWidget* hit = client->childAt(e->position().toPoint());
    if (hit && hit != imgColorPatan)
        return; // over a control of its own: not the window's bare surface
    clientDragging_ = true;
    mover_.begin(e->globalPosition().toPoint());
}

void Tformmein::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Button));
    // A raised double edge with the face colour inside it: the dialog frame.
    const int w = width(), h = height();
    auto edge = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(inset, inset, w - 2 - inset, inset);
        p.drawLine(inset, inset, inset, h - 2 - inset);
        p.setPen(bottomRight);
        p.drawLine(inset, h - 1 - inset, w - 1 - inset, h - 1 - inset);
        p.drawLine(w - 1 - inset, inset, w - 1 - inset, h - 1 - inset);
    };
    edge(0, pal.color(QPalette::Midlight), pal.color(QPalette::Shadow));
    edge(1, pal.color(QPalette::Light), pal.color(QPalette::Dark));
}

void Tformmein::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    everShown_ = true;
    // The window manager dropped the window's states when it was withdrawn.
    x11::skipTaskbarAndPager(this);
    x11::setAbove(this, stay);
    FormShow();
    // Some window managers leave Qt with a stale position right after mapping;
    // asserting the position once more from the event loop puts it right.
    const QPoint wanted = pos();
    QTimer::singleShot(0, this, [this, wanted] {
        x11::skipTaskbarAndPager(this);
        if (pos() != wanted)
            move(wanted);
        else if (QWindow* handle = windowHandle())
            handle->setPosition(wanted);
        activateWindow();
    });
    if (QWindow* handle = windowHandle())
        new RepositionOnExpose(handle, this, wanted);
}

void Tformmein::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

bool Tformmein::eventFilter(QObject* watched, QEvent* event)
{
    // Every space key-down while this window has the focus toggles the picker once,
    // auto-repeats and Alt+Space included, and is consumed before the focused control sees it.
    if (event->type() == QEvent::KeyPress && watched == windowHandle()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            bbtnpenClick();
            return true;
        }
        // While picking the arrows move the pointer a device pixel (ten with Shift).
        if (Picking && movePointerForKey(*key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zentik
