#include "zentik_/locale_free_fonts.h"

#include <QApplication>
#include <QFont>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace zentik {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

QFont pinned(QFont font)
{
    font.setFamily(localeFreeFamily(font.family()));
    return font;
}

} // namespace

QString localeFreeFamily(const QString& family)
{
    Pattern pattern(FcPatternCreate());
    if (!pattern)
        return family;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    // With a language of its own the pattern gets none from the environment.
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("en"));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* found = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &found) != FcResultMatch || !found)
        return family;
    return QString::fromUtf8(reinterpret_cast<const char*>(found));
}

void pinLocaleFreeFonts()
{
    // Read all before setting any: setting the default font changes what the class
    // fonts the desktop left unset report.
    const char* const classes[] = {"QMenu", "QTipLabel", "QMessageBox", "QLabel", "QStatusBar"};
    const QFont base = pinned(QApplication::font());
    QFont classFonts[std::size(classes)];
    for (std::size_t i = 0; i < std::size(classes); ++i)
        classFonts[i] = pinned(QApplication::font(classes[i]));
    QApplication::setFont(base);
    for (std::size_t i = 0; i < std::size(classes); ++i)
        QApplication::setFont(classFonts[i], classes[i]);
}

} // namespace zentik
