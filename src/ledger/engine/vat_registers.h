#pragma once
#include <QDate>
#include <QString>

#include "books/current_records.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The VAT registers a document can belong to (TIPOREG): "1" purchases,
// "2" issued invoices, "3" daily takings, "4"/"D" sales and purchases with
// suspended VAT, "5"/"6" EU purchases and sales, "7"/"8" non-EU purchases
// and sales, "9"/"A" San Marino and Vatican purchases and sales, "B"/"C"
// self-invoices for EU and for San Marino purchases.

// The register of a document of the entry register r ("1", "2", "3"),
// refined by the causal's suspended VAT and the counterparts' countries
// (STATO: "IT" domestic, empty counted as "IT", "SM" San Marino, "CV"
// Vatican, "XX" outside the EU, any other an EU country). The rules run in
// a fixed order, each on the code the earlier ones left. For an issued
// invoice the supplier counts only with a self-invoice causal: an earlier
// purchase's supplier never turns a sale into a San Marino one.
QString ResolveVatRegisterKind(const QString& r, const TRecCauiva& causal = RecCauiva,
                               const TRecCodFor& supplier = RecCodFor, const TRecCodCli& customer = RecCodCli);

// The caption of a register ("Acquisti", ...); for "2", "B" and "C" the
// self-invoice kind 1-14 names the kind instead (any other kind above 0
// "altre Autofatture"); empty for an unknown code.
QString VatRegisterCaption(const QString& registerCode, int selfInvoiceKind);

// The short name of a VAT period: months 1-12, 13 and 25 "Annuale", 14 and
// 26 "Liq. 20 Dic", quarters 21-24 "1 trimestre" ...; empty otherwise.
QString VatPeriodName(int period);

// The VAT period (year and month) a document's rows fall in.
struct VatPeriod {
  int year = 0;
  int month = 0;
  QString ANNO() const;  // four digits
  QString MESE() const;  // two digits
  // "Marzo 2011"; empty for no period.
  QString Name() const;
  friend bool operator==(const VatPeriod&, const VatPeriod&) = default;
};
// What decides the period of a document's VAT rows: the writer of the
// rows, the settlement's used-goods figures, the guard of a consolidated
// period and the windows all read it from here, so that a row is held
// where it lands.
struct VatPeriodFacts {
  QString registerCode;      // the entry register: "1", "2", "3"
  bool selfInvoice = false;  // a self-invoice causal (counts on an issued invoice)
  int activityType = 0;      // TIPOATT of the document's activity
  int monthShift = 0;        // the causal's MESEINC, -12..12
  QDate documentDate, registrationDate;
};
// The period date is the registration date, except for an issued invoice
// ("2") that is no self-invoice of an activity of type other than 2: then
// the document date. The causal's month shift moves the month across year
// ends in both directions. No period without the date.
VatPeriod VatPeriodOf(const VatPeriodFacts& facts);
// Why the rows land elsewhere than the month of the registration date, for
// the operator ("data documento 30/03/2011; causale: +/- mese competenza
// liquidaz. iva -1"); empty when they land there.
QString VatPeriodReason(const VatPeriodFacts& facts);
// Whether the activity's type can move the document's VAT period: only an
// issued invoice that is no self-invoice, dated otherwise than registered.
bool VatPeriodDependsOnActivity(const VatPeriodFacts& facts);
// The activity's type read into the facts where it can move the period.
Outcome ReadVatPeriodActivity(CompanyContext& company, const QString& activity, VatPeriodFacts* facts);

// Whether the VAT document iddoc exists and belongs to the register; a
// failed read answers false.
bool IsVatDocumentOfRegister(CompanyContext& company, qint64 iddoc, const QString& registerCode);

}  // namespace crv
