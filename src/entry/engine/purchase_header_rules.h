#pragma once
#include <QDate>
#include <QString>

#include <QStringList>

#include <optional>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The protocol the next document of a register section takes: the
// section's last protocol + 1, 1 when the section has no row yet. Empty
// (nullopt) when a key part is missing or the progressives cannot be read.
std::optional<int> ProposeProtocolNumber(CompanyContext& company, const QString& activity,
                                         const QString& registerType, const QString& section,
                                         const QString& year);

// The section a new document of registerType is proposed in: the one of
// the register (of the activity, when given) whose last registration is the
// latest, where the company's documents go; else the register's only
// section; else "." (no section).
QString ProposeSection(CompanyContext& company, const QString& registerType, const QString& activity);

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

// The year a document is entered in (ANNO) against the company's fiscal
// year and the calendar year: a year before the fiscal year is refused, a
// year after both asks the operator before it is taken.
struct DocumentYearCheck {
  QString refusal;
  QString question;  // "Anno superiore all'anno corrente\rProsegui comunque?"
};
DocumentYearCheck CheckDocumentYear(CompanyContext& company, int year);

// The registration date of a VAT document and what it meets, in the order
// the window acts on it: a refusal (consolidated VAT month, before the
// fiscal year, a year below it); then, when the document's year differs
// from the date's, the question whether to correct it; then a refusal for
// a fiscal year whose data were saved; then warnings that accept the date
// (registrations of the section later than it, the register printed
// beyond it).
struct RegistrationDateInput {
  QDate DATREG;
  QString ANNO;  // empty: the document has no year of its own
  QString CODATT, TIPOREG, NRSEZ;
};
struct RegistrationDateCheck {
  QString refusal;
  bool yearDiffers = false;
  QString refusalAfterYear;
  QStringList warnings;
};
RegistrationDateCheck CheckRegistrationDate(CompanyContext& company, const RegistrationDateInput& input);

// The asset a leasing fee or instalment names must be held in leasing
// (CESPITINEW TITUTI 1): "Occorre selezionare un bene in Leasing"
// otherwise, an unknown code included. Failure as well when it cannot be
// read.
Outcome CheckLeasingAsset(CompanyContext& company, const QString& asset);

}  // namespace crv
