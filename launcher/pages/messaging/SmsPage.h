#pragma once

#include "app/Page.h"
#include "sms/SmsLocalSettings.h"

#include <QStringList>

class CLauncherApp;
class CCMCtrl;
class CIBCtrl;
class CSmsNewPage;
class CSmsListPage;
class CSmsSettingPage;
class QComboBox;
class QPushButton;
struct SmsMessage;

// SMS: the messages in the module's storage (read by the CM controller into
// the terminal data) on five sub-pages chosen from a drop-down, composing and
// sending, and the SMS settings of the module, the board and this PC.
class CSmsPage final : public CPage {
    Q_OBJECT
  public:
    enum SubPage { NewMessage = 0, Inbox = 1, Sent = 2, Draft = 3, Setting = 4, SubPageCount = 5 };
    // Where the sub-pages sit, under the drop-down.
    static constexpr int kSubPageTop = 72;

    CSmsPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent);

    // Rebuilds the sub-pages from the terminal data; true when the board's
    // SMS settings are complete.
    bool Refresh() override;
    void EnableActions(bool enable);
    void SelectSubPage(int index);
    int currentSubPage() const;
    void ClearNewMessage();

    CSmsNewPage* newPage() const { return m_new; }
    CSmsListPage* inboxPage() const { return m_inbox; }
    CSmsListPage* sentPage() const { return m_sent; }
    CSmsListPage* draftPage() const { return m_draft; }
    CSmsSettingPage* settingPage() const { return m_setting; }

    // ---- what the sub-pages share ----
    CLauncherApp& app() const { return m_app; }
    CCMCtrl& cm() const { return m_cm; }
    CIBCtrl& ib() const { return m_ib; }
    const SmsLocalSettings& localSettings() const { return m_local; }
    QString localSettingsPath() const;
    // Reads "signature.conf" again.
    void ReloadLocalSettings();
    // The number behind an item of the New page's phonebook list.
    QString phonebookNumber(int item) const;
    // The storage's used and total, -1 while unknown.
    int used() const;
    int total() const;
    bool hasRoom() const;
    void ShowNotice(int code) const;
    // Hands a message to the New page and shows it.
    void OpenNewMessage(const QString& to, const QString& text, const QString& overwriteIndex, bool showOverwrite,
                        bool overwrite);

  private:
    void refreshPhonebook();
    void refreshLists();

    CLauncherApp& m_app;
    CCMCtrl& m_cm;
    CIBCtrl& m_ib;
    SmsLocalSettings m_local;
    QStringList m_phonebookNumbers;
    QComboBox* m_selector;
    QPushButton* m_reload;
    CSmsNewPage* m_new;
    CSmsListPage* m_inbox;
    CSmsListPage* m_sent;
    CSmsListPage* m_draft;
    CSmsSettingPage* m_setting;
};
