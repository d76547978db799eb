// The main window: the clock, the colour tools and their controls.
#pragma once

#include "clock/face.h"
#include "colour/colour.h"
#include "colour/pattern.h"
#include "picker/sample_step.h"
#include "inifile_/options.h"
#include "inifile_/settings.h"
#include "inifile_/settings_snapshot.h"
#include "zentik_/formmein_controls.h"
#include "zentik_/qt_adapters.h"
#include "zentik_/window_mover.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDBusConnection;
class QMouseEvent;

namespace zentik {

class ClockView;
class ColourNameDisplay;
class ContrastStatusBar;
class Magnifier;
class Minimiser;
class OptionsMenu;
class PatternView;
class PortalPick;
class StreamPick;
class TFormvajon;
class TextRasterizer;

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

class Tformmein : public QWidget {
    Q_OBJECT

public:
    explicit Tformmein(FormmeinSetup setup = {});
    ~Tformmein() override;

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
    void setPicking(bool on);
    void bbtnIroPatanClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void pmSaishouClick();
    void Image1DblClick();
    void Image1MouseDown(Qt::MouseButton button, Qt::MouseButtons held, int x, int y);
    void Image1MouseMove(Qt::MouseButtons held, int x, int y);
    void TaskTrayMini1MouseDown();
    // Applies the layout that waid selects: size, shape and status bar.
    void waidsinpl();
    void barToColor(bool takeBars);
    void colorToBar();

    // The program state, changed only by the handlers above and the settings' load.
    const ColourState& colour() const { return colour_; }
    bool Picking() const { return Picking_; }
    bool stay() const { return stay_; }
    bool waid() const { return waid_; }
    std::int32_t SavedTop() const { return SavedTop_; }
    std::int32_t SavedLeft() const { return SavedLeft_; }
    Point DragStart() const { return DragStart_; }
    bool DragArmed() const { return DragArmed_; }
    const Options& options() const { return options_; } // contrast verdict and magnifier
    Magnifier& magnifier() { return *magnifier_; }

    const FormmeinControls& controls() const { return ui_; }
    std::string settingsPath() const; // where the settings file is now
    ClockFace& clockFace() { return face_; }
    ColourPatternGenerator& pattern() { return patternGenerator_; }

    // The picker's message in the status bar, with the name of the colour under the pointer.
    static QString pickingStatus(const QString& colourName);

    // The status bar's background and text as last set.
    QColor statusColor() const;
    QString statusText() const;

    // The About window BitBtn1 opens, created by the program's start-up (not owned).
    void setFormvajon(TFormvajon* about) { Formvajon_ = about; }
    TFormvajon* Formvajon() const { return Formvajon_; }
    // Called with the error text when a save is refused (default: the error box); returns
    // true when the user chooses to quit without saving.
    void setErrorReporter(std::function<bool(const QString&)> report) { showError_ = std::move(report); }

    // Shown again, the window stands where it was hidden, wherever the window manager left it.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls by chapter, in the order of the design's control table.
    void createClockArea();
    void createReadouts();
    void createColourBars();
    void createButtons();
    void createMenuAndTray();
    void createTimers();
    void createPickerAids();
    void stackInDesignedOrder();
    void chainTabStops();

    // The clock image's mouse: press, drag, release and double-click.
    void clockPressed(QMouseEvent* event);
    void clockMoved(QMouseEvent* event);
    void clockReleased(QMouseEvent* event);
    void clockDoubleClicked(QMouseEvent* event);

    void reassertPosition(QPoint wanted);
    std::optional<QPoint> placeToKeep(QPoint wanted);
    void followPicker();
    // The status bar's text, in the picker's colour (picking) or its own.
    void showStatus(const QString& text, bool picking);
    void loadPickedColour(TColor picked);

    FormmeinSetup setup_;
    std::unique_ptr<LocalClock> ownClock_;
    std::unique_ptr<ScreenPixelReader> ownReader_;
    std::unique_ptr<TextRasterizer> text_;
    FormmeinControls ui_;
    ClockView* clockView_ = nullptr;     // ui_.Image1 as its own kind
    PatternView* patternView_ = nullptr; // ui_.imgColorPatan as its own kind
    TFormvajon* Formvajon_ = nullptr;
    std::function<bool(const QString&)> showError_;

    // Program state (zero, false or empty until FormCreate sets it).
    ColourState colour_;
    bool Picking_ = false;
    bool stay_ = false;
    bool waid_ = false;
    std::int32_t SavedTop_ = 0;
    std::int32_t SavedLeft_ = 0;
    Point DragStart_;
    bool DragArmed_ = false;
    QPoint pressPos_; // the press on the clock, global: a drag's anchor
    Options options_; // saved with the settings; changed through the clock's menu

    // The logic's views of the window, each made once.
    ProgramSettings settings_{colour_.baniro, colour_.mojiro, SavedTop_, SavedLeft_, stay_, waid_};
    bool everShown_ = false;
    std::optional<QPoint> hiddenAt_; // where the window stood when it was last hidden
    std::optional<QPoint> returnTo_; // where it is to stand once mapped again
    std::unique_ptr<SettingsWindow> settingsWindow_;
    std::unique_ptr<QtScrollBar> redBar_, greenBar_, blueBar_;
    std::unique_ptr<QtTextBox> rgb16Box_, bgrBox_, rgb10Box_, rgb100Box_;
    std::optional<ColourBars> bars_;
    std::optional<ColourReadouts> readouts_;

    ClockFace face_;
    ColourPatternGenerator patternGenerator_;
    WindowMover mover_{this};
    Minimiser* minimiser_ = nullptr; // made at the first 最小化
    bool destroyed_ = false;

    // Helpers of the picker and the status bar.
    std::unique_ptr<ContrastStatusBar> contrast_;
    std::unique_ptr<ColourNameDisplay> colourName_;
    std::unique_ptr<Magnifier> magnifier_;
    OptionsMenu* optionsMenu_ = nullptr;
    PortalPick* portalPick_ = nullptr;
    StreamPick* streamPick_ = nullptr; // the live picker on a Wayland desktop
    std::string castToken_;            // its restore token, saved with the settings
};

} // namespace zentik
