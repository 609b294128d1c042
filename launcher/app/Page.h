#pragma once

#include <QWidget>
#include <optional>
#include <utility>

class CLauncherApp;

// Sending a setting: the values the page read off its controls go out through
// send, unless they are illegal (notice 1) or the operator declines the reboot
// the setting causes. For the pages and the widgets inside one (the NETWORK
// page's sub-pages).
namespace PageSubmit {
// ConfirmFirst asks before the input is checked, for a page whose operator
// answers the reboot question before learning the input was refused.
enum class Reboot { NotNeeded, Confirm, ConfirmFirst };

// Posts notice 1 for an illegal input and asks about the reboot when there is
// one, in the order the reboot gives; true when the setting may go.
bool Accept(CLauncherApp& app, QWidget* page, bool legal, Reboot reboot);

template <class Values, class Send>
bool Submit(CLauncherApp& app, QWidget* page, const std::optional<Values>& values, Send&& send,
            Reboot reboot = Reboot::NotNeeded)
{
    if (!Accept(app, page, values.has_value(), reboot))
        return false;
    std::forward<Send>(send)(*values);
    return true;
}

// The same for a check that gives only legal or not.
template <class Send>
bool Submit(CLauncherApp& app, QWidget* page, bool legal, Send&& send, Reboot reboot = Reboot::NotNeeded)
{
    if (!Accept(app, page, legal, reboot))
        return false;
    std::forward<Send>(send)();
    return true;
}
} // namespace PageSubmit

// A page of the main window: placed at (180, 24) in the page area, created
// hidden, one visible at a time.
//
// A settings page shows one record of the terminal data: it says whether the
// record is held and fills its controls from it, and sends its values through
// Submit(), which refuses an illegal input with notice 1 and asks before a
// setting that reboots the terminal.
class CPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kX = 180;
    static constexpr int kY = 24;
    static constexpr int kWidth = 592;
    static constexpr int kHeight = 540;

    CPage(int templateId, const QString& title, QWidget* parent);
    // A settings page: Submit() reports through the application.
    CPage(int templateId, const QString& title, CLauncherApp& app, QWidget* parent);

    // Redraws the page from the terminal data; false while the record it shows
    // has not been received.
    virtual bool Refresh();
    int templateId() const { return m_templateId; }

  protected:
    // The page's heading; pages lay their controls out below it.
    static constexpr int kBodyTop = 40;

    using Reboot = PageSubmit::Reboot;

    // A page names its fields for the screen reader and orders its Tab stops
    // as it is laid out when it is shown; Enter presses the focused button.
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Whether the terminal data holds the page's record, and the controls
    // filled from it; the default Refresh() calls these.
    virtual bool RecordHeld() const { return true; }
    virtual void Fill() {}

    // PageSubmit::Submit() for this page.
    template <class Values, class Send>
    bool Submit(const std::optional<Values>& values, Send&& send, Reboot reboot = Reboot::NotNeeded)
    {
        return PageSubmit::Submit(app(), this, values, std::forward<Send>(send), reboot);
    }
    template <class Send> bool Submit(bool legal, Send&& send, Reboot reboot = Reboot::NotNeeded)
    {
        return PageSubmit::Submit(app(), this, legal, std::forward<Send>(send), reboot);
    }

  private:
    CLauncherApp& app() const;

    int m_templateId;
    CLauncherApp* m_app = nullptr;
};
