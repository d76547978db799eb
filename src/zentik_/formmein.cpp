#include "zentik_/formmein.h"

#include "TaskTrayMini/qt_task_tray.h"
#include "Vajon_/Vajon_.h"
#include "desktop/x11_window.h"
#include "inifile_/cast_token.h"
#include "inifile_/settings_path.h"
#include "picker/magnifier.h"
#include "picker/picker_keys.h"
#include "picker/portal_pick.h"
#include "picker/stream_pick.h"
#include "picker/x11_screen_reader.h"
#include "raster/qt_text.h"
#include "zentik_/classic_style.h"
#include "zentik_/after_first_paint.h"
#include "zentik_/accessibility.h"
#include "zentik_/client_area.h"
#include "zentik_/clock_view.h"
#include "zentik_/colour_bar.h"
#include "zentik_/colour_name_display.h"
#include "zentik_/contrast_status_bar.h"
#include "zentik_/copy_menu.h"
#include "zentik_/datetime_tool.h"
#include "zentik_/enter_click.h"
#include "zentik_/minimiser.h"
#include "zentik_/options_menu.h"
#include "zentik_/pattern_view.h"
#include "zentik_/pictures.h"
#include "zentik_/qt_settings_window.h"
#include "zentik_/raster_view.h"
#include "zentik_/readout_font.h"
#include "zentik_/refused_save_box.h"
#include "zentik_/reposition_on_expose.h"
#include "zentik_/status_bar.h"

#include <QAccessible>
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

QLineEdit* readout(QWidget* parent, const QRect& place, const QString& hint)
{
    auto* box = new QLineEdit(parent);
    box->setGeometry(place);
    box->setToolTip(hint);
    box->setAccessibleName(hint); // the tooltip gains the colour's name; the readout stays its format
    box->setFrame(true);
    box->setTextMargins(-2, 0, -2, 0); // the readouts fill their narrow boxes
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

QPushButton* glyphButton(QWidget* parent, const QRect& place, const QString& hint, Glyph glyph)
{
    auto* button = new QPushButton(parent);
    button->setGeometry(place);
    button->setToolTip(hint);
    button->setAccessibleName(hint); // a picture alone tells assistive technology nothing
    button->setIcon(buttonGlyph(glyph));
    button->setIconSize(glyphSize(glyph));
    button->setFocusPolicy(Qt::StrongFocus);
    clickOnEnter(button);
    return button;
}

QTimer* tickEvery100ms(QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setInterval(100);
    timer->setTimerType(Qt::CoarseTimer);
    return timer;
}

} // namespace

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
    installAccessibility();
    text_ = std::make_unique<QtTextRasterizer>();
    settingsWindow_ = std::make_unique<QtSettingsWindow>(this, everShown_);

    ui_.client = new ClientArea(this, mover_);
    ui_.client->setGeometry(FrameWidth, FrameWidth, 364, 147);
    createClockArea();
    createReadouts();
    createColourBars();
    createButtons();
    createMenuAndTray();
    createTimers();
    createPickerAids();
    stackInDesignedOrder();
    chainTabStops();
    if (!setup_.trayReachable)
        setup_.trayReachable = [this] { return Minimiser::iconDocked(ui_.TaskTrayMini1); };
    // The space key toggles the picker wherever the focus is in this window.
    qApp->installEventFilter(this);

    // The designed place and size. The settings' screen clamp measures the window before any
    // layout applies, and a window placed before it exists keeps every later position as given
    // (even one equal to where it already stands) instead of leaving it to the window manager.
    setGeometry(QRect(QPoint(281, 146), WideSize));
    // Outside its outline the window is see-through, not only cut away: a compositor that
    // draws it without its outline or through an old one (KWin on Wayland does with an X
    // window, now and then at its start and after it shrinks to the circle) still shows
    // what lies beneath. The outline stays, for X servers without a compositor and for
    // the clicks outside it.
    setAttribute(Qt::WA_TranslucentBackground);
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

void Tformmein::createClockArea()
{
    patternView_ = new PatternView(ui_.client);
    ui_.imgColorPatan = patternView_;
    ui_.imgColorPatan->setGeometry(232, 0, 130, 130);
    patternView_->onChoose = [this](TColor square) { loadPickedColour(square); };
    ui_.imgColorPatan->canvas().brush.Color = 0; // no picture until the first pattern
    ui_.client->setDragThrough(ui_.imgColorPatan);

    ui_.Panel1 = new QWidget(ui_.client);
    ui_.Panel1->setGeometry(0, 0, 102, 102);
    clockView_ = new ClockView(ui_.Panel1, PictureSize, PictureSize);
    ui_.Image1 = clockView_;
    ui_.Image1->setGeometry(0, 0, 102, 102);
    clockView_->onMenuKey = [this](QPoint at) { ui_.PopupMenu1->exec(at); };
    clockView_->onEnter = [this] { Image1DblClick(); };
    ui_.Image1->setToolTip(tr("ダブルクリックでフォームワイド／シンプル"));
    ui_.Image1->onPress = [this](QMouseEvent* e) { clockPressed(e); };
    ui_.Image1->onMove = [this](QMouseEvent* e) { clockMoved(e); };
    ui_.Image1->onRelease = [this](QMouseEvent* e) { clockReleased(e); };
    ui_.Image1->onDoubleClick = [this](QMouseEvent* e) { clockDoubleClicked(e); };

    ui_.StatusBar1 = new StatusBarPanel(ui_.client);
    ui_.StatusBar1->setGeometry(0, 130, 364, 17);
}

void Tformmein::createReadouts()
{
    const QString hints[] = {tr("RGBｶﾗｰ(16進値)"), tr("RGBｶﾗｰ(10進値)"), tr("BGRｶﾗｰ(16進値)"), tr("RGBカラー(100%)")};
    ui_.edrgb16 = readout(ui_.client, {175, 0, 55, 18}, hints[0]);
    ui_.Edrgb10 = readout(ui_.client, {103, 0, 72, 18}, hints[1]);
    ui_.edBGR = readout(ui_.client, {175, 19, 55, 20}, hints[2]);
    ui_.edRGB100 = readout(ui_.client, {103, 19, 72, 20}, hints[3]);
    const QFont pGothic12 = gothic("ＭＳ Ｐゴシック", 12);
    ui_.edrgb16->setReadOnly(true);
    ui_.edrgb16->setMaxLength(6);
    ui_.edrgb16->setFont(pGothic12);
    ui_.Edrgb10->setReadOnly(true);
    ui_.Edrgb10->setFont(pGothic12);
    for (auto [box, widest] : {std::pair{ui_.edrgb16, HexPattern}, std::pair{ui_.edBGR, HexPattern},
                               std::pair{ui_.Edrgb10, TripletPattern}, std::pair{ui_.edRGB100, TripletPattern}})
        fitReadout(box, widest);

    rgb16Box_ = std::make_unique<QtTextBox>(ui_.edrgb16);
    bgrBox_ = std::make_unique<QtTextBox>(ui_.edBGR);
    rgb10Box_ = std::make_unique<QtTextBox>(ui_.Edrgb10);
    rgb100Box_ = std::make_unique<QtTextBox>(ui_.edRGB100);
    readouts_.emplace(ColourReadouts{*rgb16Box_, *bgrBox_, *rgb10Box_, *rgb100Box_});
    colourName_ = std::make_unique<ColourNameDisplay>(std::vector<std::pair<QWidget*, QString>>{
        {ui_.edrgb16, hints[0]}, {ui_.Edrgb10, hints[1]}, {ui_.edBGR, hints[2]}, {ui_.edRGB100, hints[3]}});

    ui_.RadioGroup1 = new QGroupBox(tr("色表示"), ui_.client);
    ui_.RadioGroup1->setGeometry(174, 49, 56, 51);
    ui_.RadioGroup1Items = new QButtonGroup(ui_.RadioGroup1);
    const QString items[] = {tr("盤面"), tr("文字")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(items[i], ui_.RadioGroup1);
        item->setGeometry(6, 15 + 16 * i, 48, 16);
        ui_.RadioGroup1Items->addButton(item, i);
        clickOnEnter(item); // as the check box: space is the picker's
    }
    // Selecting an item, by the user or from code, runs the click handler.
    connect(ui_.RadioGroup1Items, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroup1Click();
    });
}

void Tformmein::createColourBars()
{
    auto channel = [this](QWidget*& panel, QScrollBar*& bar, int left, const QColor& color, const char* hint,
                          const QString& name) {
        panel = new QWidget(ui_.client);
        panel->setGeometry(left, 40, 23, 90);
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, color);
        panel->setPalette(pal);
        bar = new ColourBar(panel);
        bar->setAccessibleName(name);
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
    channel(ui_.pnlRed, ui_.scbred, 103, QColor(255, 0, 0), "Red", tr("赤"));
    channel(ui_.pnlGreen, ui_.scbgreen, 126, QColor(0, 255, 0), "Green", tr("緑"));
    channel(ui_.pnlBlue, ui_.scbblue, 149, QColor(0, 0, 255), "Blue", tr("青"));

    redBar_ = std::make_unique<QtScrollBar>(ui_.scbred);
    greenBar_ = std::make_unique<QtScrollBar>(ui_.scbgreen);
    blueBar_ = std::make_unique<QtScrollBar>(ui_.scbblue);
    bars_.emplace(ColourBars{*redBar_, *greenBar_, *blueBar_});
}

void Tformmein::createButtons()
{
    ui_.bbtnpen = glyphButton(ui_.client, {71, 104, 25, 25}, tr("色取得"), Glyph::bbtnpen);
    ui_.BitBtn1 = glyphButton(ui_.client, {47, 104, 25, 25}, tr("バージョン＆ヘルプ"), Glyph::BitBtn1);
    ui_.BitBtn2 = glyphButton(ui_.client, {24, 104, 25, 25}, tr("時刻設定"), Glyph::BitBtn2);
    ui_.BitBtn3 = glyphButton(ui_.client, {177, 104, 25, 25}, tr("終了"), Glyph::BitBtn3);
    ui_.bbtnIroPatan = glyphButton(ui_.client, {205, 104, 25, 25}, tr("カラーパターン変更"), Glyph::bbtnIroPatan);
    setGlyphMargin(ui_.bbtnpen, 0);
    connect(ui_.bbtnpen, &QPushButton::clicked, this, [this] { bbtnpenClick(); });
    connect(ui_.BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(ui_.BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(ui_.BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(ui_.bbtnIroPatan, &QPushButton::clicked, this, [this] { bbtnIroPatanClick(); });

    ui_.CheckBox1 = new QCheckBox(ui_.client);
    ui_.CheckBox1->setGeometry(7, 108, 17, 17);
    ui_.CheckBox1->setToolTip(tr("常に前面表示"));
    ui_.CheckBox1->setAccessibleName(ui_.CheckBox1->toolTip()); // it has no text of its own
    ui_.CheckBox1->setTristate(false);
    // The space key belongs to the picker everywhere in the window: Enter ticks the box.
    clickOnEnter(ui_.CheckBox1);
    // A change of state, by the user or from code, runs the click handler.
    connect(ui_.CheckBox1, &QCheckBox::toggled, this, [this](bool) { CheckBox1Click(); });
}

void Tformmein::createMenuAndTray()
{
    ui_.PopupMenu1 = new QMenu(this);
    ui_.pmSaishou = ui_.PopupMenu1->addAction(tr("最小化"));
    connect(ui_.pmSaishou, &QAction::triggered, this, [this] { pmSaishouClick(); });
    ui_.PopupMenu1->addSeparator();
    ui_.PopupMenu1->addMenu(new CopyMenu([this] { return std::as_const(colour_).selected(); }, ui_.PopupMenu1));
    ui_.PopupMenu1->addSeparator();
    optionsMenu_ = new OptionsMenu(ui_.PopupMenu1, options_);

    if (!setup_.trayIcon)
        return;
    ui_.TaskTrayMini1 = new QtTaskTray(this);
    ui_.TaskTrayMini1->setPopupMenu(ui_.PopupMenu1);
    ui_.TaskTrayMini1->component().OnMouseDown = [this](TTaskTrayMini*, TMouseButton, TShiftState, int, int) {
        TaskTrayMini1MouseDown();
    };
}

void Tformmein::createTimers()
{
    // Both timers run from creation to the end, also while the window is hidden,
    // a menu or a modal window is open, or the window is being moved.
    ui_.tmrjikan = tickEvery100ms(this);
    connect(ui_.tmrjikan, &QTimer::timeout, this, [this] { tmrjikanTimer(); });
    ui_.tmrsyutok = tickEvery100ms(this);
    connect(ui_.tmrsyutok, &QTimer::timeout, this, [this] { tmrsyutokTimer(); });
    ui_.tmrjikan->start();
    ui_.tmrsyutok->start();
}

void Tformmein::createPickerAids()
{
    contrast_ = std::make_unique<ContrastStatusBar>(ui_.StatusBar1);
    if (!setup_.portalBus && !PortalPick::wanted()) {
        magnifier_ = std::make_unique<Magnifier>();
        return;
    }
    // A Wayland desktop: the screen through the portal's screen cast, else one colour.
    const QDBusConnection bus = setup_.portalBus ? *setup_.portalBus : QDBusConnection::sessionBus();
    const auto show = [this](const QString& text, bool picking) { showStatus(text, picking); };
    portalPick_ = new PortalPick(new PortalColorPicker(bus, this), [this](TColor picked) { loadPickedColour(picked); }, show);
    StreamPick::Hooks hooks;
    hooks.load = [this](TColor picked) { loadPickedColour(picked); };
    hooks.picking = [this](bool on) { setPicking(on); };
    hooks.fallBack = [this](const QString& why) { portalPick_->start(StreamPick::fallBackText(why)); };
    hooks.show = show;
    hooks.keepToken = [this](const std::string& token) { castToken_ = token; };
    streamPick_ = new StreamPick(new ScreenCastPortal(bus, this), std::move(hooks), this);
    magnifier_ = std::make_unique<Magnifier>([this](int span) { return streamPick_->square(span); });
}

void Tformmein::stackInDesignedOrder()
{
    // The designed creation order is the stacking order: where two controls touch
    // (the three small buttons on the left overlap by a pixel or two), the later lies on top.
    QWidget* order[] = {ui_.imgColorPatan, ui_.Panel1, ui_.edrgb16, ui_.bbtnpen, ui_.StatusBar1,
                        ui_.Edrgb10, ui_.RadioGroup1, ui_.BitBtn1, ui_.pnlRed, ui_.pnlGreen,
                        ui_.pnlBlue, ui_.CheckBox1, ui_.BitBtn2, ui_.BitBtn3, ui_.edBGR,
                        ui_.bbtnIroPatan, ui_.edRGB100};
    for (QWidget* w : order)
        w->raise();
}

void Tformmein::chainTabStops()
{
    // Tab order of the designed TabOrder values (panels are no tab stops themselves).
    QWidget* chain[] = {ui_.bbtnpen, ui_.edrgb16, ui_.Edrgb10, ui_.RadioGroup1Items->button(0),
                        ui_.RadioGroup1Items->button(1), ui_.BitBtn1, ui_.scbred, ui_.scbgreen,
                        ui_.scbblue, ui_.CheckBox1, ui_.BitBtn2, ui_.BitBtn3, ui_.edBGR,
                        ui_.bbtnIroPatan, ui_.edRGB100,
                        // Not in the design's order: reached from the keyboard after the rest.
                        ui_.Image1, ui_.imgColorPatan};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void Tformmein::FormCreate()
{
    colour_.ColorTarget = 0;
    InitClockFace(face_, *text_);
    ui_.RadioGroup1Items->button(colour_.ColorTarget)->setChecked(true); // runs RadioGroup1Click
    LoadSettings(settingsPath(), *settingsWindow_, setup_.monitors(), settings_);
    options_ = LoadOptions(settingsPath());
    castToken_ = LoadCastToken(settingsPath());
    if (streamPick_)
        streamPick_->setToken(castToken_);
    optionsMenu_->refresh();
    ui_.CheckBox1->setChecked(stay_); // runs CheckBox1Click when the state changes
    waidsinpl();
    colorToBar();
    // Docking in the tray costs a D-Bus question and a window of its own; the clock
    // shows first.
    if (ui_.TaskTrayMini1)
        afterFirstPaint(this, [this] {
            if (!destroyed_)
                ui_.TaskTrayMini1->SetIcon(NIM_ADD, programIcon(), QStringLiteral("Velmora"));
        });
    Picking_ = false;
}

void Tformmein::FormShow()
{
    bbtnIroPatanClick();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (y() != SavedTop_)
        settingsWindow_->setTop(SavedTop_);
    if (x() != SavedLeft_)
        settingsWindow_->setLeft(SavedLeft_);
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
    return {colour_.baniro, colour_.mojiro, settingsWindow_->Top(), settingsWindow_->Left(), stay_, waid_};
}

namespace {

// Saves the program state; the refusal's message for the user, or nothing.
std::optional<QString> save(const std::string& path, const SettingsWindow& window, const ProgramSettings& state,
                            const Options& options, const std::string& castToken)
{
    try {
        CreateSettingsFolder(path); // the configuration folder may not exist before the first save
        SaveSettings(path, window, state);
        SaveOptions(path, options);
        SaveCastToken(path, castToken);
    } catch (const SettingsWriteError& e) {
        return QCoreApplication::translate("zentik::Tformmein", "%1 に書き込めません").arg(QString::fromStdString(e.path()));
    }
    return std::nullopt;
}

} // namespace

bool Tformmein::FormCloseQuery()
{
    std::optional<QString> refused = save(settingsPath(), *settingsWindow_, settings_, options_, castToken_);
    if (!refused)
        return true;
    QString message = *refused;
    // The application's error box ends a message with a full stop when its last
    // character sorts after ".".
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        message += QLatin1Char('.');
    // A refused save keeps the program running unless the user chooses to end it anyway.
    return showError_ ? showError_(message) : askQuitWithoutSaving(nullptr, message);
}

bool Tformmein::saveOrReport()
{
    const std::optional<QString> refused = save(settingsPath(), *settingsWindow_, settings_, options_, castToken_);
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
    if (ui_.TaskTrayMini1)
        ui_.TaskTrayMini1->SetIcon(NIM_DELETE, programIcon(), QStringLiteral("Velmora"));
    if (ui_.tmrjikan)
        ui_.tmrjikan->stop();
    if (ui_.tmrsyutok)
        ui_.tmrsyutok->stop();
    magnifier_->setActive(false);
    qApp->removeEventFilter(this);
}

void Tformmein::tmrjikanTimer()
{
    barToColor(true);
    colourName_->follow(std::as_const(colour_).selected());
    contrast_->update(Picking_ || (portalPick_ && portalPick_->holdsStatus()) || (streamPick_ && streamPick_->holdsStatus()),
                      options_.contrast, colour_);
    DrawClockFace(face_, colour_.baniro.Color, colour_.mojiro.Color, *setup_.clock);
    PresentClockFace(face_, ui_.Image1->canvas());
    ui_.Image1->changed();
    if (QAccessible::isActive()) // nobody listens otherwise
        clockView_->tellTime(face_.shownTime);
}

void Tformmein::tmrsyutokTimer()
{
    std::optional<QString> waiting;
    if (streamPick_)
        waiting = streamPick_->tick(); // the screen cast's sample, when live
    else
        tmrsyutokSample(Picking_, *setup_.screenReader, colour_, *bars_);
    if (Picking_) {
        // The name of what the pointer is over, and how to stop; or why there is none.
        colourName_->follow(std::as_const(colour_).selected());
        ui_.StatusBar1->setSimpleText(waiting.value_or(pickingStatus(colourName_->name())));
    }
    followPicker();
}

QString Tformmein::pickingStatus(const QString& colourName)
{
    if (colourName.isEmpty())
        return tr("色取得中：キャンセルはスペースキー");
    // The name first, and the message shortened so the longest name fits.
    //: While picking: the name of the colour under the pointer, then how to stop.
    return tr("%1　スペースでキャンセル").arg(colourName);
}

void Tformmein::followPicker()
{
    // Shown only while picking in a visible window, so it never hangs about alone.
    magnifier_->setActive(Picking_ && options_.magnifier && isVisible());
}

void Tformmein::loadPickedColour(TColor picked)
{
    loadSample(picked, colour_, *bars_);
}

void Tformmein::barToColor(bool takeBars)
{
    zentik::barToColor(colour_, *bars_, *readouts_, takeBars);
}

void Tformmein::colorToBar()
{
    zentik::colorToBar(colour_, *bars_);
}

void Tformmein::RadioGroup1Click()
{
    colour_.ColorTarget = ui_.RadioGroup1Items->checkedId();
    colorToBar();
}

void Tformmein::CheckBox1Click()
{
    stay_ = ui_.CheckBox1->isChecked();
    ApplyStayOnTop(*settingsWindow_, stay_);
}

void Tformmein::bbtnpenClick()
{
    if (streamPick_)
        streamPick_->toggle();
    else
        setPicking(!Picking_);
}

void Tformmein::setPicking(bool on)
{
    Picking_ = on;
    showStatus(Picking_ ? pickingStatus(QString()) : QString(), Picking_);
    followPicker();
}

void Tformmein::showStatus(const QString& text, bool picking)
{
    // The picker's yellow while it picks or asks, the bar's own colour otherwise.
    ui_.StatusBar1->setColor(picking ? QColor(255, 255, 0) : palette().color(QPalette::Button));
    ui_.StatusBar1->setSimpleText(text);
}

QColor Tformmein::statusColor() const
{
    return ui_.StatusBar1->color();
}

QString Tformmein::statusText() const
{
    return ui_.StatusBar1->simpleText();
}

void Tformmein::bbtnIroPatanClick()
{
    patternGenerator_.drawPattern(ui_.imgColorPatan->canvas());
    patternView_->patternChanged();
}

void Tformmein::BitBtn1Click()
{
    if (!Formvajon_)
        return;
    // Keep the About window off taskbars too, once it is mapped inside its modal loop.
    QTimer::singleShot(0, Formvajon_, [about = Formvajon_] { x11::skipTaskbarAndPager(about); });
    Formvajon_->ShowModal();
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
        minimiser_ = new Minimiser(this, setup_.trayReachable, [this] { TaskTrayMini1MouseDown(); });
    minimiser_->minimise();
}

void Tformmein::TaskTrayMini1MouseDown()
{
    // Minimised as a listed window when no tray host showed the icon; one may have since.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

namespace {

// KWin manages the windows: the window manager whose quirks are worked round below.
bool kwinManages()
{
    return x11::windowManagerName() == QLatin1String("KWin");
}

} // namespace

void Tformmein::waidsinpl()
{
    if (waid_) {
        setFixedSize(WideSize);
        ui_.client->resize(WideSize.width() - 2 * FrameWidth, WideSize.height() - 2 * FrameWidth);
        setMask(QRegion(1, 1, 369, 152));
        ui_.StatusBar1->show();
    } else {
        ui_.StatusBar1->hide();
        // The circle before the smaller size: a compositor never meets the small window
        // still cut to the wide rectangle, a square with the wide layout's pixels in it.
        setMask(QRegion(QRect(5, 5, 100, 100), QRegion::Ellipse));
        setFixedSize(SimpleSize);
        ui_.client->resize(SimpleSize.width() - 2 * FrameWidth, SimpleSize.height() - 2 * FrameWidth);
    }
}

void Tformmein::setVisible(bool visible)
{
    // A window manager that lets go of a hidden window may leave it elsewhere (KWin: at
    // 0,0), and the toolkit does not always hear of it: shown again, the window stands
    // where it was hidden.
    if (!visible && isVisible()) {
        hiddenAt_ = QPoint(settingsWindow_->Left(), settingsWindow_->Top());
    } else if (visible && !isVisible() && hiddenAt_) {
        const QPoint place = *std::exchange(hiddenAt_, std::nullopt);
        if (pos() != place)
            move(place);
        x11::moveOnServer(this, place);
        returnTo_ = place; // and once more when mapped, should the window manager differ
    }
    QWidget::setVisible(visible);
}

void Tformmein::Image1DblClick()
{
    waid_ = !waid_;
    waidsinpl();
}

void Tformmein::Image1MouseDown(Qt::MouseButton, Qt::MouseButtons held, int x, int y)
{
    if (held & Qt::RightButton)
        ui_.PopupMenu1->exec(QPoint(this->x() + x, this->y() + y));
    DragStart_ = {x, y};
    DragArmed_ = true;
    pressPos_ = ui_.Image1->mapToGlobal(QPoint(x, y));
}

void Tformmein::Image1MouseMove(Qt::MouseButtons held, int x, int y)
{
    if (!(held & Qt::LeftButton))
        return;
    if (x == DragStart_.x && y == DragStart_.y)
        return;
    if (!DragArmed_)
        return;
    mover_.begin(pressPos_);
    DragArmed_ = false;
}

void Tformmein::clockPressed(QMouseEvent* e)
{
    const QPoint at = e->position().toPoint();
    Image1MouseDown(e->button(), e->buttons(), at.x(), at.y());
    pressPos_ = e->globalPosition().toPoint(); // where the pointer really was, whatever the window's place
}

void Tformmein::clockMoved(QMouseEvent* e)
{
    // While the window follows the pointer itself, the moves are the drag's, not the clock's.
    if (mover_.following()) {
        mover_.follow(e->globalPosition().toPoint());
        return;
    }
    const QPoint at = e->position().toPoint();
    Image1MouseMove(e->buttons(), at.x(), at.y());
}

void Tformmein::clockReleased(QMouseEvent*)
{
    mover_.end();
}

void Tformmein::clockDoubleClicked(QMouseEvent* e)
{
    // The second press of a double-click is a press too.
    if (e->button() == Qt::LeftButton)
        Image1DblClick();
    clockPressed(e);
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
    const bool starting = !everShown_;
    everShown_ = true;
    // Mapped minimised as an ordinary window: it takes its usual states when restored.
    if (minimiser_ && minimiser_->listed())
        return;
    // The window manager dropped the window's states when it was withdrawn.
    x11::skipTaskbarAndPager(this);
    x11::setAbove(this, stay_);
    FormShow();
    if (returnTo_)
        returnTo_ = pos(); // where this showing puts it: the saved place, after a tray restore
    else if (starting && kwinManages())
        // KWin now and then maps a starting window at 0,0 whatever place it asks for (not
        // so xfwm4, which moves it out from under a panel: that place is followed below).
        returnTo_ = pos();
    // Some window managers leave Qt with a stale position right after mapping, and some
    // place the window elsewhere than asked (below a panel) without Qt noticing;
    // settling the position once more from the event loop puts Qt right.
    const QPoint wanted = pos();
    QTimer::singleShot(0, this, [this, wanted] { reassertPosition(wanted); });
    if (QWindow* handle = windowHandle())
        new RepositionOnExpose(handle, this, [this, wanted] { return placeToKeep(wanted); });
}

std::optional<QPoint> Tformmein::placeToKeep(QPoint wanted)
{
    // Shown again after a hide: back where it stood, wherever the window manager mapped
    // it. Once exposed it is mapped; the server's answer then moves the toolkit along.
    if (returnTo_) {
        const std::optional<QPoint> place = x11::available() ? x11::placeOnScreen(this) : std::nullopt;
        if (!place)
            return std::nullopt;
        if (*place != *returnTo_)
            x11::moveOnServer(this, *returnTo_);
        return std::exchange(returnTo_, std::nullopt);
    }
    // Where the window manager put the window, as the X server says: the menu and the
    // clock's drags go by where the window really is. Not viewable yet (the window
    // manager may still be placing its frame): a later exposure settles it.
    if (!x11::available())
        return wanted;
    return x11::placeOnScreen(this);
}

void Tformmein::reassertPosition(QPoint wanted)
{
    x11::skipTaskbarAndPager(this);
    if (const std::optional<QPoint> place = placeToKeep(wanted); place && pos() != *place)
        move(*place);
    activateWindow();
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
        if (Picking_ && (streamPick_ ? streamPick_->nudgeForKey(*key) : movePointerForKey(*key)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zentik
