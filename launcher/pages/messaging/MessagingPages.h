#pragma once

#include "app/Page.h"
#include "pages/messaging/PhoneBookPage.h"
#include "pages/messaging/SmsPage.h"
