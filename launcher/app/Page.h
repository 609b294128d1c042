#pragma once

#include <QWidget>

// A page of the main window: placed at (180, 24) in the page area, created
// hidden, one visible at a time.
class CPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kX = 180;
    static constexpr int kY = 24;
    static constexpr int kWidth = 592;
    static constexpr int kHeight = 540;

    CPage(int templateId, const QString& title, QWidget* parent);

    // Redraws the page from the terminal data; false while the record it shows
    // has not been received.
    virtual bool Refresh() { return true; }
    int templateId() const { return m_templateId; }

  protected:
    // The page's heading; pages lay their controls out below it.
    static constexpr int kBodyTop = 40;

  private:
    int m_templateId;
};
