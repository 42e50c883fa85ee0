#pragma once
#include <QString>

namespace crv {

// The names the inquiries show for coded values.

// Instalment kind TIPORATA 0 to 13, in full and short; empty outside.
QString InstalmentTypeName(int kind);
QString InstalmentTypeShortName(int kind);
// Payment operation kind TIPOOPE 1 to 18; empty for 0 and outside.
QString PaymentOperationName(int kind);

extern const char* const InstalmentTypeNames[14];
extern const char* const InstalmentTypeShortNames[14];
extern const char* const PaymentOperationNames[19];

}  // namespace crv
