/*
 * Turns a month of takings, typed per day and grid column, into receipts documents. The grid
 * definition is read and checked first, and its causals, rates and accounts then drive the
 * posting. Posting groups each day's non-zero columns into documents, splits every amount into
 * taxable part and VAT, and adds the amounts up per collecting account. The days go through one
 * transaction, and the id of the last document written is kept for the operator's flag. The year
 * and month refusals are separate checks for the caller; of these, posting repeats only the one on
 * the consolidated VAT period.
 */
#include "yearend/engine/takings_month.h"

#include "books/company_context.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "common/run_progress.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/auto_vat_document.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/vat_period_status.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

const QString kSection = QStringLiteral("A");
const QString kReceiptsRegister = QStringLiteral("3");

// A document of one day under one causal, growing column by column.
struct DayDocument {
  QString causal;
  std::vector<int> columns;
};

// The runs of consecutive columns sharing a causal among the day's
// non-zero amounts.
std::vector<DayDocument> DayDocuments(const TakingsGrid& grid, const TakingsDay& day) {
  // Zero columns are skipped before causals are compared, so they do not break a run. With causals
  // X, X, Y, X and all four amounts filled the day gives three documents; with the Y amount at
  // zero it gives one, holding columns 0, 1 and 3.
  std::vector<DayDocument> documents;
  for (int n = 0; n < kTakingsColumns; ++n) {
    if (day.amounts[size_t(n)].IsZero()) continue;
    const QString& causal = grid[size_t(n)].CODCAU;
    if (documents.empty() || documents.back().causal != causal) documents.push_back({causal, {}});
    documents.back().columns.push_back(n);
  }
  return documents;
}

// Builds one document in memory, column by column, and saves it at the end. TOTFATT and the
// collected amounts add up the typed amounts, VAT included, while the VAT lines carry the split.
// Since IVA is the remainder of the split, IMP plus IVA of a column gives back exactly what was
// collected.
Outcome PostDayDocument(CompanyContext& company, const TakingsGrid& grid, const TakingsTarget& target,
                        const TakingsDay& day, const DayDocument& planned, const QString& note, qint64* iddoc) {
  AutoVatDocument d = BeginAutoVatDocument(company, target.activity, kSection, target.centre, day.date,
                                           planned.causal);
  if (!d.causal.found) return Outcome::Failure(QStringLiteral("Causale iva inesistente: ") + planned.causal);
  d.TIPOREG = kReceiptsRegister;
  d.UNIPRO = target.unit;
  d.NOTE = note;
  d.PAGONLINE = 1;
  d.journalDescription = QStringLiteral("CORRISPETTIVI ") + d.DESIVA;
  const QString cash = company.Paracon().CASSA;
  for (int n : planned.columns) {
    const TakingsColumn& column = grid[size_t(n)];
    const Currency amount = day.amounts[size_t(n)];
    const TakingsSplit split = SplitTakings(company, amount, column.rate);
    AddAutoVatLine(company, d, column.CODIVA, QStringLiteral("N"), split.IMP, split.IVA, Currency::FromUnits(100));
    d.TOTFATT += amount;
    const QString account = column.CONTO.isEmpty() ? cash : column.CONTO;
    // Columns collected on the same account share one entry: 100 and 50 both on the cash account
    // become a single 150. An empty CONTO has already been replaced by the cash account, so it
    // also merges with a column naming that account outright.
    auto same = std::find_if(d.collectedOn.begin(), d.collectedOn.end(),
                             [&](const VatDocumentHeader::CollectedAmount& a) { return a.CONTO == account; });
    if (same != d.collectedOn.end())
      same->IMPORTO += amount;
    else
      d.collectedOn.push_back({account, amount});
  }
  // The entry lines are built only now, when all the columns have added their VAT lines and
  // collected amounts to the document.
  if (Outcome built = BuildAutoVatEntryLines(company, d, true); !built) return built;
  VatDocumentSaveResult saved;
  const Outcome posted = PostAutoVatDocument(company, d, &saved);
  *iddoc = saved.IDDOC;
  if (posted) return posted;
  return Outcome::FailureOr(posted.Message(), QStringLiteral("Errore durante la scrittura dei corrispettivi del ") +
                                                  day.date.toString("dd/MM/yyyy"));
}

// A definition that cannot be used: what is wrong in it, and where to set it.
Outcome GridWrong(const QString& what) {
  return Outcome::Failure(FailureKind::Refused, kTakingsGridWrong + QLatin1Char('\r') + what + QLatin1Char('\r') +
                                                    kTakingsGridSetUp);
}

}  // namespace

Outcome LoadTakingsGrid(CompanyContext& company, TakingsGrid* grid) {
  *grid = TakingsGrid();
  TMAdoConnection& db = company.Connection();
  Prepared row(db, QStringLiteral("SELECT CODIVA1, CODIVA2, CODIVA3, CODIVA4, CODIVA5, CODCAU1, CODCAU2, CODCAU3, "
                                  "CODCAU4, CODCAU5, CONTO1, CONTO2, CONTO3, CONTO4, CONTO5 FROM CORDEF "
                                  "WHERE COD = '01'"));
  if (!row.Query({})) return FailureWithReason(kTakingsGridWrong, row.Error());
  if (!row.Row()) {
    if (!row.Error().isEmpty()) return FailureWithReason(kTakingsGridWrong, row.Error());
    return GridWrong(QStringLiteral("La griglia non è impostata"));
  }
  // The SELECT returns five codes, then five causals, then five accounts, so grid column 2 (n = 1)
  // takes fields 1, 6 and 11. Changing the order of the fields in the query means changing these
  // offsets.
  for (int n = 0; n < kTakingsColumns; ++n) {
    TakingsColumn& c = (*grid)[size_t(n)];
    c.CODIVA = row.Text(n).trimmed();
    c.CODCAU = row.Text(kTakingsColumns + n).trimmed();
    c.CONTO = row.Text(2 * kTakingsColumns + n).trimmed();
  }
  // Only the first column has to be complete. The others may stay empty, but what is filled in
  // them is checked below.
  if (!(*grid)[0].Configured()) return GridWrong(QStringLiteral("Mancano codice iva o causale della colonna 1"));
  const QString cash = company.Paracon().CASSA;
  const QString cashDescription = ReadAccountDescription(company, cash).description;
  Prepared vat(db, QStringLiteral("SELECT DESIVA, PERCIVA FROM CODIVA WHERE COD = ?"));
  for (int n = 0; n < kTakingsColumns; ++n) {
    TakingsColumn& c = (*grid)[size_t(n)];
    const QString column = QStringLiteral(" della colonna %1").arg(n + 1);
    if (!c.CODIVA.isEmpty()) {
      // One prepared statement is queried again for each column; a missing row counts as a wrong
      // definition only if the read itself left no error.
      if (!vat.Query({c.CODIVA})) return FailureWithReason(kTakingsGridWrong, vat.Error());
      if (!vat.Row()) {
        if (!vat.Error().isEmpty()) return FailureWithReason(kTakingsGridWrong, vat.Error());
        return GridWrong(QStringLiteral("Codice iva ") + c.CODIVA + column + QStringLiteral(" inesistente"));
      }
      c.vatDescription = vat.Text(0).trimmed();
      c.rate = vat.Double(1);
    }
    if (!c.CODCAU.isEmpty()) {
      TRecCauiva causal;
      // A failed read leaves its reason on the connection, a missing causal none.
      if (!LoadVatCausalOn(db, c.CODCAU, causal) && !db.LastError().isEmpty())
        return FailureWithReason(kTakingsGridWrong, db.LastError());
      if (!causal.found) return GridWrong(QStringLiteral("Causale ") + c.CODCAU + column + QStringLiteral(" inesistente"));
      c.causalDescription = causal.DES.trimmed();
    }
    c.accountDescription =
        c.CONTO.isEmpty() ? cashDescription : ReadAccountDescription(company, c.CONTO).description;
  }
  return Outcome::Success();
}

TakingsSplit SplitTakings(const CompanyContext& company, Currency total, double rate) {
  TakingsSplit s;
  // Only the taxable part is rounded, and the VAT takes the remainder so that the two always add
  // up to the total. At 22 percent 122.00 gives 100.00 and 22.00; 10.00 gives 8.1967, so with two
  // decimals 8.20 and 1.80.
  s.IMP = RoundCompanyAmount(company, total / (1.0 + rate / 100.0));
  s.IVA = total - s.IMP;
  return s;
}

std::vector<QDate> MonthDays(int year, int month) {
  std::vector<QDate> days;
  // Days that do not exist in the month make an invalid QDate and drop out, so February of a
  // common year ends at 28. A month outside 1 to 12 gives an empty list.
  for (int d = 1; d <= 31; ++d)
    if (QDate date(year, month, d); date.isValid()) days.push_back(date);
  return days;
}

QString WeekdayAbbreviation(const QDate& date) {
  static const char* const kDays[] = {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};
  // QDate numbers the days from 1 for Monday to 7 for Sunday, and 0 for an invalid date, hence the
  // check before indexing.
  return date.isValid() ? QString::fromLatin1(kDays[date.dayOfWeek() - 1]) : QString();
}

QString TakingsYearRefusal(CompanyContext& company, const QString& year) {
  const TRecParacon& p = company.Paracon();
  const QString y = year.trimmed();
  // An empty year passes here; it is the month's check that refuses it.
  if (y.isEmpty()) return QString();
  if (y.toInt() < p.ANNOFISCALE) return QStringLiteral("Anno inferiore all'esercizio fiscale corrente ...");
  if (y.toInt() == p.ANNOFISCALE && p.OKSAVEFISC)
    return QStringLiteral("E' stato già effettuato il salvataggio dati fiscale");
  // A company still keeping its accounts in lire.
  if (y > QLatin1String("2001") && p.MONETABASE != QLatin1String("Euro"))
    return QStringLiteral("Attivare esercizio in Euro");
  return QString();
}

QString TakingsMonthRefusal(CompanyContext& company, const QString& year, int month) {
  if (year.trimmed().isEmpty()) return QStringLiteral("Indicare l'anno di esercizio fiscale");
  const std::vector<QDate> days = MonthDays(year.trimmed().toInt(), month);
  // Without this return an invalid month would reach back() on an empty vector.
  if (days.empty()) return QString();
  // The period is tested by the last day of the month.
  if (IsVatPeriodConsolidated(company, days.back())) return QStringLiteral("Periodo iva già consolidato");
  return QString();
}

Currency TakingsDay::Total() const {
  Currency total;
  for (Currency a : amounts) total += a;
  return total;
}

Outcome PostTakingsMonth(CompanyContext& company, const TakingsGrid& grid, const TakingsTarget& target,
                         const std::vector<TakingsDay>& days, const RunProgress* progress, int* documents) {
  if (documents) *documents = 0;
  // The month of the first day stands for the whole list, so the caller must pass days of a single
  // month.
  if (!days.empty() && IsVatPeriodConsolidated(company, MonthDays(days.front().date.year(),
                                                                  days.front().date.month()).back()))
    return Outcome::Failure(QStringLiteral("Periodo iva già consolidato"));
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (progress) progress->Phase(QStringLiteral("Generazione scritture ..."), int(days.size()));
  qint64 last = 0;
  int written = 0;
  for (const TakingsDay& day : days) {
    QString note = day.note;
    for (const DayDocument& planned : DayDocuments(grid, day)) {
      qint64 iddoc = 0;
      // Leaving before Commit is what drops the documents of earlier days along with the failed
      // one. *documents is still 0 then, as it is set only after the commit.
      if (Outcome r = PostDayDocument(company, grid, target, day, planned, note, &iddoc); !r) return r;
      // The note is cleared only after a document was written, so the later ones of the same day
      // go without it.
      note.clear();
      last = iddoc;
      ++written;
    }
    // Days without takings step too, because the phase was sized by the number of days and not of
    // documents.
    if (progress) progress->Step();
  }
  // A month with no amounts writes no document and leaves the flag alone. The flag is set inside
  // the transaction, so it cannot name a document that was rolled back.
  if (last > 0) {
    const QString year = QString::number(days.back().date.year());
    if (Outcome r = SetCompanyFlagValue(company, year, QStringLiteral("LAST.IDDOC.IVA.") + company.OperatorCode(),
                                        QString(), double(last));
        !r)
      return r;
  }
  if (Outcome r = tx.Commit(); !r) return r;
  if (documents) *documents = written;
  return Outcome::Success();
}

}  // namespace crv
