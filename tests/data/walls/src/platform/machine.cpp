#include "platform/machine.h"
#include "platform/pc.h"
