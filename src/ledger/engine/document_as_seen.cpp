/*
 * Takes a snapshot of a document's two headers and later compares it with the database. Reading
 * builds one row request for MOVIVA and one for GIOCON, fills both, and derives from them the
 * Italian name used in a refusal; a window may then put in the stamp it showed, and the check
 * holds the kept rows against the database before a write. The helpers find values by position, so
 * column order matters throughout.
 */
#include "ledger/engine/document_as_seen.h"

#include "common/dates.h"

namespace crv {

namespace {

// Each header's stamp, then what names the document.
RowAsSeen Header(const QString& table, qint64 iddoc, const QStringList& naming) {
  RowAsSeen row;
  row.table = table;
  row.keyColumns = QStringList{QStringLiteral("IDDOC")};
  row.keyValues = QVariantList{iddoc};
  // VARDAT sits at position 0, where KeepShownHeaderStamp replaces it, so the naming columns start
  // at 1.
  row.columns = QStringList{QStringLiteral("VARDAT")} + naming;
  return row;
}

QString Day(const QVariant& v) { return DateToDMYText(DateFromSql(v)); }

QString NameOf(const RowAsSeen& vat, const RowAsSeen& journal, qint64 iddoc) {
  const QString ref = QStringLiteral(" (rif. %1)").arg(iddoc);
  if (vat.found) {
    // Positions follow the naming list of ReadDocumentAsSeen: 1 TIPOREG, 2 NRPROT, 3 NRDOC, 4
    // DATDOC, 5 DATREG.
    const QString kind = vat.values.value(1).toString().trimmed();
    if (kind == QLatin1String("1"))
      return QStringLiteral("il documento di acquisto prot. %1 del %2").arg(vat.values.value(2).toString().trimmed(),
                                                                            Day(vat.values.value(5))) +
             ref;
    if (kind == QLatin1String("2"))
      return QStringLiteral("la fattura emessa n. %1 del %2").arg(vat.values.value(3).toString().trimmed(),
                                                                  Day(vat.values.value(4))) +
             ref;
    if (kind == QLatin1String("3")) return QStringLiteral("i corrispettivi del %1").arg(Day(vat.values.value(5))) + ref;
    return QStringLiteral("il documento iva del %1").arg(Day(vat.values.value(5))) + ref;
  }
  if (journal.found) return QStringLiteral("la registrazione del %1").arg(Day(journal.values.value(1))) + ref;
  return QStringLiteral("il documento") + ref;
}

}  // namespace

// A failed read leaves iddoc at 0, which CheckDocumentAsSeen lets pass, so the caller must heed
// the Outcome. Finding neither header is no failure.
Outcome ReadDocumentAsSeen(TMAdoConnection& db, qint64 iddoc, DocumentAsSeen* seen) {
  *seen = DocumentAsSeen();
  RowAsSeen vat = Header(QStringLiteral("MOVIVA"), iddoc,
                         {QStringLiteral("TIPOREG"), QStringLiteral("NRPROT"), QStringLiteral("NRDOC"),
                          QStringLiteral("DATDOC"), QStringLiteral("DATREG")});
  RowAsSeen journal = Header(QStringLiteral("GIOCON"), iddoc, {QStringLiteral("DATREG")});
  if (Outcome r = ReadRowAsSeen(db, vat); !r) return r;
  if (Outcome r = ReadRowAsSeen(db, journal); !r) return r;
  seen->iddoc = iddoc;
  seen->name = NameOf(vat, journal, iddoc);
  seen->headers = {vat, journal};
  return Outcome::Success();
}

void KeepShownHeaderStamp(DocumentAsSeen* seen, const QString& table, const QVariant& stamp) {
  for (RowAsSeen& row : seen->headers)
    if (row.found && row.table == table && !row.values.isEmpty()) row.values[0] = stamp;
}

Outcome CheckDocumentAsSeen(TMAdoConnection& db, const DocumentAsSeen& seen) {
  if (!seen.Kept()) return Outcome::Success();
  return CheckRowsAsSeen(db, seen.headers, seen.name);
}

}  // namespace crv
