#pragma once

#include <QString>

class QWidget;

// Every file dialog of the launcher goes through here, so tests can script
// the chosen file and read what was asked. An empty name means the operator
// cancelled.
class IFileDialogService {
  public:
    virtual ~IFileDialogService() = default;
    // A save dialog offering defaultName; it adds defaultSuffix to a name
    // typed without one and asks before overwriting an existing file.
    virtual QString SaveFileName(QWidget* parent, const QString& defaultName, const QString& defaultSuffix,
                                 const QString& filter) = 0;
    // An open dialog for an existing file.
    virtual QString OpenFileName(QWidget* parent, const QString& defaultSuffix, const QString& filter) = 0;
};

// File dialogs with Qt Widgets.
class CQtFileDialogService final : public IFileDialogService {
  public:
    QString SaveFileName(QWidget* parent, const QString& defaultName, const QString& defaultSuffix,
                         const QString& filter) override;
    QString OpenFileName(QWidget* parent, const QString& defaultSuffix, const QString& filter) override;
};

// The launcher's filters come as description and pattern pairs separated by
// '|' and closed by "||" ("Phonebook data(*.txt)|*.txt||", patterns joined
// with ';'); Qt wants "Phonebook data(*.txt)", pairs joined with ";;". A
// description that does not already end with its patterns in parentheses gets
// them appended.
QString QtFileDialogFilter(const QString& filter);
