#pragma once

#include "app/Page.h"
#include "pages/settings/AutoDiscPage.h"
#include "pages/settings/OptionPage.h"
#include "pages/settings/PortCtrlPage.h"
#include "pages/settings/PortPage.h"
#include "pages/settings/RomClearPage.h"
#include "pages/settings/SetupPage.h"
#include "pages/settings/SimMenuPage.h"
#include "pages/settings/TestConfigPage.h"
#include "pages/settings/UserRegPage.h"

class COiuLanPage final : public CPage {
  public:
    explicit COiuLanPage(QWidget* parent) : CPage(146, QStringLiteral("OIU LAN"), parent) {}
};
