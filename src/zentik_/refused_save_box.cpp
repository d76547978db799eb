#include "zentik_/refused_save_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace zentik {

bool askQuitWithoutSaving(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Velmora"), message, QMessageBox::Ok, parent);
    QPushButton* quit = box.addButton(QCoreApplication::translate("zentik::RefusedSaveBox", "保存せずに終了"), QMessageBox::DestructiveRole);
    // The path in the message can be selected with the mouse and pasted elsewhere.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == quit;
}

} // namespace zentik
