#include "intro/title_intro.h"

void run_intro() {}
