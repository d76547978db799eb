#include "zentik_/copy_menu.h"

#include "colour/copy_formats.h"

#include <QClipboard>
#include <QGuiApplication>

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
        const CopyFormat format = item.format;
        addAction(QString::fromLatin1(item.label), this, [this, format] {
            const ColorSlot* slot = selected_();
            if (!slot)
                return;
            const QString text = QString::fromStdString(copyText(*slot, format));
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->setText(text, QClipboard::Clipboard);
            if (clipboard->supportsSelection())
                clipboard->setText(text, QClipboard::Selection);
        });
    }
}

} // namespace zentik
