#pragma once

#include "forms/NetworkSettings.h"

#include <QWidget>
#include <array>
#include <optional>

class CLauncherApp;
class CCMCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Packet Filter" of the NETWORK page: the terminal's 20 filter rules as a
// list, and the selected rule in edit fields to write or delete. The table is
// the one the link last read from the communication module.
class CPacketFilterPage final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 190;
    static constexpr int kColumns = 9;

    CPacketFilterPage(CLauncherApp& app, CCMCtrl& cm, QWidget* parent);

    // Forgets the remembered row and scroll position.
    void ResetEditing();
    // Lists the table as read, then returns to the remembered row and scroll
    // position.
    void Refresh();

    QTreeWidget* list() const { return m_list; }

  private:
    // One address side: its octets, "ALL" box and port range.
    struct Endpoint {
        std::array<QLineEdit*, 4> octets{};
        QCheckBox* any = nullptr;
        QLineEdit* portLow = nullptr;
        QLineEdit* portHigh = nullptr;
    };

    void buildList();
    void buildEditor();
    void buildEndpoint(Endpoint& side, const QString& name, const char* title, int y,
                       const std::array<int, 4>& octetIds, int anyId, int portLowId, int portHighId);
    void setEditorEnabled(bool enabled);
    void setPortsEnabled(bool enabled);
    void setProtocolNumberEnabled(bool enabled);

    void onSelectionChanged();
    void fillFromRule(int number);
    void onProtocolChanged();
    void onAnyClicked(Endpoint& side);
    void advanceFocus(Endpoint& side, int octet);
    void onSet();
    void writeFilter(int number, const NetworkSettings::FilterForm& form, const NetworkSettings::FilterRule& rule);
    void onDelete();
    // Notice 3 for a write or delete refused because the CM channel is down.
    void noticeIfLinkDown() const;
    NetworkSettings::FilterForm typedForm() const;
    // Puts a typed rule back in the edit fields, as the operator left them.
    void showForm(const NetworkSettings::FilterForm& form);

    int editedNumber() const;
    void selectRememberedRow();
    void rememberScrollPosition();
    // Empties the table copy so that only a fresh read fills the list again.
    void clearTableCopy();

    CLauncherApp& m_app;
    CCMCtrl& m_cm;
    // The rule the last SET handed to the link: shown again when the link
    // cut the write.
    std::optional<NetworkSettings::FilterForm> m_written;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_priority = nullptr;
    QComboBox* m_action = nullptr;
    QComboBox* m_direction = nullptr;
    QComboBox* m_protocol = nullptr;
    QLineEdit* m_protocolNumber = nullptr;
    Endpoint m_destination;
    Endpoint m_source;
    QPushButton* m_set = nullptr;
    QPushButton* m_delete = nullptr;

    int m_rememberedRow = 0;
    int m_rememberedScroll = 0;
    // Set while a selected rule fills the fields: no focus advance then.
    bool m_filling = false;
};
