// The program speaks the user's language where it has it: Japanese, its own, or English.
// The toolkit's own texts (edit menus, message box buttons) follow the same choice.
#pragma once

#include "zentik_/language_choice.h"

class QCoreApplication;

namespace zentik {

// The language the user's UI languages ask for (QLocale::system().uiLanguages()).
Language systemLanguage();

// Installs the program's translation for `language` (none for Japanese, its source
// language) and the toolkit's own Japanese texts where Japanese is spoken. False when
// a translation that should be there could not be loaded; the texts then stay as written.
bool installTranslations(QCoreApplication& app, Language language);

// The same for the user's own choice of language.
inline bool installTranslations(QCoreApplication& app)
{
    return installTranslations(app, systemLanguage());
}

} // namespace zentik
