#include "zentik_/refused_save_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace zentik {

bool askQuitWithoutSaving(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Velmora"), message, QMessageBox::Ok, parent);
    QPushButton* quit = box.addButton(QStringLiteral("保存せずに終了"), QMessageBox::DestructiveRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == quit;
}

} // namespace zentik
