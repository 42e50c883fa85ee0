#pragma once
#include <QString>
#include <QVector>

#include <array>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/maintenance_runs.h"

namespace crv {

class TMAdoConnection;

inline const QString kCustomerListErrors = QStringLiteral("Ci sono errori nell'allegato clienti");
inline const QString kSupplierListErrors = QStringLiteral("Ci sono errori nell'allegato fornitori");
inline const QString kListsSaveError = QStringLiteral("Errore durante la memorizzazione dei dati");

// The amount columns of a list row, in the order of ALLFOR (ALLCLI has all
// of them but the two "operations with VAT included").
enum AnnualListAmount {
  kTotImp, kTotIva, kTotIvaComp, kTotNoImp, kTotEse, kTotNoIva,
  kTotImpV, kTotIvaV, kTotIvaCompV, kTotNoImpV, kTotEseV, kTotNoIvaV,
  kAnnualListAmounts
};
// The column name of an amount.
QString AnnualListAmountName(int amount);

// One customer or supplier of an annual list: the documents of the year
// totalled by VAT treatment, the variations of earlier years apart.
struct AnnualListRow {
  QString COD, DES, PIVA, CODFISC, PF;
  std::array<Currency, kAnnualListAmounts> amounts{};
  // "E": the VAT number (from fiscal year 2008 also the tax code) is
  // missing or wrong.
  QString TIPORIGA;
  bool HasError() const { return TIPORIGA == QLatin1String("E"); }
};

// The four lists of a fiscal year, each by code.
struct AnnualLists {
  QVector<AnnualListRow> customers, suppliers, excludedCustomers, excludedSuppliers;
  bool CustomerErrors = false, SupplierErrors = false;
};

// Reads the issued invoices (register kinds 2, 3, 4) and purchase invoices
// (kind 1) dated in the fiscal year of the causals that take part in the
// lists, without self-invoice rows or the collection of suspended VAT.
// Customers, suppliers, causals and VAT codes marked NOALL stay out; the
// customers and suppliers so marked fill the excluded lists. Stopped (or
// failed) half way, the lists are left empty.
Outcome LoadAnnualLists(TMAdoConnection& db, const QString& fiscalYear, AnnualLists* lists,
                        const RunProgress& progress = {});

// Replaces the year's ALLCLI and ALLFOR rows with the two lists, one row
// per VAT number (customers sharing one are summed, grouped set true), as
// one whole. Refused, writing nothing, while a list has a faulty row;
// stopped half way, it writes nothing either.
Outcome SaveAnnualLists(TMAdoConnection& db, const QString& fiscalYear, const AnnualLists& lists, bool* grouped,
                        const RunProgress& progress = {});

// Marks NOALL every customer without a VAT number not yet excluded, in one
// transaction; changed: how many.
Outcome ExcludeCustomersWithoutVatNumber(TMAdoConnection& db, int* changed);

}  // namespace crv
