#pragma once

#include "app/Page.h"
#include "pages/network/StandardPage.h"
#include "pages/network/StreamingPage.h"

class CNetworkPage final : public CPage {
  public:
    explicit CNetworkPage(QWidget* parent) : CPage(186, QStringLiteral("NETWORK"), parent) {}
};
