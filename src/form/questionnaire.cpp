#include "form/questionnaire.h"

void run_form() {}
