// The desktop's fonts, chosen the same way in every locale.
//
// The desktop names its fonts by generic names ("Sans Serif"), and fontconfig resolves
// those by the locale's language: under ja_JP the status bar's digits and punctuation
// would come from a Japanese monospaced face ("2. 17: 1") instead of the Latin face
// they get under C. The program looks the same in every locale, so each such name is
// resolved once as the C locale would, and the face found is asked for by name; text
// it lacks (kana, kanji) still falls back to the Japanese faces as before.
#pragma once

#include <QString>

namespace zentik {

// The installed family fontconfig matches `family` with for English text, as under the
// C locale; `family` itself when fontconfig finds nothing.
QString localeFreeFamily(const QString& family);

// Pins the application's default font and the desktop's fonts for menus, tips, message
// boxes and the status bar to their locale-free families. Needs the application object.
void pinLocaleFreeFonts();

} // namespace zentik
