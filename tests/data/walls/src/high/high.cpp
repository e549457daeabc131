#include "high/high.h"
#include "low/low.h"
#include "base/base.h"
#include "generated_at_build_time.h"
