// Starts the main window the way the program does (translations chosen from the
// environment, fonts, style) on stand-ins, and prints the texts a user reads, one
// "key=value" line each, for the language tests to compare. Run by language_test
// with each language setting in its environment.
#include "Vajon_/about_text.h"
#include "raster/qt_text.h"
#include "zentik_/classic_style.h"
#include "zentik_/formmein.h"
#include "zentik_/formmein_controls.h"
#include "zentik_/locale_free_fonts.h"
#include "zentik_/translations.h"

#include "support/fakes/fake_clock.h"
#include "support/fakes/fake_pixel_reader.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace zentik;

namespace {

// A line break inside a value is written as a backslash and an n, since the reader splits the
// output at line ends. It cuts each line at the first "=", so a value may hold that sign but a key
// may not.
void print(const char* key, QString value)
{
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::printf("%s=%s\n", key, value.toUtf8().constData());
}

// Separators are left out, and a submenu counts as one entry under its title; its own actions are
// not listed.
QString actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* a : menu.actions())
        if (!a->isSeparator())
            texts << (a->menu() ? a->menu()->title() : a->text());
    return texts.join(QLatin1Char('|'));
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform when it is constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installClassicStyle();
    const Language language = systemLanguage();
    // The translators go in before the window is built, because a text looked up earlier would
    // stay untranslated.
    const bool installed = installTranslations(app, language);
    installFontSubstitutions();
    pinLocaleFreeFonts();

    // The folder, clock and reader are declared before the window, so they are destroyed after it;
    // the setup holds plain pointers to the last two.
    QTemporaryDir dir;
    test::FakeClock clock;
    test::FakePixelReader reader;
    FormmeinSetup setup;
    setup.clock = &clock;
    setup.screenReader = &reader;
    setup.settingsPath = dir.filePath(QStringLiteral("zentik.ini")).toStdString();
    setup.monitors = [] { return std::vector<MonitorSize>{{1920, 1080}}; };
    setup.trayIcon = false;
    setup.trayReachable = [] { return true; };
    Tformmein f(setup);
    const FormmeinControls& ui = f.controls();

    print("language", language == Language::English ? QStringLiteral("en") : QStringLiteral("ja"));
    print("installed", installed ? QStringLiteral("yes") : QStringLiteral("no"));
    print("group", ui.RadioGroup1->title());
    print("radio", ui.RadioGroup1Items->button(0)->text() + QLatin1Char('|') + ui.RadioGroup1Items->button(1)->text());
    print("penHint", ui.bbtnpen->toolTip());
    print("menu", actionTexts(*ui.PopupMenu1));
    f.tmrjikanTimer();
    print("verdict", f.statusText());
    f.bbtnpenClick();
    print("picking", f.statusText());
    // The caller owns the menu that Qt creates here.
    std::unique_ptr<QMenu> edit(ui.edrgb16->createStandardContextMenu());
    print("editMenu", actionTexts(*edit));
    print("about", aboutLines().mid(0, 3).join(QLatin1Char('|')));

    // The box of a refused save: the settings file made read-only, then a close.
    QFile ini(QString::fromStdString(setup.settingsPath));
    // Opening for writing creates the file, so that there is something to make read-only.
    ini.open(QIODevice::WriteOnly);
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner);
    // Queued before the close, since the message box blocks in its own loop and this runs from
    // inside it. If no box appears, no "box" line is printed.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QStringList buttons;
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        print("box", box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|') + buttons.join(QLatin1Char('|')));
        box->button(QMessageBox::Ok)->click();
    });
    // The "box" line comes out before this one, as FormCloseQuery() finishes before print() is
    // entered. OK refuses the close, hence "no".
    print("closed", f.FormCloseQuery() ? QStringLiteral("yes") : QStringLiteral("no"));
    return 0;
}
