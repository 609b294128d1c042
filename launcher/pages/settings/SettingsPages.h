#pragma once

#include "app/Page.h"
#include "pages/settings/AutoDiscPage.h"
#include "pages/settings/PortCtrlPage.h"
#include "pages/settings/PortPage.h"
#include "pages/settings/SetupPage.h"
#include "pages/settings/SimMenuPage.h"

class CUserRegPage final : public CPage {
  public:
    explicit CUserRegPage(QWidget* parent) : CPage(140, QStringLiteral("USER"), parent) {}
};

class COptionPage final : public CPage {
  public:
    explicit COptionPage(QWidget* parent) : CPage(143, QStringLiteral("OPTION"), parent) {}
};

class COiuLanPage final : public CPage {
  public:
    explicit COiuLanPage(QWidget* parent) : CPage(146, QStringLiteral("OIU LAN"), parent) {}
};

class CTestConfigPage final : public CPage {
  public:
    explicit CTestConfigPage(QWidget* parent) : CPage(147, QStringLiteral("TEST CONFIG"), parent) {}
};

class CRomClearPage final : public CPage {
  public:
    explicit CRomClearPage(QWidget* parent) : CPage(148, QStringLiteral("ROM CLEAR"), parent) {}
};
