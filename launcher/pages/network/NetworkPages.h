#pragma once

#include "app/Page.h"

class CStandardPage final : public CPage {
  public:
    explicit CStandardPage(QWidget* parent) : CPage(134, QStringLiteral("STANDARD"), parent) {}
};

class CStreamingPage final : public CPage {
  public:
    explicit CStreamingPage(QWidget* parent) : CPage(135, QStringLiteral("STREAMING"), parent) {}
};

class CNetworkPage final : public CPage {
  public:
    explicit CNetworkPage(QWidget* parent) : CPage(186, QStringLiteral("NETWORK"), parent) {}
};
