#pragma once

#include <QEvent>

// Posted window messages keep the numbers the terminal tools always used, as
// offsets from the application message base.
constexpr int WM_APP = 0x8000;
constexpr int UM_NOTICE = WM_APP + 1;      // wParam: notice code
constexpr int UM_EXPORT_STEP = WM_APP + 2; // export page continues
constexpr int UM_IMPORT_STEP = WM_APP + 3; // import page continues
constexpr int UM_POPUP = WM_APP + 4;       // wParam: popup id, lParam: message-box style
constexpr int UM_CLOSE_WAIT = WM_APP + 10; // to the wait box

// A posted message travels as one queued Qt event, so messages are handled in
// posting order, one at a time, on the GUI thread.
class CPostedMessage final : public QEvent {
  public:
    static QEvent::Type eventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    CPostedMessage(int message, qintptr wParam, qintptr lParam)
        : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam)
    {
    }
    int message() const { return m_message; }
    qintptr wParam() const { return m_wParam; }
    qintptr lParam() const { return m_lParam; }

  private:
    int m_message;
    qintptr m_wParam;
    qintptr m_lParam;
};
