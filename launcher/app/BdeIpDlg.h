#pragma once

#include <QDialog>

class IMessageBoxService;
class QLineEdit;

// "Please input BDE IP": a new terminal address, written to "cmip.conf" for
// the next connection attempts. Only private addresses are taken.
class CBdeIpDlg final : public QDialog {
    Q_OBJECT
  public:
    CBdeIpDlg(const QString& programDir, IMessageBoxService& boxes, QWidget* parent);

    // The OK button: checks, writes, and closes the box when both succeed.
    bool TryAccept();
    QLineEdit* octet(int i) const { return m_octets[i]; }

    static bool IsPrivate(int a, int b);

  private:
    QString m_programDir;
    IMessageBoxService& m_boxes;
    QLineEdit* m_octets[4] = {};
};
