#pragma once
// The printable lines of a settlement: the company settlement with the VAT
// of every activity summed by kind (a letter per kind), the VAT detail of
// one activity by its regime, and its L section. The lines go to STPIVA,
// which the settlement window prints or exports and the summaries print
// reads line by line.
#include <QString>

#include "common/currency.h"
#include "data/mem_dataset.h"

namespace crv {

class PeriodTotalsSheet;
class SettlementRun;

// Line kinds of STPIVA (TIPORIGA): an ordinary line, a separator, an empty
// line.
inline const QString kReportLineSeparator = QStringLiteral("S");
inline const QString kReportLineEmpty = QStringLiteral("N");
// The width of a line's text.
inline constexpr int kReportTextWidth = 60;

class SettlementReport {
 public:
  SettlementReport();
  SettlementReport(const SettlementReport&) = delete;
  SettlementReport& operator=(const SettlementReport&) = delete;

  // NRIG (hidden), DES, DEBITI, CREDITI, TIPORIGA (hidden).
  TMemDataSet STPIVA;
  // NRIG, COD (the letter), DES, DEBITI, CREDITI, TIPORIGA; read in COD order.
  TMemDataSet STPIVA_RIEP;

  // "-" a separator, "" an empty line, any other text dotted to the width.
  // With skipZero a line with both amounts zero is left out.
  void AddReportLine(const QString& text, bool skipZero, Currency credit, Currency debit);
  // Adds the amounts to the letter's line (made when missing).
  void AddSummaryLine(const QString& letter, const QString& text, bool skipZero, Currency credit, Currency debit);
  // The computed activity's lines by letter, after its regime.
  void AddActivitySummaryLines(const PeriodTotalsSheet& sheet);

  // Kind 1: the company settlement of the run's period (every letter, its
  // totals, the result and the X lines); kind 2: the VAT detail of the
  // activity on the sheet.
  void BuildSettlementReport(int kind, const SettlementRun& run);
  // The L section of the activity on the sheet.
  void BuildTaxReport(const PeriodTotalsSheet& sheet);

  // Fills STPIVA_RIEP from the run: emptied at the first activity of each
  // period, then every activity's lines are added.
  void Attach(SettlementRun& run);

 private:
  void BuildCompanySettlement(const SettlementRun& run);
  void BuildActivityDetail(const PeriodTotalsSheet& sheet);
};

// The dotted text of a line: text, a space and dots, cut to the width.
QString DottedReportText(const QString& text);

}  // namespace crv
