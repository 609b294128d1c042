#pragma once

#include "pages/transfer/ExportPage.h"
#include "pages/transfer/ImportPage.h"
