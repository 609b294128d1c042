#include "PhoneBookPage.h"

#include "app/ColumnFit.h"
#include "app/FileDialogService.h"
#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/PageWidgets.h"
#include "data/CmStore.h"
#include "link/CMCtrl.h"
#include "util/TerminalText.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>

namespace {
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Positions 1..count of the phonebook the module reported, bounded by the
// slots the terminal data holds; -1 while it has not been read.
int readCount(const CCmStore& cmStore)
{
    return std::min(cmStore.PhonebookCapacityForReaders(), CCmStore::kPhonebookSlots);
}
} // namespace

CPhoneBookPage::CPhoneBookPage(CLauncherApp& app, CCMCtrl& cm, QWidget* parent)
    : CPage(130, QStringLiteral("PHONE BOOK"), parent), m_app(app), m_cm(cm)
{
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("phonebookList"));
    m_list->setProperty("controlId", IDC_PHONEBOOK_LIST);
    m_list->setGeometry(8, kBodyTop + 4, 420, 380);
    m_list->setColumnCount(kColumns);
    m_list->setHeaderLabels({QStringLiteral("NO."), QStringLiteral("ADDRESS"), QStringLiteral("NUMBER")});
    CColumnFit::install(m_list, {40, 110, 240});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The scroll position is kept as the list's top row.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CPhoneBookPage::onRowSelected);

    const int editsTop = kBodyTop + 396;
    m_position = edit("numberEdit", IDC_PHONEBOOK_NO, QStringLiteral("NO."), 8, editsTop, 50);
    m_name = edit("addressEdit", IDC_PHONEBOOK_ADDRESS, QStringLiteral("ADDRESS"), 68, editsTop, 120, kNameLength);
    m_number =
        edit("phoneNumberEdit", IDC_PHONEBOOK_NUMBER, QStringLiteral("NUMBER"), 198, editsTop, 230, kNumberLength);
    connect(m_position, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_positionValid = IsValidPosition(text);
        updateButtons();
    });
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_nameValid = IsValidName(text);
        updateButtons();
    });
    connect(m_number, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_numberValid = IsValidNumber(text);
        updateButtons();
    });

    const int buttonsTop = editsTop + 52;
    m_set = button("setButton", IDC_PHONEBOOK_SET, QStringLiteral("SET"), 8, buttonsTop);
    m_delete = button("delButton", IDC_PHONEBOOK_DEL, QStringLiteral("DEL"), 98, buttonsTop);
    m_file = button("fileButton", IDC_PHONEBOOK_FILE, QStringLiteral("FILE"), 188, buttonsTop);
    connect(m_set, &QPushButton::clicked, this, &CPhoneBookPage::onSet);
    connect(m_delete, &QPushButton::clicked, this, &CPhoneBookPage::onDelete);
    connect(m_file, &QPushButton::clicked, this, &CPhoneBookPage::onFile);
    CGrowth::of(this).moveDownFrom(editsTop).follow(m_list, CGrowth::Wider | CGrowth::Taller);
    updateButtons();
}

QLineEdit* CPhoneBookPage::edit(const char* name, int id, const QString& label, int x, int y, int width, int maxLength)
{
    auto* caption = new QLabel(label, this);
    caption->setGeometry(x, y, width, 20);
    return PageWidgets::settingEdit(this, QLatin1String(name), id, maxLength, x, y + 20, width);
}

QPushButton* CPhoneBookPage::button(const char* name, int id, const QString& text, int x, int y)
{
    return PageWidgets::button(this, text, QLatin1String(name), id, x, y);
}

bool CPhoneBookPage::IsValidPosition(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !std::all_of(trimmed.begin(), trimmed.end(), isAsciiDigit))
        return false;
    const int position = trimmed.toInt();
    return position >= 1 && position <= kLastPosition;
}

bool CPhoneBookPage::IsValidName(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char(' ') || c == QLatin1Char(',') ||
               c == QLatin1Char('-') || c == QLatin1Char('.');
    });
}

bool CPhoneBookPage::IsValidNumber(const QString& text)
{
    // A leading '+' marks an international number.
    const QStringView digits = text.startsWith(QLatin1Char('+')) ? QStringView(text).mid(1) : QStringView(text);
    return !text.isEmpty() && std::all_of(digits.begin(), digits.end(), isAsciiDigit);
}

QByteArray CPhoneBookPage::ExportText(const CCmStore& cmStore)
{
    QString text = QStringLiteral("No.\tAddress\tNumber\r\n");
    const int count = readCount(cmStore);
    for (int position = 1; position <= count; ++position) {
        const PhonebookEntry& entry = cmStore.phonebook[size_t(position)];
        text += QString::number(position) + QLatin1Char('\t');
        if (!entry.isEmpty())
            text += TerminalText::Shown(entry.name) + QLatin1Char('\t') + TerminalText::Shown(entry.number);
        else
            text += QLatin1Char('\t');
        text += QStringLiteral("\r\n");
    }
    return text.toLatin1();
}

bool CPhoneBookPage::Refresh()
{
    const CCmStore& cmStore = m_app.cmStore();
    const int count = readCount(cmStore);
    if (count < 0)
        return false;

    m_list->clear();
    m_position->clear();
    m_name->clear();
    m_number->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(count);
    for (int position = 1; position <= count; ++position) {
        const PhonebookEntry& entry = cmStore.phonebook[size_t(position)];
        rows << new QTreeWidgetItem(
            QStringList{QString::number(position), TerminalText::Shown(entry.name), TerminalText::Shown(entry.number)});
    }
    m_list->addTopLevelItems(rows);
    m_positionValid = false;
    m_nameValid = false;
    m_numberValid = false;
    updateButtons();

    // Selecting the row fills the edits and runs their checks again.
    if (QTreeWidgetItem* selected = m_list->topLevelItem(m_selectedRow)) {
        m_list->setCurrentItem(selected);
        m_list->setFocus();
    }
    if (QTreeWidgetItem* top = m_list->topLevelItem(std::min(m_topRow, count - 1)))
        m_list->scrollToItem(top, QAbstractItemView::PositionAtTop);
    if (m_cm.TakeInterruptedEdit(CCMCtrl::Edit::Phonebook))
        restoreInterruptedEdit();
    return true;
}

void CPhoneBookPage::restoreInterruptedEdit()
{
    const CmPhonebookSequence& edit = m_cm.phonebookEdit();
    m_position->setText(QString::number(edit.index));
    if (!m_lastWasDelete) {
        m_name->setText(edit.name);
        m_number->setText(edit.number);
    }
}

void CPhoneBookPage::ResetPosition()
{
    m_selectedRow = 0;
    m_topRow = 0;
}

void CPhoneBookPage::onRowSelected()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* row = selected.first();
    m_position->setText(row->text(0));
    m_name->setText(row->text(1));
    m_number->setText(row->text(2));
    m_selectedRow = m_list->indexOfTopLevelItem(row);
}

void CPhoneBookPage::onSet()
{
    m_lastWasDelete = false;
    m_cm.WritePhonebookEntry(m_position->text().trimmed().toInt(), m_name->text().left(kNameLength),
                             m_number->text().left(kNumberLength));
    m_topRow = topRow();
}

void CPhoneBookPage::onDelete()
{
    const int position = m_position->text().trimmed().toInt();
    m_lastWasDelete = true;
    if (position > 0)
        m_cm.DeletePhonebookEntry(position);
    m_topRow = topRow();
}

void CPhoneBookPage::onFile()
{
    const QString path = m_app.fileDialogs().SaveFileName(this, QStringLiteral("phonebook"), QStringLiteral("txt"),
                                                          QStringLiteral("Phonebook data(*.txt)|*.txt||"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(ExportText(m_app.cmStore()));
    file.commit();
}

void CPhoneBookPage::updateButtons()
{
    m_set->setEnabled(m_positionValid && m_nameValid && m_numberValid);
    m_delete->setEnabled(m_positionValid);
}

int CPhoneBookPage::topRow() const
{
    return m_list->verticalScrollBar()->value();
}
