/*
 * Maps a payment type to its instalment class through one fixed switch, keeping no state between
 * calls.
 */
#include "common/instalments.h"

namespace crv {

int InstalmentClassOfPaymentType(int paymentType) {
  switch (paymentType) {
    case 2:
    case 3:
    case 4:
      return 1;
    case 9:
      return 2;
    case 7:
    case 8:
    case 12:
      return 3;
    case 13:
      return 4;
    default:
      return 0;
  }
}

}  // namespace crv
