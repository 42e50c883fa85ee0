/*
 * Stores and reloads the Intrastat lines of a document with one set of routines for purchases and
 * sales: an IntraTable names the table and its counterpart column, and the public functions choose
 * which one. The header is not stored apart; it is repeated on each row when writing and taken
 * back from the first row when loading. Writing replaces all the document's rows and flags the
 * month in one nested transaction. Loading does not open the line set, so DefineIntraLineSet comes
 * first.
 */
#include "ledger/engine/intrastat_rows.h"

#include <exception>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/dataset.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/posting_records.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_edit.h"

namespace crv {
namespace {

// The order matters: LoadRows takes columns 0 to 5 of its SELECT by these positions, and WriteRows
// binds them in this order after its first six values.
const char* const kLineColumns[] = {"TOT", "TOTVAL", "NOMENC", "MASSA", "UNIT", "VALSTAT"};

struct IntraTable {
  const char* table;
  const char* counterpart;  // CODFOR or CODCLI
};
const IntraTable kPurchases{"INTRAACQ", "CODFOR"};
const IntraTable kSales{"INTRAVEN", "CODCLI"};

// An invalid date becomes a null variant, so the column is written as NULL.
QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

Outcome DeleteRows(CompanyContext& company, const IntraTable& t, qint64 iddoc) {
  Prepared remove(company.Connection(),
                  QStringLiteral("DELETE FROM %1 WHERE IDDOC = ?").arg(QLatin1String(t.table)));
  if (!remove.Execute({iddoc})) return Outcome::Failure(remove.Error());
  return Outcome::Success();
}

// Deletes the stored rows, inserts one for each line, then sets the month's flag. A failure on the
// way returns before Commit, so the former rows remain. An empty line set still clears the rows
// and sets the flag.
Outcome WriteRows(CompanyContext& company, const IntraTable& t, qint64 iddoc, const TRecIntra& h, TDataSet& lines) {
  if (iddoc == 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = DeleteRows(company, t, iddoc); !r) return r;
  const QString year = YearStr(h.DATREG);
  // Two digits: a DATREG in March gives 03, which goes into MESE and ends the flag name,
  // INTRA.TRASF.03.
  const QString month = QStringLiteral("%1").arg(h.DATREG.month(), 2, 10, QChar('0'));
  const QString now = SqlDateTime(company.Now());
  // Each row binds 29 values: 6 for key, counterpart and period, 6 from the line, 12 from the
  // header and 5 stamps. The last three columns are literals. A new column has to be added to the
  // column list, the marks and the values alike.
  Prepared insert(company.Connection(),
                  QStringLiteral("INSERT INTO %1 (IDDOC, IDRIG, %2, DATREG, ANNO, MESE, TOT, TOTVAL, NOMENC, MASSA, "
                                 "UNIT, VALSTAT, NAT, COD, TRASP, PROV, ORIG, DEST, OKSERVIZI, NRFATT, DATFATT, ME, MI, "
                                 "PP, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES (?, ?, "
                                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, "
                                 "0, '')")
                      .arg(QLatin1String(t.table), QLatin1String(t.counterpart)));
  try {
    int idrig = 0;
    lines.First();
    while (!lines.Eof()) {
      QVariantList values{iddoc, ++idrig, h.CODANA, DateOrNull(h.DATREG), year, month};
      for (const char* name : kLineColumns) {
        TField* f = lines.FindField(QLatin1String(name));
        // A column the set lacks and a null one are both written as NULL, not as zero.
        values << (f && !f->IsNull() ? f->Value() : QVariant());
      }
      values << h.NAT << h.COD << h.TRASP << h.PROV << h.ORIG << h.DEST << h.OKSERVIZI << h.NRFATT
             << DateOrNull(h.DATFATT) << h.ME << h.MI << h.PP << company.OperatorCode() << now
             << company.OperatorCode() << now << now;
      if (!insert.Execute(values)) return Outcome::Failure(insert.Error());
      lines.Next();
    }
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  // Set before Commit, so a flag that cannot be written undoes the rows too.
  if (Outcome r = SetCompanyFlagBool(company, year, QStringLiteral("INTRA.TRASF.") + month, true); !r) return r;
  return tx.Commit();
}

// A document without rows is a success that leaves an empty header and an empty set. After a
// failure the set may hold the rows read so far.
Outcome LoadRows(CompanyContext& company, const IntraTable& t, qint64 iddoc, TRecIntra& h, TCustomMemDataSet& lines) {
  h = TRecIntra();
  try {
    lines.EmptyTable();
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT TOT, TOTVAL, NOMENC, MASSA, UNIT, VALSTAT, %2, DATREG, NAT, COD, TRASP, "
                                 "PROV, ORIG, DEST, OKSERVIZI, NRFATT, DATFATT, ME, MI, PP FROM %1 WHERE IDDOC = ? "
                                 "ORDER BY IDRIG")
                      .arg(QLatin1String(t.table), QLatin1String(t.counterpart)));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    bool first = true;
    for (bool row = read.Row(); row; row = read.Next()) {
      lines.Append();
      for (int c = 0; c < 6; ++c)
        if (TField* f = lines.FindField(QLatin1String(kLineColumns[c])))
          f->SetValue(read.IsNull(c) ? QVariant() : read.Value(c));
      lines.Post();
      // Indexes 6 to 19 follow the six line columns of the SELECT; 6 is CODFOR or CODCLI, and
      // either one goes into CODANA.
      if (first) {
        h.CODANA = read.Text(6);
        h.DATREG = read.Value(7).toDate();
        h.NAT = read.Text(8);
        h.COD = read.Text(9);
        h.TRASP = read.Text(10);
        h.PROV = read.Text(11);
        h.ORIG = read.Text(12);
        h.DEST = read.Text(13);
        h.OKSERVIZI = read.Text(14);
        h.NRFATT = read.Text(15);
        h.DATFATT = read.Value(16).toDate();
        h.ME = read.Text(17);
        h.MI = read.Text(18);
        h.PP = read.Text(19);
        first = false;
      }
    }
    if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
    lines.First();
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return Outcome::Success();
}

}  // namespace

void DefineIntraLineSet(TCustomMemDataSet& lines) {
  if (lines.Active()) lines.Close();
  TFieldDefs& d = lines.FieldDefs();
  // Without this, a second call on the same set would add the fields again.
  d.Clear();
  d.Add("TOT", ftFloat);
  d.Add("TOTVAL", ftFloat);
  d.Add("NOMENC", ftString, 8);
  d.Add("MASSA", ftFloat);
  d.Add("UNIT", ftFloat);
  d.Add("VALSTAT", ftFloat);
  lines.Open();
}

// Company and IDDOC both come from the edit, so the rows go under the document being edited; the
// load functions take the two as plain arguments.
Outcome WriteIntraAcqRows(DocumentEdit& edit, const TRecIntra& header, TDataSet& lines) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  return WriteRows(company, kPurchases, iddoc, header, lines);
}
Outcome WriteIntraVenRows(DocumentEdit& edit, const TRecIntra& header, TDataSet& lines) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  return WriteRows(company, kSales, iddoc, header, lines);
}
Outcome LoadIntraAcqLines(CompanyContext& company, qint64 iddoc, TRecIntra& header, TCustomMemDataSet& lines) {
  return LoadRows(company, kPurchases, iddoc, header, lines);
}
Outcome LoadIntraVenLines(CompanyContext& company, qint64 iddoc, TRecIntra& header, TCustomMemDataSet& lines) {
  return LoadRows(company, kSales, iddoc, header, lines);
}
Outcome DeleteIntraAcqRows(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  return DeleteRows(company, kPurchases, iddoc);
}
Outcome DeleteIntraVenRows(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  return DeleteRows(company, kSales, iddoc);
}

}  // namespace crv
