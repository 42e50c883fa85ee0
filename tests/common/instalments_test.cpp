/*
 * Checks which instalment class each payment type number gives, inside and outside the known
 * range.
 */
#include "common/instalments.h"

#include <gtest/gtest.h>

using namespace crv;

TEST(Instalments, ClassOfPaymentType) {
  // The index is the payment type: types 2 to 4 give class 1, type 13 gives 4.
  const int expected[] = {0, 0, 1, 1, 1, 0, 0, 3, 3, 2, 0, 0, 3, 4, 0};
  for (int type = 0; type < int(std::size(expected)); ++type)
    EXPECT_EQ(InstalmentClassOfPaymentType(type), expected[type]) << type;
  EXPECT_EQ(InstalmentClassOfPaymentType(-1), 0);
  EXPECT_EQ(InstalmentClassOfPaymentType(99), 0);
}
