#pragma once

#include "pages/status/AlarmPackPage.h"
#include "pages/status/CallLogPage.h"
#include "pages/status/MesContPage.h"
#include "pages/status/SelfTestPage.h"
