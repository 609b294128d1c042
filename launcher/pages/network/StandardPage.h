#pragma once

#include "pages/network/ConnectionPage.h"

// STANDARD CONNECTION: this PC's background-class connection.
class CStandardPage final : public CConnectionPage {
    Q_OBJECT
  public:
    static constexpr const char* kFileName = "standard.conf";

    CStandardPage(CLauncherApp& app, CCMCtrl& cm, const CLauncherDlg& window, QWidget* parent);

  protected:
    int profileRight() const override;
    QString fileName() const override { return QLatin1String(kFileName); }
    QString fileErrorLog() const override { return QStringLiteral("FN_STANDARD open error."); }
    int fileErrorNotice() const override;
};
