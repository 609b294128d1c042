#pragma once

#include "app/Page.h"
#include "pages/network/NetworkPage.h"
#include "pages/network/StandardPage.h"
#include "pages/network/StreamingPage.h"
