#pragma once
#include <QString>

namespace crv {

class SchemaSession;
struct UpdateEnvironment;

// Data conversions of the company update steps. Each runs inside its step's
// transaction; false (or an exception) fails the step and undoes it.
bool ConvertPaymentValueDates(SchemaSession& s, const UpdateEnvironment& env);   // C1
bool ConvertInstalmentClasses(SchemaSession& s, const UpdateEnvironment& env);   // C2
bool ConvertProformaFlagToText(SchemaSession& s);                                // C3
bool RecodeAssetStatus(SchemaSession& s);                                        // C4
bool CopyIndirectDepreciationAccount(SchemaSession& s);                          // C5
bool FillAteco2007Codes(SchemaSession& s);                                       // C6
bool RecalculateDepreciationFundsStep(const UpdateEnvironment& env);             // C7
bool ConvertFiscalCodes2009(SchemaSession& s);                                   // C8
bool ConvertAssetCategories(SchemaSession& s);                                   // C9
bool ConvertFiscalCodes2010(SchemaSession& s);                                   // C10
bool ConvertBalanceSchemeItem(SchemaSession& s);                                 // C11

// The 2007 activity code that replaces an old one, from ATT2007 of the
// shared tables ("" when none or no shared tables).
QString FindAteco2007Code(SchemaSession& s, const QString& oldCode);

}  // namespace crv
