/*
 * Reads the year's VAT documents of one activity in registration order, sorts their protocol
 * numbers into groups and writes a summary line and the findings for each group. The list must be
 * defined and then started with its title before the analysis, which only appends, so several
 * activities can follow one another in the same list. Nothing is appended until the whole read has
 * succeeded, so a failed query leaves the list as it was.
 */
#include "yearend/engine/numbering_analysis.h"

#include <set>
#include <vector>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/mem_dataset.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

struct Group {
  QString kind, section, series;
  std::vector<qint64> numbers;  // in registration order
};

void AddLine(TMemDataSet& list, const QString& id, const QString& activity, const QString& kind,
             const QString& section, const QString& series, const QString& text) {
  list.Append();
  list.FieldByName(F("ID"))->SetAsString(id);
  list.FieldByName(F("CODATT"))->SetAsString(activity);
  list.FieldByName(F("TIPOREG"))->SetAsString(kind);
  list.FieldByName(F("NRSEZ"))->SetAsString(section);
  list.FieldByName(F("SERIE"))->SetAsString(series);
  list.FieldByName(F("RIGA"))->SetAsString(text);
  list.Post();
}

QString Number(qint64 n) { return QString::number(n); }

// The findings of one group, in the order of its documents.
QStringList Findings(const std::vector<qint64>& numbers) {
  // For 1, 2, 5, 3, 5 the findings are: 4 missing (3 is skipped because it turns up later), 3 out
  // of sequence, 5 out of sequence and 5 double.
  QStringList found;
  if (numbers.empty()) return found;
  // Built from the whole group beforehand, so that a number registered late counts as out of
  // sequence and not as missing.
  const std::set<qint64> held(numbers.begin(), numbers.end());
  std::set<qint64> met{numbers.front()};
  if (numbers.front() != 1) found << F("  * la numerazione non inizia con [ 1 ]");
  qint64 highest = numbers.front();
  for (size_t i = 1; i < numbers.size(); ++i) {
    const qint64 d = numbers[i];
    const qint64 expected = highest + 1;
    if (d > expected) {
      // A gap is reported once, by its first number nobody holds.
      for (qint64 n = expected; n < d; ++n)
        if (!held.count(n)) {
          // Only the start of a gap is named: 1 followed by 5 reports 2, not 3 and 4.
          found << QStringLiteral("  * nr. [ ") + Number(n) + QStringLiteral(" ] mancante");
          break;
        }
    }
    if (d < expected) found << QStringLiteral("  * nr. [ ") + Number(d) + QStringLiteral(" ] numerazione non in sequenza");
    // A repeated number is never above the highest met, so it has already been reported as out of
    // sequence too.
    if (met.count(d)) found << QStringLiteral("  * nr. [ ") + Number(d) + QStringLiteral(" ] doppio");
    met.insert(d);
    // A step back must not lower the mark, or the numbers after it would be judged against the
    // wrong expected one.
    highest = qMax(highest, d);
  }
  return found;
}

}  // namespace

void DefineNumberingList(TMemDataSet& list) {
  if (list.Active()) list.Close();
  TFieldDefs& d = list.FieldDefs();
  d.Clear();
  d.Add(F("ID"), ftString, 1);
  d.Add(F("CODATT"), ftString, 5);
  d.Add(F("TIPOREG"), ftString, 3);
  d.Add(F("NRSEZ"), ftString, 1);
  d.Add(F("SERIE"), ftString, 1);
  d.Add(F("RIGA"), ftString, 60);
  list.Open();
}

void StartNumberingList(TMemDataSet& list, const QString& year) {
  list.EmptyTable();
  AddLine(list, F("*"), QString(), QString(), QString(), QString(), QStringLiteral("Analisi numerazione anno: ") + year);
}

Outcome AnalyseNumbering(CompanyContext& company, const QString& year, const QString& activity, bool severalSeries,
                         TMemDataSet& list, const RunProgress& progress) {
  const int y = year.toInt();
  // The period is the calendar year, not the company's fiscal year.
  const QVariantList params{activity, SqlDate(QDate(y, 1, 1)), SqlDate(QDate(y, 12, 31))};
  {
    // Same filter and parameters as the read below, so the phase total matches the number of
    // steps.
    Prepared count(company.Connection(),
                   QStringLiteral("SELECT count(*) FROM MOVIVA WHERE TIPOREG IN ('1', '2') AND CODATT = ? "
                                  "AND DATREG >= ? AND DATREG <= ?"));
    if (!count.Query(params)) return Outcome::Failure(count.Error());
    progress.Phase(activity, count.Row() ? int(count.Int(0)) : 0);
  }
  Prepared read(company.Connection(),
                QStringLiteral("SELECT TIPOREG, NRSEZ, SERIE, NRPROT FROM MOVIVA WHERE TIPOREG IN ('1', '2') "
                               "AND CODATT = ? AND DATREG >= ? AND DATREG <= ? "
                               "ORDER BY TIPOREG, NRSEZ, DATREG, NRPROT, NRDOC, SERIE, IDDOC"));
  if (!read.Query(params)) return Outcome::Failure(read.Error());
  std::vector<Group> groups;
  for (; read.Row(); read.Next()) {
    const QString kind = read.Text(0), section = read.Text(1);
    QString series = read.Text(2).trimmed();
    if (kind == QLatin1String("1"))
      series = F(".");
    else if (series.isEmpty() && !severalSeries)
      series = F("A");
    // The rows are not sorted by series, so documents of different series interleave by date; the
    // group is searched for instead of started at each change of key.
    auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) {
      return x.kind == kind && x.section == section && x.series == series;
    });
    if (g == groups.end()) g = groups.insert(groups.end(), Group{kind, section, series, {}});
    g->numbers.push_back(read.Int(3));
    progress.Step();
  }
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  const QString quote = F("\"");
  for (const Group& g : groups) {
    // The range over the numbered documents.
    qint64 low = 0, high = 0;
    // Zero stands for "none yet" in low, so numbers of zero or less stay out of the range but
    // still count as documents: 0, 3, 5 gives 3 documents from 3 to 5.
    for (qint64 n : g.numbers)
      if (n > 0) {
        low = low == 0 ? n : qMin(low, n);
        high = qMax(high, n);
      }
    const QString reg = g.kind == QLatin1String("1") ? F("Acq") : F("Ven");
    AddLine(list, QString(), activity, reg, g.section, g.series,
            QStringLiteral("Nr. doc.: ") + Number(qint64(g.numbers.size())) + QStringLiteral(" dal nr. ") +
                Number(low) + QStringLiteral(" al nr. ") + Number(high));
    // The quotation marks serve as ditto marks under the summary line's columns.
    for (const QString& finding : Findings(g.numbers)) AddLine(list, F(">"), quote, quote, quote, quote, finding);
  }
  return Outcome::Success();
}

}  // namespace crv
