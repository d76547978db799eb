// The main window: the clock, the colour tools and their controls.
#pragma once

#include "clock/face.h"
#include "colour/colour.h"
#include "colour/pattern.h"
#include "colour/picker.h"
#include "inifile_/options.h"
#include "inifile_/settings.h"
#include "inifile_/settings_snapshot.h"
#include "zentik_/qt_adapters.h"
#include "zentik_/window_mover.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class QAction;
class QDBusConnection;

namespace zentik {

class Minimiser;
class RasterView;
class QtTaskTray;
class TFormvajon;
class TextRasterizer;
class ContrastStatusBar;
class Magnifier;
class OptionsMenu;
class PortalPick;

// What the window needs from outside; tests replace any of these.
struct FormmeinSetup {
    LocalClock* clock = nullptr;               // default: the system's local time
    ScreenPixelReader* screenReader = nullptr; // default: the X11 reader
    std::string settingsPath;                  // default: worked out at each load and save
    std::function<std::vector<MonitorSize>()> monitors; // default: the screens
    bool trayIcon = true;
    // Where the pen button and the space key ask the desktop portal for a colour
    // instead of reading the screen. Default: the session bus on a Wayland session.
    QDBusConnection* portalBus = nullptr;
    std::function<bool()> trayReachable;       // default: a tray host shows the icon
};

// The status bar: one text across the bar on a background colour we choose.
class StatusBarPanel;

class Tformmein : public QWidget {
    Q_OBJECT

public:
    explicit Tformmein(FormmeinSetup setup = {});
    ~Tformmein() override;

    // Program state (zero, false or empty until FormCreate sets it).
    ColourState colour;
    bool Picking = false;
    bool stay = false;
    bool waid = false;
    std::int32_t SavedTop = 0;
    std::int32_t SavedLeft = 0;
    Point DragStart;
    bool DragArmed = false;
    Options options; // contrast verdict and magnifier, with the settings

    // Handlers, named after their controls and events.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery(); // false: the close is abandoned
    // Saves for an end nobody is there to answer a box for (a signal, the session's end):
    // a refused save is reported on standard error. False when it was refused.
    bool saveOrReport();
    // What a save now would write, for saving after the window system is gone.
    SettingsSnapshot settingsSnapshot() const;
    void FormDestroy();
    void tmrjikanTimer();
    void tmrsyutokTimer();
    void RadioGroup1Click();
    void CheckBox1Click();
    void bbtnpenClick();
    void bbtnIroPatanClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void pmSaishouClick();
    void Image1DblClick();
    void Image1MouseDown(Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
    void Image1MouseMove(Qt::MouseButtons held, int x, int y);
    void TaskTrayMini1MouseDown();
    void waidsinpl();
    void barToColor(bool takeBars);
    void colorToBar();

    std::string settingsPath() const; // where the settings file is now
    ClockFace& clockFace() { return face_; }
    ColourPatternGenerator& pattern() { return patternGenerator_; }

    // The controls, by their designed names.
    QWidget* client = nullptr; // the client area inside the frame
    RasterView* imgColorPatan = nullptr;
    QWidget* Panel1 = nullptr;
    RasterView* Image1 = nullptr;
    QLineEdit* edrgb16 = nullptr;
    QPushButton* bbtnpen = nullptr;
    StatusBarPanel* StatusBar1 = nullptr;
    QLineEdit* Edrgb10 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup1Items = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QWidget* pnlRed = nullptr;
    QScrollBar* scbred = nullptr;
    QWidget* pnlGreen = nullptr;
    QScrollBar* scbgreen = nullptr;
    QWidget* pnlBlue = nullptr;
    QScrollBar* scbblue = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QLineEdit* edBGR = nullptr;
    QPushButton* bbtnIroPatan = nullptr;
    QLineEdit* edRGB100 = nullptr;
    QTimer* tmrjikan = nullptr;
    QTimer* tmrsyutok = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* pmSaishou = nullptr;
    QtTaskTray* TaskTrayMini1 = nullptr;
    TFormvajon* Formvajon = nullptr; // the About window, created by the program's start-up

    // The status bar's background and text as last set.
    QColor statusColor() const;
    QString statusText() const;

    // Called with the error text when a save is refused (default: the error box).
    // True when the user chooses to quit without saving.
    std::function<bool(const QString&)> showError;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Window;
    void buildControls();
    void startMoveFromBackground(QMouseEvent* event);
    void followPicker();
    void loadPickedColour(TColor picked);

    FormmeinSetup setup_;
    std::unique_ptr<LocalClock> ownClock_;
    std::unique_ptr<ScreenPixelReader> ownReader_;
    std::unique_ptr<TextRasterizer> text_;
    std::unique_ptr<SettingsWindow> settingsWindow_;
    ClockFace face_;
    ColourPatternGenerator patternGenerator_;
    std::unique_ptr<QtScrollBar> redBar_, greenBar_, blueBar_;
    std::unique_ptr<QtTextBox> rgb16Box_, bgrBox_, rgb10Box_, rgb100Box_;
    WindowMover mover_{this};
    Minimiser* minimiser_ = nullptr;
    bool clientDragging_ = false;
    bool destroyed_ = false;
    bool everShown_ = false;
    std::unique_ptr<ContrastStatusBar> contrast_;
    std::unique_ptr<Magnifier> magnifier_;
    OptionsMenu* optionsMenu_ = nullptr;
    PortalPick* portalPick_ = nullptr;
};

} // namespace zentik
