#include "SimSmsPdu.h"
