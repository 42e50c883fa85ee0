#pragma once
// Planted: a values header that includes its writers' header, the wrong
// way round.
#include "entry/engine/payment_operations.h"
