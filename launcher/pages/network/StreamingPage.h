#pragma once

#include "pages/network/ConnectionPage.h"

// STREAMING CONNECTION: the standard page's twin for connections charged by
// time with a guaranteed rate. The operator picks a desired and a minimum
// rate and confirms every connect.
class CStreamingPage final : public CConnectionPage {
    Q_OBJECT
  public:
    static constexpr const char* kFileName = "streaming.conf";
    static constexpr const char* kChargingQuestion =
        "The requested streaming class connection\nwill be charged by time rather than volume.";

    CStreamingPage(CLauncherApp& app, CCMCtrl& cm, const CLauncherDlg& window, QWidget* parent);

    QComboBox* desiredList() const { return m_desired; }
    QComboBox* minimumList() const { return m_minimum; }

  protected:
    int profileRight() const override;
    QString fileName() const override { return QLatin1String(kFileName); }
    QString fileErrorLog() const override { return QStringLiteral("FN_STREAMING open error."); }
    int fileErrorNotice() const override;
    void readRates(ConnectionSettings& settings) const override;
    void showRates(const ConnectionSettings& settings) override;
    void fillRates(CmConnectParams& params) const override;
    bool confirmConnect() override;
    bool connectOwn(const CmConnectParams& params) override;
    void refreshRates() override;
    bool refreshAfterPepSet() const override { return false; }

  private:
    void onDesiredChanged();
    void onMinimumChanged();

    QComboBox* m_desired = nullptr;
    QComboBox* m_minimum = nullptr;
};
