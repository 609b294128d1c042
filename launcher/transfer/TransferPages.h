#pragma once

#include "transfer/ExportPage.h"
#include "transfer/ImportPage.h"
