#include "platform/pc.h"
#include "platform/machine.h"  // past the door
