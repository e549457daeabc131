#include "high/high.h"  // upwards: low links nothing of high
#include "low/low.h"
#include "low.h"
#include <vector>
