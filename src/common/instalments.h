#pragma once

namespace crv {

// The class of an instalment from its payment type (TIPORATA): 1 for
// types 2, 3 and 4; 2 for type 9; 3 for types 7, 8 and 12; 4 for type 13;
// 0 for every other type.
int InstalmentClassOfPaymentType(int paymentType);

}  // namespace crv
