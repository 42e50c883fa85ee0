// What the import's written rows move in the books: the balances, by
// relative updates added up per account; the periods whose prints and
// calculations they reach; a sales number the register already gives.
#include "books/company_context.h"
#include "common/dates.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "exchange/engine/import_run.h"

namespace crv {

Outcome ImportRun::AddToBalances(const TMovconRow& line) {
  // A line before the year (or a company without parameters) goes
  // through the posting's own rule at once.
  if (!company.Paracon().found || !line.DATREG.isValid() || line.DATREG < company.YearStart())
    return MOVCONAfterPost(company, line);
  const QString centre = line.CODCENTRO.trimmed();
  const QString key = line.KEYCONTO + QChar(0x1f) + centre + QChar(0x1f) + line.MESE + QChar(0x1f) +
                      QChar(line.OKFISC ? 'F' : '-') + QChar(line.OKINI ? 'I' : '-');
  auto it = balanceMoves.find(key);
  if (it == balanceMoves.end()) {
    TMovconRow sum;
    sum.DATREG = line.DATREG;
    sum.MESE = line.MESE;
    sum.CODCENTRO = centre;
    sum.KEYCONTO = line.KEYCONTO;
    sum.OKFISC = line.OKFISC;
    sum.OKINI = line.OKINI;
    it = balanceMoves.insert(key, sum);
  }
  it->DARE += line.DARE;
  it->AVERE += line.AVERE;
  return Outcome::Success();
}

Outcome ImportRun::ApplyBalanceMoves() {
  // In the keys' order: a refusal (a balance past its limit) then names
  // the same account on every run.
  QStringList keys = balanceMoves.keys();
  keys.sort();
  for (const QString& key : std::as_const(keys))
    if (Outcome r = MOVCONAfterPost(company, balanceMoves.value(key)); !r) return r;
  balanceMoves.clear();
  return Outcome::Success();
}

// The periods of a written VAT line (its document's register and
// registration month, read once per document) and journal line.
void ImportRun::NoteWrittenPeriod(const TransferRow& row) {
  if (row.table == QLatin1String("RIGIVA")) {
    const qint64 id = row.Value(QStringLiteral("IDDOC")).toLongLong();
    if (id != headerRead) {
      headerRead = id;
      headerRegister.clear();
      headerYear.clear();
      headerMonth = 0;
      Prepared read(Db(), QStringLiteral("SELECT TIPOREG, DATREG FROM MOVIVA WHERE IDDOC = ?"));
      if (read.Query({id}) && read.Row()) {
        const QDate date = DateFromSql(read.Value(1));
        headerRegister = read.Text(0).trimmed();
        if (date.isValid()) {
          headerYear = YearStr(date);
          headerMonth = date.month();
        }
      }
    }
    if (!headerRegister.isEmpty() && !headerYear.isEmpty())
      written.VatRegister(headerRegister, headerYear, headerMonth);
    const QString vatYear = row.Text(QStringLiteral("ANNO"));
    written.VatCalculation(vatYear, row.Text(QStringLiteral("MESE")).toInt());
  } else if (row.table == QLatin1String("MOVCON")) {
    const QString year = row.Text(QStringLiteral("ANNO"));
    if (!year.isEmpty()) {
      written.FiscalSaves(year);
      written.Journal(year, DateFromSql(row.Value(QStringLiteral("DATREG"))).month());
    }
  }
}

// Lowers the register prints, raises the VAT calculations and lowers the
// journal prints from the earliest period written, as posting the
// documents one by one would have done.
Outcome ImportRun::InvalidateWrittenPeriods() {
  if (Outcome r = ApplyPeriodMarks(company, written); !r)
    return FailureWithReason(QStringLiteral("FLAGVALUE"), r);
  return Outcome::Success();
}

// A sales invoice written whose number (its protocol in the section and
// year) the sales register already gives another document: told, in the
// words the sales window refuses it with.
Outcome ImportRun::TellRepeatedSalesNumber(qint64 dest) {
  Prepared find(Db(), QStringLiteral("SELECT w.NRPROT, w.DATDOC, o.IDDOC, o.DATDOC, o.CODCLI FROM MOVIVA AS w JOIN "
                                     "MOVIVA AS o ON o.CODATT = w.CODATT AND o.TIPOREG = w.TIPOREG AND o.NRSEZ = "
                                     "w.NRSEZ AND o.ANNO = w.ANNO AND o.NRPROT = w.NRPROT AND o.IDDOC <> w.IDDOC "
                                     "WHERE w.IDDOC = ? AND w.TIPOREG = '2' AND COALESCE(w.NRPROT, 0) <> 0 LIMIT 1"));
  if (!find.Query({dest})) return FailureWithReason(QStringLiteral("MOVIVA"), find.Error());
  if (find.Row())
    report->notes << QStringLiteral("Fattura di vendita n. %1 del %2 (rif. %3) importata: nr. doc. già assegnato alla "
                                    "fattura del %4 (cliente %5, rif. %6)")
                         .arg(find.Int(0))
                         .arg(DateToDMYText(DateFromSql(find.Value(1))))
                         .arg(dest)
                         .arg(DateToDMYText(DateFromSql(find.Value(3))), find.Text(4).trimmed())
                         .arg(find.Int(2));
  if (!find.Error().isEmpty()) return FailureWithReason(QStringLiteral("MOVIVA"), find.Error());
  return Outcome::Success();
}

}  // namespace crv
