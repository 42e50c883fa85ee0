#pragma once
#include <QDate>
#include <QString>

#include <optional>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The VAT settlement period of a purchase: the registration date's month
// moved by the causal's MESEINC (-12..+12). An invalid date gives an empty
// period.
struct VatPeriod {
  QString ANNOIVA;  // 4 digits
  QString MESEIVA;  // 2 digits
  friend bool operator==(const VatPeriod&, const VatPeriod&) = default;
};
VatPeriod ComputeVatPeriod(const QDate& registrationDate, int monthShift);

// The protocol the next document of a register section takes: the
// section's last protocol + 1, 1 when the section has no row yet. Empty
// (nullopt) when a key part is missing or the progressives cannot be read.
std::optional<int> ProposeProtocolNumber(CompanyContext& company, const QString& activity,
                                         const QString& registerType, const QString& section,
                                         const QString& year);

// What identifies a counterpart's document.
struct PurchaseDocumentKey {
  qint64 IDDOC = 0;  // the document being edited (0 while adding)
  QString CODANA;    // supplier's (customer's) ledger key
  QDate DATDOC;
  QString NRDOC;     // compared as a number
  QString SERIE;     // compared only when not empty
  QString TIPOREG = QStringLiteral("1");  // "2": an issued invoice, sought in every register
};

// Another document with the same counterpart, date, number (and series)
// as key: the warning text naming it (a purchase by its protocol, an
// issued invoice by its registration date), or nullopt. The document
// itself (same IDDOC) does not count. Failure when the lookup cannot run.
Outcome CheckDuplicateDocument(CompanyContext& company, const PurchaseDocumentKey& key,
                               std::optional<QString>* warning);

// A causal chosen for a document of registerType: one of another register
// is refused ("Tipo causale errata ..."), and while the issued invoices
// window records the self-invoice of a purchase only a self-invoice causal
// is accepted.
Outcome CheckDocumentCausal(int causalRegister, bool selfInvoiceCausal, const QString& registerType,
                            bool selfInvoiceState);

// An issued invoice's series is empty or its section's letter.
Outcome CheckSalesSeries(const QString& series, const QString& section);

}  // namespace crv
