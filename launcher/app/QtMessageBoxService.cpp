#include "app/MessageBoxService.h"

#include <QMessageBox>
#include <memory>

std::unique_ptr<QMessageBox> CQtMessageBoxService::Build(QWidget* parent, const QString& text, int style)
{
    // A dialog of the main window whichever page asks; placed here, not left
    // to a window manager, which may not be there to centre or frame it.
    QWidget* owner = parent ? parent->window() : nullptr;
    auto made = std::make_unique<QMessageBox>(owner);
    QMessageBox& box = *made;
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    box.setWindowTitle(QStringLiteral("KRO Launcher V2"));
    box.setStyleSheet(QStringLiteral("QMessageBox { border: 1px solid palette(shadow); }"));
    box.setText(text);
    switch (style & MB_ICON_MASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    switch (style & MB_BUTTONS_MASK) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    box.adjustSize();
    if (owner)
        box.move(owner->frameGeometry().center() - box.rect().center());
    return made;
}

int CQtMessageBoxService::Show(QWidget* parent, const QString& text, int style)
{
    const std::unique_ptr<QMessageBox> box = Build(parent, text, style);
    switch (box->exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}
