#include "ReplyLimits.h"

namespace ReplyLimits {

int CmLimitMs(int id, int previous)
{
    switch (id) {
    case AT_CGACT_SET:
        return kCmNetworkMs;
    case AT_CMGS:
        return kCmSmsSubmitMs;
    case AT_BLANK_SHOT:
        return previous == AT_CMGS ? kCmSmsSubmitMs : kCmSimMs;
    case AT_CPBR:
    case AT_CPBW:
    case AT_CMGL:
    case AT_CMGW:
    case AT_CMGD:
    case AT_CRSM:
    case AT_CPIN:
    case AT_CLCK_QUERY:
    case AT_CLCK_SET:
    case AT_CPWD:
    case AT_IHINIT_STORE:
        return kCmSimMs;
    default:
        return kCmQueryMs;
    }
}

} // namespace ReplyLimits
