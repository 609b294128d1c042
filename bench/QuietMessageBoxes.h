#pragma once

#include "app/MessageBoxService.h"

#include <QStringList>

// Message boxes that are never drawn: each is answered OK at once and its
// text kept (an open modal box would stall an offscreen run).
class CQuietMessageBoxes final : public IMessageBoxService {
  public:
    int Show(QWidget*, const QString& text, int) override
    {
        shown << text;
        return IDOK;
    }
    QStringList shown;
};
