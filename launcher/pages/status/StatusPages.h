#pragma once

#include "app/Page.h"

class CCallLogPage final : public CPage {
  public:
    explicit CCallLogPage(QWidget* parent) : CPage(131, QStringLiteral("CALL LOG"), parent) {}
};

class CSelfTestPage final : public CPage {
  public:
    explicit CSelfTestPage(QWidget* parent) : CPage(132, QStringLiteral("SELF TEST"), parent) {}
};

class CAlarmPackPage final : public CPage {
  public:
    explicit CAlarmPackPage(QWidget* parent) : CPage(133, QStringLiteral("ALARM PACK"), parent) {}
};
