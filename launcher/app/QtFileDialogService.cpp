#include "app/FileDialogService.h"

#include <QFileDialog>
#include <QStringList>

QString QtFileDialogFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList qtFilters;
    // A pair needs both halves; the empty pieces of the closing "||" end the list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        if (description.isEmpty())
            break;
        QString patterns = parts[i + 1].trimmed();
        if (patterns.isEmpty())
            continue; // Qt would read the description as patterns
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString inParentheses = QLatin1Char('(') + patterns + QLatin1Char(')');
        if (description.endsWith(inParentheses))
            qtFilters << description;
        else
            qtFilters << description + QLatin1Char(' ') + inParentheses;
    }
    return qtFilters.join(QStringLiteral(";;"));
}

namespace {
void applySuffixAndFilter(QFileDialog& dialog, const QString& defaultSuffix, const QString& filter)
{
    dialog.setDefaultSuffix(defaultSuffix);
    const QString qtFilter = QtFileDialogFilter(filter);
    if (!qtFilter.isEmpty())
        dialog.setNameFilter(qtFilter);
}

QString chosenFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
} // namespace

QString CQtFileDialogService::SaveFileName(QWidget* parent, const QString& defaultName, const QString& defaultSuffix,
                                           const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    applySuffixAndFilter(dialog, defaultSuffix, filter);
    dialog.selectFile(defaultName);
    return chosenFile(dialog);
}

QString CQtFileDialogService::OpenFileName(QWidget* parent, const QString& defaultSuffix, const QString& filter)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    applySuffixAndFilter(dialog, defaultSuffix, filter);
    return chosenFile(dialog);
}
