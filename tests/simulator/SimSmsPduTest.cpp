#include "SimSmsPdu.h"
#include <gtest/gtest.h>
