// The character type the toolkit needs, chosen before it looks for itself.
#pragma once

namespace zentik {

// Applies the user's locale and, when its character encoding is not UTF-8 (the C locale of
// a script, cron or ssh, or a locale that is not installed), switches the character type
// alone to the UTF-8 form of the same locale, else to C.UTF-8. Qt 6.8 does the same switch
// at start but announces it on standard error; done here first, it has nothing to say.
// Only LC_CTYPE changes: the language the program speaks is read from the environment.
void useUtf8CharacterType();

} // namespace zentik
