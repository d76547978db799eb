// The toolkit's own texts (edit menus, message box buttons) in Japanese, like the rest
// of the program, whatever the user's locale.
#pragma once

class QCoreApplication;

namespace zentik {

// Installs Qt's Japanese translations on the application; false when they are not
// installed (the toolkit's texts then stay English).
bool installToolkitTranslations(QCoreApplication& app);

} // namespace zentik
