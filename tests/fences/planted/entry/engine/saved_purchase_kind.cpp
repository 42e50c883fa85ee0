// Planted: a rule file that includes only a values header, which reaches a
// writer two includes down.
#include "entry/engine/vat_document.h"
