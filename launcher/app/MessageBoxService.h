#pragma once

#include "core/MessageBoxStyles.h"

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

// Every message box of the launcher goes through here, so tests can script
// the answers and read what was shown.
class IMessageBoxService {
  public:
    virtual ~IMessageBoxService() = default;
    // Shows a modal box; the event loop keeps serving sockets and timers
    // while it is open. Returns the answer.
    virtual int Show(QWidget* parent, const QString& text, int style) = 0;
};

// Message boxes with Qt Widgets.
class CQtMessageBoxService final : public IMessageBoxService {
  public:
    int Show(QWidget* parent, const QString& text, int style) override;
    // The box Show() runs: a titled, framed dialog of the parent's window,
    // centred on it.
    static std::unique_ptr<QMessageBox> Build(QWidget* parent, const QString& text, int style);
};
