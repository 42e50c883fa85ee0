#pragma once
// Planted: the document's values, clean themselves.
#include "entry/engine/side_record_values.h"
