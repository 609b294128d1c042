#pragma once

#include <QWidget>

class CSmsPage;
struct SmsMessage;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The sub-pages of the SMS page. Each is a child of the host, which holds
// what they share (the local settings, the phonebook numbers) and does the
// work that needs the link.

// New Message: compose, save as a draft, send.
class CSmsNewPage final : public QWidget {
    Q_OBJECT
  public:
    explicit CSmsNewPage(CSmsPage& host);

    // To, Text and the overwrite index as the list pages hand them over.
    void Prepare(const QString& to, const QString& text, const QString& overwriteIndex, bool showOverwrite,
                 bool overwrite);
    void Clear();
    // Maximum and count from the local settings; cuts the text when needed.
    void UpdateCounter();
    void SetPhonebook(const QStringList& items);
    void SetCapacityState(bool room);
    void EnableActions(bool enable);

    QLineEdit* toEdit() const { return m_to; }
    QPlainTextEdit* textEdit() const { return m_text; }

  private:
    void onPhonebookChosen(int index);
    void onToChanged();
    void onSave();
    void onSend();
    int overwriteIndex() const;
    // The typed text as it is stored or sent, the signature appended when asked.
    SmsMessage composedMessage(bool appendSignature) const;

    CSmsPage& m_host;
    QLineEdit* m_to;
    QComboBox* m_phonebook;
    QPlainTextEdit* m_text;
    QLineEdit* m_count;
    QLineEdit* m_max;
    QCheckBox* m_overwrite;
    QLineEdit* m_overwriteIndex;
    QPushButton* m_clear;
    QPushButton* m_save;
    QPushButton* m_send;
    bool m_updatingCounter = false;
};

// Inbox, Sent and Draft: a list of stored messages and the shown one.
class CSmsListPage : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Inbox, Sent, Draft };

    CSmsListPage(CSmsPage& host, Kind kind);

    void ClearList();
    // The Draft row of a message the module may have sent while no copy of it
    // is stored: it has no storage index.
    static constexpr int kUnconfirmedIndex = -1;
    static const QString kMaybeSentMark;

    // One row; the storage index is kept with it. A mark is shown before the
    // message and is not part of its text.
    void AddRow(int index, const QStringList& cells, const QString& mark = QString());
    void EnableActions(bool enable);
    QTreeWidget* list() const { return m_list; }
    int shownIndex() const;

  private:
    void onItemChanged(QTreeWidgetItem* item);
    void onFirst();
    void onForward();
    void onDelete();
    QString shownNumber() const;
    QString shownText() const;

    CSmsPage& m_host;
    Kind m_kind;
    QTreeWidget* m_list;
    QLineEdit* m_number;
    QLineEdit* m_date = nullptr;
    QPlainTextEdit* m_text;
    QLineEdit* m_shownIndex;
    QPushButton* m_first; // REPLY, RESEND or EDIT
    QPushButton* m_forward;
    QPushButton* m_delete;
};

// Setting and Information: capacity, DELETE ALL, the service centre and the
// board's SMS settings, and the local signature settings.
class CSmsSettingPage final : public QWidget {
    Q_OBJECT
  public:
    explicit CSmsSettingPage(CSmsPage& host);

    void ShowCapacity(int used, int total);
    void ShowNetworkSettings();
    void ShowLocalSettings();
    void EnableActions(bool enable);

  private:
    void onScaChanged();
    void onSetNetwork();
    void onDeleteAll();
    void onSignatureChanged();
    void onSetLocal();

    CSmsPage& m_host;
    QLineEdit* m_used;
    QLineEdit* m_total;
    QPushButton* m_deleteAll;
    QLineEdit* m_sca;
    QComboBox* m_validity;
    QComboBox* m_class;
    QComboBox* m_statusReport;
    QComboBox* m_code;
    QComboBox* m_signatureSwitch;
    QPlainTextEdit* m_signature;
    QLineEdit* m_signatureLength;
    bool m_updatingSignature = false;
};
