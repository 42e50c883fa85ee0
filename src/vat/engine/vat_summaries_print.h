#pragma once
// The lines of the VAT summaries print: per activity the summaries of
// purchases, issued invoices, takings, ventilation, the calculation details
// and the activity's settlement; for the company its settlement, the
// payments and the use of the credit. The settlement run computes the
// period when what it holds is not the period asked; its grids and the
// report lines become fixed-width text lines of up to 132 characters.
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class SettlementReport;
class SettlementRun;

inline const QString kNothingToPrintSummaries = QStringLiteral("Non ci dati da stampare");
inline const QString kAllActivitiesDescription = QStringLiteral("Riepilogo per tutte le attività");

// The form's choice.
struct VatSummariesChoice {
  QString year;             // ANNOREG
  int periodValue = 1;      // MESEREG: 1-12, 13, 14 or quarterly 1-4, 5, 6
  QString activity;         // CODATT; empty for every activity
  QString activityDescription;  // CODATT_DES
  bool OKAUTO = false;      // per-activity summaries only when they hold values
  bool OKACQ = false, OKVEN = false, OKCOR = false, OKCORVEN = false, OKINFO = false, OKLIQATT = false;
  bool OKLIQ = false, OKVERS = false, OKUTICRE = false;

  bool AnyActivitySummary() const { return OKACQ || OKVEN || OKCOR || OKCORVEN || OKLIQATT || OKINFO; }
};

struct VatSummariesLines {
  QStringList lines;
  QString activityTitle;    // the third title line
  bool any = false;         // something to print
  int activitiesPrinted = 0;
  bool computed = false;    // the run computed a period (its owner shows its own again)
  bool definitiveKnown = false;
  QString definitive;       // OKDEF of the last period computed, when definitiveKnown
};

// Builds the lines of the choice; a failed computation is a failure.
Outcome BuildVatSummaries(CompanyContext& company, SettlementRun& run, SettlementReport& report,
                          const VatSummariesChoice& choice, VatSummariesLines* out);

// The VAT documents of a settlement period (stored code, 1-14 or 21-26) as
// they stand, row by row: what the summaries of the period are computed
// from. Read when they are built and again where their pages are stored, a
// difference is a posting, change or deletion made meanwhile.
Outcome ReadPeriodDocuments(CompanyContext& company, const QString& year, int storedCode, QByteArray* read);

// "P R O S P E T T I   I V A", "Periodo: <period>/<year>", the activity line.
QString VatSummariesTitle(const QString& periodText, const QString& year, const QString& activityTitle);

}  // namespace crv
