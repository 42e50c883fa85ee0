#pragma once
// The names every official print is filed under, and the page numbering that
// runs on from one period's print to the next.
//
// The automatic prints (VAT registers, summary register, VAT summaries) write
// <company folder>/REG-<year>/<print key>.PDF, record their pages in the
// FLAGVALUE row named by the print key ("@PAGEINFO;pages;first;last") and
// start numbering after the last page of the nearest earlier period of the
// same print. The register booklet marks what it produced in the print-status
// rows "STP.<code>.<month>", which postings lower again.
#include <QString>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The pages of one print, as recorded in its page-information row.
struct TRecPageInfo {
  bool Found = false;  // the text read was page information
  int Pages = 0;
  int FirstPage = 0;
  int LastPage = 0;
};

// Print kinds.
enum TAutoPrintKind : int {
  kPrintPurchases = 1,
  kPrintSales = 2,
  kPrintTakings = 3,
  kPrintDraftPurchases = 4,
  kPrintDraftSales = 5,
  kPrintDraftTakings = 6,
  kPrintArt39 = 7,
  kPrintVatSummaryRegister = 8,
  kPrintVatSummaries = 9,
  kPrintOpeningStatement = 10,
  kPrintClosingStatement = 11,
  kPrintJournal = 12,
};

// Print periods: 1-12 months, 13-16 quarters, 17 the December advance,
// 18 the year.
constexpr int kFirstQuarterPeriod = 13;
constexpr int kLastQuarterPeriod = 16;
constexpr int kAdvancePeriod = 17;
constexpr int kAnnualPeriod = 18;

// Values of a print-status row. 1 and 4 are read back as they are.
constexpr int kPrintNotProduced = 0;
constexpr int kPrintOutOfDate = 2;
constexpr int kPrintProduced = 3;
// The month part of the status row of an annual print.
constexpr int kAnnualStatusMonth = 13;

// One automatic print: kind, year, period and, for the VAT registers, the
// activity and the register section as extra key parts.
struct TAutoPrint {
  int kind = 0;
  QString year;
  int period = 0;
  QString activity;
  QString section;
};

class IAutoStp {
 public:
  IAutoStp() = delete;

  // Empty for a kind outside 1-12.
  static QString GetRegisterTitle(int kind);
  static QString GetRegisterCode(int kind);
  // "Gennaio" ... "Dicembre", "1° Trim." ... "4° Trim.", "Acconto",
  // "Annuale"; empty outside 1-18.
  static QString GetPeriodName(int period);
  // "01"-"12", "1T"-"4T", "ACC", "ANN"; empty outside 1-18.
  static QString GetPeriodKeyPart(int period);

  // <code>_<period part>[_<first>[_<second>]]; a second part without a first
  // is ignored; empty when the kind or the period has no name.
  static QString GetPrintKey(int kind, int period, const QString& first = {}, const QString& second = {});
  // The key + ".PDF"; empty when the key is.
  static QString GetPdfFileName(int kind, int period, const QString& first = {}, const QString& second = {});
  static QString GetPrintKey(const TAutoPrint& print);
  static QString GetPdfFileName(const TAutoPrint& print);

  // CompanyFolder/REG-<year>, made when missing (returned even when it could
  // not be made: the print that writes there fails).
  static QString GetRegFolder(const QString& year);
  // OperatorConfigFolder/TEMPREG, made when missing.
  static QString GetTempRegFolder();
  // The print's archive file: an existing file of the name in any letter
  // case, else the name in the year's folder. Empty when the print has no
  // name.
  static QString GetArchiveFile(const TAutoPrint& print);

  // "@PAGEINFO;<pages>;<first>;<last>".
  static QString FormatPageInfo(const TRecPageInfo& info);
  // Found only when the first trimmed field is exactly "@PAGEINFO"; a
  // missing or non-numeric number reads 0.
  static TRecPageInfo ParsePageInfo(const QString& text);

  // The period whose print the given one continues: the month or quarter
  // before (0 for January and the first quarter), 12 or 16 for the annual
  // print as the year is settled monthly or quarterly, 0 otherwise.
  static int LookBackPeriod(int period, bool quarterlyYear);
  // The page information of the nearest earlier print, reading back from
  // period lookBack while nothing is found, down to January or the first
  // quarter (a quarter never continues a monthly print).
  static TRecPageInfo FindEarlierPages(CompanyContext& company, const TAutoPrint& print, int lookBack);
  // The last page of the nearest earlier print (0 when there is none): the
  // print numbers its pages from this + 1.
  static int StartPage(CompanyContext& company, const TAutoPrint& print);
  // The stored page information of exactly this print.
  static TRecPageInfo ReadPageInfo(CompanyContext& company, const TAutoPrint& print);
  // Records a run's pages: with pages > 0 the pages startPage + 1 to
  // startPage + pages, with none an empty text (so that the next period
  // looks further back). Joins the caller's transaction.
  static Outcome StorePageInfo(CompanyContext& company, const TAutoPrint& print, int startPage, int pages);

  // "STP.<code>.<mm>", month 13 for the annual print; empty for a kind
  // without a code or a month outside 1-13.
  static QString PrintStatusName(int kind, int month);
  // The stored status, 0 when absent.
  static int ReadPrintStatus(CompanyContext& company, const QString& year, int kind, int month);
  // Status 3, produced into the booklet.
  static Outcome MarkPrintProduced(CompanyContext& company, const QString& year, int kind, int month);
};

}  // namespace crv
