/*
 * Carries reclassification codes from one company's SOTTOC into another's, matching sub-accounts
 * by COD. The caller first settles the options with ApplyCopyMode and CopyRefusal;
 * CopyReclassificationCodes then opens the origin, checks its columns, reads it whole and goes
 * through it row by row. For each origin row the destination row is read, Copied merges the two in
 * memory and Differs decides whether an UPDATE is issued. Both companies are read through the same
 * SELECT and RowOf, so the column order in kColumns governs reading, merging and writing alike.
 */
#include "analysis/engine/reclassification_copy.h"

#include <QFileInfo>

#include "data/ado_connection.h"
#include "data/data_control.h"
#include "data/nested_transaction.h"
#include "ledger/engine/reclassification_codes.h"

namespace crv {
namespace {

// The copied columns, as read from either company.
const char* const kColumns[] = {"CODFISC", "RICAFISCIND", "PERCIND", "RICAPLURI", "RICACOMODO",
                                "RICACAPITALE", "RICADARE", "RICAAVERE", "CLASSE"};
// Positions in kColumns, in the same order. They also index CodesRow::text and the update's
// parameters, so a column added or moved in one list must be added or moved in the other, or codes
// end up in the wrong column.
enum { kCodfisc, kRicafiscind, kPercind, kRicapluri, kRicacomodo, kRicacapitale, kRicadare, kRicaavere,
       kClasse, kCount };

// PERCIND is kept as a number beside its text, and the number is the one that is compared and
// written. The text entry at kPercind is filled by RowOf but does not follow a copy.
struct CodesRow {
  QString COD, DES;
  QString text[kCount];
  double PERCIND = 0;
};

// COD and DES come first, so column i of kColumns is result column 2 + i. The callers append their
// own WHERE or ORDER BY.
QString SelectCodes() {
  QString sql = QStringLiteral("SELECT COD, DES");
  for (const char* c : kColumns) sql += QStringLiteral(", ") + QString::fromLatin1(c);
  return sql + QStringLiteral(" FROM SOTTOC");
}

// Null and blank codes both become empty text, so a null on one side and spaces on the other do
// not count as a difference. A null PERCIND becomes 0.
CodesRow RowOf(const QVariantList& r) {
  CodesRow row;
  row.COD = r[0].toString().trimmed();
  row.DES = r[1].toString().trimmed();
  for (int i = 0; i < kCount; ++i) row.text[i] = r[2 + i].isNull() ? QString() : r[2 + i].toString().trimmed();
  row.PERCIND = r[2 + kPercind].toDouble();
  return row;
}

// Compares after conversion to Currency, so that noise in the stored doubles does not cause a
// write.
bool SamePercentage(double a, double b) { return Currency::FromDouble(a) == Currency::FromDouble(b); }

// The destination row after the copy of the checked kinds.
CodesRow Copied(const CodesRow& from, const CodesRow& to, const ReclassificationCopy& copy) {
  // Starts from the destination, so whatever is unchecked or kept stays as it is. Without
  // onlyUnclassified an empty origin code also replaces a filled one.
  CodesRow out = to;
  const bool keepSet = copy.onlyUnclassified;
  if (copy.fiscal && (from.text[kCodfisc] != to.text[kCodfisc] || from.text[kRicafiscind] != to.text[kRicafiscind] ||
                      !SamePercentage(from.PERCIND, to.PERCIND))) {
    // The three fiscal columns are compared together but kept separately, and PERCIND follows
    // RICAFISCIND. With onlyUnclassified, a destination holding CODFISC "A" and no RICAFISCIND
    // keeps "A" and takes the origin's RICAFISCIND and percentage.
    if (!keepSet || to.text[kCodfisc].isEmpty()) out.text[kCodfisc] = from.text[kCodfisc];
    if (!keepSet || to.text[kRicafiscind].isEmpty()) {
      out.text[kRicafiscind] = from.text[kRicafiscind];
      out.PERCIND = from.PERCIND;
    }
  }
  auto single = [&](bool checked, int column) {
    if (!checked || from.text[column] == to.text[column]) return;
    if (!keepSet || to.text[column].isEmpty()) out.text[column] = from.text[column];
  };
  single(copy.multiYear, kRicapluri);
  single(copy.dormant, kRicacomodo);
  single(copy.capital, kRicacapitale);
  single(copy.economic, kClasse);
  // Each side is kept or taken separately, so with onlyUnclassified a row can end up with its own
  // RICADARE and the origin's RICAAVERE.
  if (copy.eu && (from.text[kRicadare] != to.text[kRicadare] || from.text[kRicaavere] != to.text[kRicaavere])) {
    if (!keepSet || to.text[kRicadare].isEmpty()) out.text[kRicadare] = from.text[kRicadare];
    if (!keepSet || to.text[kRicaavere].isEmpty()) out.text[kRicaavere] = from.text[kRicaavere];
  }
  return out;
}

// The text of PERCIND is skipped because the same number may be written in two ways; the numeric
// value is compared last.
bool Differs(const CodesRow& a, const CodesRow& b) {
  for (int i = 0; i < kCount; ++i)
    if (i != kPercind && a.text[i] != b.text[i]) return true;
  return !SamePercentage(a.PERCIND, b.PERCIND);
}

// Closes the origin whatever way the copy ends.
class OriginClosed {
 public:
  explicit OriginClosed(TMAdoConnection& scan) : scan_(scan) {}
  ~OriginClosed() { CloseConnection(scan_); }

 private:
  TMAdoConnection& scan_;
};

// The columns are checked before the SELECT, so an older layout gives its own message instead of
// an SQL error. A database without SOTTOC yields no column names and is refused the same way.
Outcome ReadOrigin(TMAdoConnection& scan, QList<QVariantList>* rows) {
  QList<QVariantList> columns;
  if (!scan.Select(QStringLiteral("SELECT name FROM pragma_table_info('SOTTOC')"), {}, &columns))
    return Outcome::FailureOr(scan.LastError(), QStringLiteral("Archivi ditta origine non aggiornati"));
  QStringList names;
  for (const QVariantList& c : columns) names << c[0].toString().toUpper();
  for (const char* c : kColumns)
    if (!names.contains(QString::fromLatin1(c))) return Outcome::Failure(QStringLiteral("Archivi ditta origine non aggiornati"));
  if (!scan.Select(SelectCodes() + QStringLiteral(" ORDER BY COD"), {}, rows))
    return Outcome::FailureOr(scan.LastError(), QStringLiteral("Errore di lettura dei sottoconti della ditta origine"));
  return Outcome::Success();
}

}  // namespace

// The comparison is case sensitive: "e" counts as another mode and unticks all six.
// sameDescription and onlyUnclassified are left untouched.
void ApplyCopyMode(const QString& mode, ReclassificationCopy* copy) {
  if (mode.isEmpty()) return;
  copy->economic = mode == "E";
  copy->eu = mode == "U";
  copy->dormant = mode == "COM";
  copy->capital = mode == "CAP";
  copy->multiYear = mode == "PLU";
  copy->fiscal = mode == "FIS";
}

// The first refusal that applies is returned, so the order of the tests decides which text
// appears. Codes are compared trimmed: "12 " and "12" are the same company.
QString CopyRefusal(const ReclassificationCopy& copy, bool originInstalled) {
  if (copy.originCode.trimmed().isEmpty()) return QStringLiteral("Indicare la ditta origine");
  const bool originFirm = copy.originKind == 0 || copy.originKind == 1;
  const bool originProfessional = ProfessionalAccounting(copy.originKind);
  if (copy.originKind == 4) return QString::fromUtf8("La ditta origine non è né un'impresa, né un professionista");
  if (originFirm && ProfessionalAccounting(copy.currentKind))
    return QString::fromUtf8("Non è possibile copiare la riclassificazione da una ditta di tipo impresa ad una di tipo "
                             "professionisti");
  if (originProfessional && (copy.currentKind == 0 || copy.currentKind == 1))
    return QString::fromUtf8("Non è possibile copiare la riclassificazione da una ditta di tipo professionisti ad una "
                             "di tipo impresa");
  if (copy.originCode.trimmed() == copy.currentCode.trimmed())
    return QString::fromUtf8("Non è possibile importare dalla stessa ditta");
  if (!originInstalled) return QStringLiteral("Ditta ") + copy.originCode.trimmed() + QStringLiteral(" non installata");
  return QString();
}

Outcome CopyReclassificationCodes(TMAdoConnection& company, TMAdoConnection& scan, const QString& originPath,
                                  const ReclassificationCopy& copy, const RunProgress& progress,
                                  ReclassificationCopyResult* result) {
  *result = ReclassificationCopyResult();
  // Declared before the open, so the return after a failed open also goes through CloseConnection.
  OriginClosed closed(scan);
  OpenDatabaseResult opened;
  OpenDatabaseFile(scan, originPath, true, false, opened);
  result->notices = opened.messages;
  if (opened.Failed || !opened.Connected)
    return Outcome::Failure(opened.messages.isEmpty() ? QStringLiteral("Ditta ") + copy.originCode + " non installata"
                                                      : opened.messages.last());
  // The origin is only read.
  if (!scan.Execute(QStringLiteral("PRAGMA query_only = ON"))) return Outcome::Failure(scan.LastError());
  QList<QVariantList> origin;
  if (Outcome read = ReadOrigin(scan, &origin); !read) return read;

  progress.Phase(QStringLiteral("Copia riclassificazione in corso .."), int(origin.size()));
  // Begun only after the origin has been read in full. The error returns in the loop leave without
  // reaching Commit, which gives up the rows already updated.
  NestedTransaction tx(company);
  if (!tx.Began()) return tx.BeginFailure();
  // One statement serves every row: the nine columns in kColumns order, then COD as the tenth
  // parameter.
  QString update = QStringLiteral("UPDATE SOTTOC SET ");
  for (int i = 0; i < kCount; ++i) update += (i ? ", " : "") + QString::fromLatin1(kColumns[i]) + " = ?";
  update += QStringLiteral(" WHERE COD = ?");
  bool changed = false;
  for (const QVariantList& r : origin) {
    progress.Step();
    const CodesRow from = RowOf(r);
    QList<QVariantList> found;
    if (!company.Select(SelectCodes() + QStringLiteral(" WHERE COD = ?"), {from.COD}, &found))
      return Outcome::FailureOr(company.LastError(), QStringLiteral("Errore di lettura dei sottoconti"));
    // A code the current company lacks is skipped; no sub-account is added.
    if (found.isEmpty()) continue;
    const CodesRow to = RowOf(found.first());
    if (copy.sameDescription && from.DES.compare(to.DES, Qt::CaseInsensitive) != 0) continue;
    const CodesRow written = Copied(from, to, copy);
    // Rows that would stay equal are not written, so changed reports real differences and not mere
    // matches.
    if (!Differs(written, to)) continue;
    QVariantList values;
    for (int i = 0; i < kCount; ++i) values << (i == kPercind ? QVariant(written.PERCIND) : QVariant(written.text[i]));
    values << to.COD;
    if (!company.Execute(update, values))
      return Outcome::FailureOr(company.LastError(), QStringLiteral("Errore di scrittura dei sottoconti"));
    changed = true;
  }
  if (Outcome committed = tx.Commit(); !committed) return committed;
  // Set only after the commit, so a failed run still reports false from the reset at the top.
  result->changed = changed;
  return Outcome::Success();
}

}  // namespace crv
