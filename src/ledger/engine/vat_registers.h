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

// The VAT period (year and month) a document falls in.
struct VatPeriod {
  int year = 0;
  int month = 0;
  QString ANNO() const;  // four digits
  QString MESE() const;  // two digits
};
// The period date is the registration date, except for an issued invoice
// ("2") that is no self-invoice of an activity of type other than 2: then
// the document date. The causal's month shift (MESEINC, -12..12) moves the
// month across year ends in both directions.
VatPeriod VatPeriodOfDocument(const QString& registerCode, bool selfInvoice, int activityType, int monthShift,
                              const QDate& documentDate, const QDate& registrationDate);
// Whether the activity's type can move the document's VAT period: only an
// issued invoice that is no self-invoice, dated otherwise than registered.
bool VatPeriodDependsOnActivity(const QString& registerCode, bool selfInvoice, const QDate& documentDate,
                                const QDate& registrationDate);

// Whether the VAT document iddoc exists and belongs to the register; a
// failed read answers false.
bool IsVatDocumentOfRegister(CompanyContext& company, qint64 iddoc, const QString& registerCode);

}  // namespace crv
