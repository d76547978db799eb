/*
 * Builds a submenu whose actions look up the colour slot through selected_ when triggered, not
 * when the menu is made, so the text follows the current colour. The format items go through
 * copyText and the name item through colourNameText. Both paths end in copy(), which fills the
 * clipboards.
 */
#include "zentik_/copy_menu.h"

#include "colour/copy_formats.h"
#include "zentik_/colour_name_text.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace zentik {

CopyMenu::CopyMenu(std::function<const ColorSlot*()> selected, QWidget* parent)
    : QMenu(tr("コピー"), parent), selected_(std::move(selected))
{
    // Each item is labelled with the format it copies.
    const struct {
        const char* label;
        CopyFormat format;
    } items[] = {
        {"#RRGGBB", CopyFormat::Hex},
        {"rgb(R, G, B)", CopyFormat::Rgb},
        {"hsl(H, S%, L%)", CopyFormat::Hsl},
        {"0x00BBGGRR", CopyFormat::Packed},
    };
    for (const auto& item : items) {
        // Captured by value below, because items is gone by the time an action fires.
        const CopyFormat format = item.format;
        addAction(QString::fromLatin1(item.label), this, [this, format] {
            if (const ColorSlot* slot = selected_())
                copy(QString::fromStdString(copyText(*slot, format)));
        });
    }
    // The colour's name as the tooltips and the status bar tell it, in the user's language.
    addAction(tr("色の名前"), this, [this] {
        // Channels outside 0 to 255 are pulled to the nearer end before naming: 300 is named as
        // 255.
        if (const ColorSlot* slot = selected_())
            copy(colourNameText(std::clamp(slot->Red, 0, 255), std::clamp(slot->Green, 0, 255),
                                std::clamp(slot->Blue, 0, 255)));
    });
}

void CopyMenu::copy(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    // False on platforms without a primary selection, where only the ordinary clipboard is set.
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

} // namespace zentik
