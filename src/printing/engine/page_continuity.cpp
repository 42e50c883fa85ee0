// Page continuity of the automatic prints and the print-status rows (the
// routines of IAutoStp that read and write FLAGVALUE).
#include "books/company_context.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/tax_payments.h"
#include "printing/engine/print_archive.h"

namespace crv {

// Gives the period whose pages a print follows, or 0 for none: 5 gives 4, while January and the
// first quarter give 0. The annual print follows the last quarter or month 12, depending on
// quarterlyYear.
int IAutoStp::LookBackPeriod(int period, bool quarterlyYear) {
  if (period >= 1 && period <= 12) return period - 1;
  if (period >= kFirstQuarterPeriod && period <= kLastQuarterPeriod)
    return period == kFirstQuarterPeriod ? 0 : period - 1;
  if (period == kAnnualPeriod) return quarterlyYear ? kLastQuarterPeriod : 12;
  return 0;
}

// Only the period changes in the copy, so the search stays within the print's own year.
TRecPageInfo IAutoStp::FindEarlierPages(CompanyContext& company, const TAutoPrint& print, int lookBack) {
  TAutoPrint earlier = print;
  earlier.period = lookBack;
  TRecPageInfo info = ReadPageInfo(company, earlier);
  // January and the first quarter end the walk: a quarter never continues
  // a monthly print.
  while (!info.Found && earlier.period >= 2 && earlier.period != kFirstQuarterPeriod) {
    // With lookBack 4 and a record only for month 2, the walk reads 4, 3 and 2 and stops there;
    // periods without a record are passed over.
    --earlier.period;
    info = ReadPageInfo(company, earlier);
  }
  return info;
}

int IAutoStp::StartPage(CompanyContext& company, const TAutoPrint& print) {
  // The kind of year matters only to the annual print, so it is not looked up for the others.
  const bool quarterly = print.period == kAnnualPeriod && IsQuarterlyVatYear(company, print.year);
  const TRecPageInfo earlier = FindEarlierPages(company, print, LookBackPeriod(print.period, quarterly));
  return earlier.Found ? earlier.LastPage : 0;
}

TRecPageInfo IAutoStp::ReadPageInfo(CompanyContext& company, const TAutoPrint& print) {
  const QString key = GetPrintKey(print);
  if (key.isEmpty()) return {};
  return ParsePageInfo(CompanyFlagString(company, print.year, key, QString()));
}

Outcome IAutoStp::StorePageInfo(CompanyContext& company, const TAutoPrint& print, int startPage, int pages) {
  const QString key = GetPrintKey(print);
  if (key.isEmpty() || print.year.isEmpty()) return Outcome::Success();  // a print without a name records nothing
  // Stays empty when no page was printed and is still stored below, so the page range of an
  // earlier run does not remain.
  QString text;
  if (pages > 0) {
    TRecPageInfo info;
    info.Pages = pages;
    // startPage is the last page already used: 12 with 5 pages gives 13 to 17.
    info.FirstPage = startPage + 1;
    info.LastPage = startPage + pages;
    text = FormatPageInfo(info);
  }
  return SetCompanyFlagString(company, print.year, key, text);
}

QString IAutoStp::PrintStatusName(int kind, int month) {
  const QString code = GetRegisterCode(kind);
  if (code.isEmpty() || month < 1 || month > kAnnualStatusMonth) return {};
  // Month 3 with code ABC gives STP.ABC.03. arg acts on the last piece only, so a % in the code
  // would be left alone.
  return QStringLiteral("STP.") + code + QStringLiteral(".%1").arg(month, 2, 10, QLatin1Char('0'));
}

int IAutoStp::ReadPrintStatus(CompanyContext& company, const QString& year, int kind, int month) {
  const QString name = PrintStatusName(kind, month);
  // An invalid kind or month reads as not produced, whereas MarkPrintProduced returns a failure
  // for it.
  if (name.isEmpty()) return kPrintNotProduced;
  return int(CompanyFlagValue(company, year, name, kPrintNotProduced));
}

Outcome IAutoStp::MarkPrintProduced(CompanyContext& company, const QString& year, int kind, int month) {
  const QString name = PrintStatusName(kind, month);
  if (name.isEmpty()) return Outcome::Failure(QStringLiteral("Stampa o mese non validi"));
  return SetCompanyFlagValue(company, year, name, QString(), kPrintProduced);
}

}  // namespace crv
