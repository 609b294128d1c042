#include "pages/messaging/SmsCodec.h"
#include <gtest/gtest.h>
