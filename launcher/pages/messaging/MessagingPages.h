#pragma once

#include "app/Page.h"

class CPhoneBookPage final : public CPage {
  public:
    explicit CPhoneBookPage(QWidget* parent) : CPage(130, QStringLiteral("PHONE BOOK"), parent) {}
};

class CSmsPage final : public CPage {
  public:
    explicit CSmsPage(QWidget* parent) : CPage(136, QStringLiteral("SMS"), parent) {}
};
