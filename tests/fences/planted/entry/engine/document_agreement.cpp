// Planted: the rule including the writer it judges.
#include "entry/engine/journal_entry_save.h"
