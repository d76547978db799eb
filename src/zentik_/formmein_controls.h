// The main window's controls, by their designed names.
#pragma once

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QWidget;

namespace zentik {

class ClientArea;
class QtTaskTray;
class RasterView;
class StatusBarPanel;

struct FormmeinControls {
    ClientArea* client = nullptr; // the client area inside the frame

    // Clock area
    QWidget* Panel1 = nullptr;
    RasterView* Image1 = nullptr;
    RasterView* imgColorPatan = nullptr;
    StatusBarPanel* StatusBar1 = nullptr;

    // Readouts
    QLineEdit* edrgb16 = nullptr;
    QLineEdit* Edrgb10 = nullptr;
    QLineEdit* edBGR = nullptr;
    QLineEdit* edRGB100 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup1Items = nullptr;

    // Colour bars
    QWidget* pnlRed = nullptr;
    QScrollBar* scbred = nullptr;
    QWidget* pnlGreen = nullptr;
    QScrollBar* scbgreen = nullptr;
    QWidget* pnlBlue = nullptr;
    QScrollBar* scbblue = nullptr;

    // Buttons
    QPushButton* bbtnpen = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* bbtnIroPatan = nullptr;
    QCheckBox* CheckBox1 = nullptr;

    // Menu and tray
    QMenu* PopupMenu1 = nullptr;
    QAction* pmSaishou = nullptr;
    QtTaskTray* TaskTrayMini1 = nullptr; // none when the setup asks for no tray icon

    // Timers
    QTimer* tmrjikan = nullptr;
    QTimer* tmrsyutok = nullptr;
};

} // namespace zentik
