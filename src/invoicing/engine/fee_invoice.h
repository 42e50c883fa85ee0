#pragma once
// A fee invoice (PARCFAT with its PARCFATRIG rows) as the fee-invoice
// window and the automatic issue handle it: the parameters it is billed
// by, the proposals of a new invoice and of a client, the row totals and
// figures, the number proposal and the date checks.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"
#include "invoicing/engine/fee_client_address.h"
#include "invoicing/engine/fee_computation.h"

namespace crv {

class CompanyContext;

// What fee billing reads besides the invoice: the fee-billing parameters
// (PARCPAR "01"), the rate of the fee VAT code, the company's withholding
// code with its rates and the company's CPA rate.
struct FeeBillingSetup {
  WithholdingBase OKRIT = WithholdingBase::None;
  bool OKCASSA = false;
  QString CODCAUPAG, CODCAUCRE, CODIVAONO, CODIVARIMB, CODATT, NRSEZ, SERIE, MODPROF, MODPARC;
  double feeVatRate = 0;        // PERCIVA of CODIVAONO
  QString CODRIT;               // the company's withholding code (PARACON)
  bool withholdingCodeFound = false;  // CODRIT names a row of the withholding codes
  double withholdingRate = 0;   // its PERCRIT
  double taxableShare = 100;    // its PERCIMP
  QString withholdingAccount;   // its RITSUB, where the withholding suffered goes
  double cpaRate = 0;           // PARACON PERCCPA
  int decimals = 2;
  bool accountsInEuro = true;

  FeeBillingRules Rules() const;
};

Outcome LoadFeeBillingSetup(CompanyContext& company, FeeBillingSetup* setup);

// What the fee window tells the operator when it opens: the company
// settings a new invoice's proposals come from that are empty, each named
// with the window and the field where it is set (a missing withholding
// code proposes 0 % withholding, a missing CPA rate 0 % CPA).
QStringList FeeSetupNotices(const FeeBillingSetup& setup);

struct FeeInvoiceRow {
  int NRRIG = 0;  // the memo-card item the row came from; 0 for a row typed here
  QString CODTAR, DES;
  Currency IMPORTO;
  QString OKMEM;  // "X": the memo-card item stays after billing
};

struct FeeInvoice {
  bool proForma = false;  // PROFORMA "1"; "2" a final invoice
  qint64 IDDOC = 0;       // 0 until the first save
  QString CODCLI, ANNO, SERIE;
  int NRDOC = 0;
  QDate DATDOC;
  bool PAGATA = false;
  FeeInvoiceFigures figures;
  QList<FeeInvoiceRow> rows;
  // The client's address as typed on the invoice; an empty field keeps
  // what the client has (the automatic issue types none).
  FeeClientAddress address;

  QString ProformaCode() const { return proForma ? QStringLiteral("1") : QStringLiteral("2"); }
};

// The settings the save of a final invoice needs, checked before anything
// is written: the fee-billing parameters it is posted with (causals, VAT
// codes, activity and section), and for an invoice with withholding the
// company's withholding code and its account. Each refusal names the
// setting and the window where it is made.
Outcome CheckFeePostingSettings(CompanyContext& company, const FeeBillingSetup& setup, const FeeInvoice& invoice);

// A new invoice: the withholding and CPA switches and rates of the
// parameters, the year and date of today.
void NewFeeInvoiceDefaults(const FeeBillingSetup& setup, const QDate& today, FeeInvoice& invoice);

// The client's withholding switch: its memo card's when it has one, else
// the default of a new invoice.
Outcome ClientWithholding(CompanyContext& company, const FeeBillingSetup& setup, const QString& client,
                          bool* apply);
// A change of client: the withholding switch and, unless converting a
// pro-forma, the rows from the client's memo card (none for no client);
// then the totals.
Outcome ApplyFeeInvoiceClient(CompanyContext& company, const FeeBillingSetup& setup, const QString& client,
                              bool converting, FeeInvoice& invoice);

// A pro-forma keeps no memo-card numbers on its rows. Its rows turned into
// a final invoice take back the number and mark of the client's card item
// each was made from (same code, description and amount; each item once),
// so that the final invoice's save takes the billed one-off items off the
// card as an invoice made from the card does, and the next issue does not
// bill them again. Rows matching no item carry no number.
Outcome FindProformaRowsOnMemoCard(CompanyContext& company, const QString& client, QList<FeeInvoiceRow>& rows);

// ONORARI and RIMBORSI from the rows by their tariff kind, then the
// figures.
Outcome ComputeFeeInvoiceTotals(CompanyContext& company, const FeeBillingSetup& setup, FeeInvoice& invoice);

// Reads the invoice and its rows; a missing row is a failure.
Outcome ReadFeeInvoice(CompanyContext& company, bool proForma, qint64 iddoc, FeeInvoice* invoice);
// An invoice saved without its switches gets them back: withholding as on
// a client change when it has one, CPA as a new invoice when it has one.
Outcome RepairFeeInvoiceFlags(CompanyContext& company, const FeeBillingSetup& setup, FeeInvoice& invoice);

// The next number of the fee-billing section's sales register in the year.
int NextFeeInvoiceNumber(CompanyContext& company, const FeeBillingSetup& setup, int year);

// A date checked for a fee invoice: a refusal, else the warnings that
// accept it.
struct FeeDateCheck {
  QString refusal;
  QStringList warnings;
};
// year: the invoice's ANNO, 0 where it is not checked (automatic issue).
FeeDateCheck CheckFeeInvoiceDate(CompanyContext& company, const FeeBillingSetup& setup, const QDate& date,
                                 int year);
// A year below the fiscal year is refused.
QString CheckFeeInvoiceYear(CompanyContext& company, int year);

}  // namespace crv
