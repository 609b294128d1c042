#pragma once

#include "app/Page.h"

class CExportPage final : public CPage {
  public:
    explicit CExportPage(QWidget* parent) : CPage(144, QStringLiteral("EXPORT"), parent) {}
};

class CImportPage final : public CPage {
  public:
    explicit CImportPage(QWidget* parent) : CPage(145, QStringLiteral("IMPORT"), parent) {}
};
