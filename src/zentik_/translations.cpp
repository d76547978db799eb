#include "zentik_/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zentik {

namespace {

bool install(QCoreApplication& app, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(name, folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace

Language systemLanguage()
{
    std::vector<std::string> tags;
    for (const QString& tag : QLocale::system().uiLanguages())
        tags.push_back(tag.toStdString());
    return chooseLanguage(tags);
}

bool installTranslations(QCoreApplication& app, Language language)
{
    switch (language) {
    case Language::English:
        // Built into the program, so a copied binary speaks English too. The toolkit's
        // own texts are English already.
        return install(app, QStringLiteral("zentik_en"), QStringLiteral(":/i18n"));
    case Language::Japanese:
        break;
    }
    return install(app, QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace zentik
