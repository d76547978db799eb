#include "zentik_/contrast_text.h"

#include "colour/contrast.h"

#include <QCoreApplication>

namespace zentik {

namespace {

QString levelText(ContrastLevel level)
{
    // The level names as the verdict shows them; AAA and AA are the standard's own.
    switch (level) {
    case ContrastLevel::AAA:
        return QStringLiteral("AAA");
    case ContrastLevel::AA:
        return QStringLiteral("AA");
    case ContrastLevel::AALarge:
        return QCoreApplication::translate("zentik::ContrastVerdict", "AA大");
    case ContrastLevel::Insufficient:
        break;
    }
    return QCoreApplication::translate("zentik::ContrastVerdict", "不足");
}

} // namespace

QString contrastVerdictText(TColor mojiro, TColor baniro)
{
    const int h = contrastHundredths(mojiro, baniro);
    const QString figure = QString::asprintf("%d.%02d", h / 100, h % 100);
    //: The contrast ratio of the numerals against the dial, then its WCAG level.
    return QCoreApplication::translate("zentik::ContrastVerdict", "コントラスト比 %1:1 %2").arg(figure, levelText(contrastLevel(h)));
}

std::string contrastVerdictUtf8(TColor mojiro, TColor baniro)
{
    return contrastVerdictText(mojiro, baniro).toStdString();
}

} // namespace zentik
