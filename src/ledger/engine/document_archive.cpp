/*
 * Records a document's PDF in ARCDOC, keeps its warehouse lines in RIGMAG and counts the pages
 * used in shared register books. Archiving reads MOVIVA, writes the row and the marks through
 * WriteArcDoc, then copies the file before committing, so a failed copy leaves the row
 * uncommitted. Warehouse lines travel between an in-memory set and the table:
 * DefineWarehouseLineSet gives the set its fields, and saving replaces the document's rows as a
 * group. The writers that take several steps nest a transaction and return false before Commit on
 * failure.
 */
#include "ledger/engine/document_archive.h"

#include <QDir>
#include <QFile>

#include <exception>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/dataset.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "data/prepared_statements.h"
#include "data/table_schema.h"
#include "platform/closed_files.h"

namespace crv {


namespace {

// The order of both lists is a contract with the SQL: WriteRigmagRows binds its values and
// LoadRigmagLines reads its columns by walking them, texts first. A name added, removed or moved
// here must change in the INSERT and the SELECT alike, or values land in the wrong columns.
const char* const kTextColumns[] = {"CODART", "DES", "UM", "CODIVA"};
const char* const kNumberColumns[] = {"OKGIAINI", "OKIVATO", "PREZZO", "QTA",    "SCONTO", "SCONTATO",
                                      "TOTALE",   "QTACAR",  "QTASCA", "VALMAG", "VALTOT"};

QString ArchivePath(const QString& folder, const QString& fileName) {
  return QDir::toNativeSeparators(QDir(folder).filePath(fileName + QStringLiteral(".PDF")));
}

QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// The warehouse rows keep their texts followed by a blank, where the column
// has room for it: a stored text is never longer than its column.
QString Padded(const QString& text, const TableInfo& table, const char* column) {
  // An unknown column gives width 0 and so gets the blank as well. With a width of 2, "A" becomes
  // "A " while "KG" fills the column and stays as it is.
  const int at = table.ColumnIndex(QLatin1String(column));
  const int width = at < 0 ? 0 : table.columns[size_t(at)].width;
  return width > 0 && text.size() >= width ? text : text + QLatin1Char(' ');
}

// A field the set lacks and a null field both give an invalid QVariant, which is bound as NULL.
QVariant FieldValue(TDataSet& set, const char* name) {
  TField* f = set.FindField(QLatin1String(name));
  return f && !f->IsNull() ? f->Value() : QVariant();
}

}  // namespace

int ArchiveDocumentKind(int documentType, int documentKind) {
  if (documentKind == 1 && documentType >= 0 && documentType <= 2) return documentType + 1;
  if (documentKind == 2 && (documentType == 0 || documentType == 1)) return documentType + 6;
  if (documentKind == 3 && documentType == 0) return 9;
  return 0;
}

QString ArchiveFileName(qint64 iddoc) {
  // Ten zeros go in front and the last ten characters are kept: 1234 becomes 00000000001234, then
  // 0000001234. ArchivePath adds the extension.
  return QStringLiteral("DOC-") + (QStringLiteral("0000000000") + QString::number(iddoc)).right(10);
}

// Past the zero check, archived is reset and filled before anything is written, so after a false
// return it can hold data that was never stored; only a true result makes it valid.
bool ArchiveDocumentPdf(CompanyContext& company, const QString& folder, qint64 iddoc, int kind,
                        const QString& description, const QString& source, TRecArcDoc& archived) {
  if (iddoc == 0) return false;
  archived = TRecArcDoc();
  archived.IDDOC = iddoc;
  archived.TIPOARCDOC = kind;
  archived.DES = description;
  archived.FILENAME = ArchiveFileName(iddoc);
  archived.path = ArchivePath(folder, archived.FILENAME);
  bool found = false;
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT CODANA, TIPOREG, NRDOC, SERIE, DATDOC, DATREG, NRPROT, NRSEZ, CODATT, ANNO "
                                 "FROM MOVIVA WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return false;
    if ((found = read.Row())) {
      archived.KEYANA = read.Text(0);
      // Register 1 or 2 overrides the caller's kind; a MOVIVA row of another TIPOREG keeps the
      // kind passed in. The caller's description is kept in either case.
      if (read.Text(1) == QLatin1String("1")) archived.TIPOARCDOC = 7;
      if (read.Text(1) == QLatin1String("2")) archived.TIPOARCDOC = 2;
      archived.NRDOC = read.Text(2).toLongLong();
      archived.SERIE = read.Text(3);
      archived.DATDOC = read.Value(4).toDate();
      archived.DATREG = read.Value(5).toDate();
      archived.NRPROT = read.Int(6);
      archived.NRSEZ = read.Text(7);
      archived.CODATT = read.Text(8);
      archived.ANNO = read.Text(9);
    }
  }
  // Without a MOVIVA row nothing else describes the document, so both a kind and a text are
  // required; with one, kind 0 and an empty description are accepted.
  if (!found && (kind == 0 || description.isEmpty())) return false;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return false;
  if (!WriteArcDoc(company, folder, iddoc, archived)) return false;
  if (!source.isEmpty()) {
    // A document whose row says archived must have its file.
    if (QFile::exists(archived.path) && !QFile::remove(archived.path)) return false;
    // QFile::copy refuses an existing target, hence the removal before it. The copy is done ahead
    // of Commit so that its failure returns with the row uncommitted.
    if (!QFile::copy(source, archived.path)) return false;
    ShareWithGroup(archived.path);  // the copy has the source's rights
  }
  return bool(tx.Commit());
}

bool WriteArcDoc(CompanyContext& company, const QString& folder, qint64 iddoc, TRecArcDoc& r) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return false;
  r.path = ArchivePath(folder, r.FILENAME);
  const QString now = SqlDateTime(company.Now());
  // On an existing row the update leaves NEWOP, NEWDATA, FLAGTRASF, STATMODE and STATOP as stored;
  // the rest is overwritten, including with empty values from r.
  Prepared upsert(company.Connection(),
                  QStringLiteral("INSERT INTO ARCDOC (IDDOC, KEYANA, TIPOARCDOC, DES, NRDOC, SERIE, DATDOC, DATREG, "
                                 "NRPROT, NRSEZ, CODATT, ANNO, FILENAME, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, "
                                 "FLAGTRASF, STATMODE, STATOP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?, 1, 0, '') ON CONFLICT (IDDOC) DO UPDATE SET KEYANA = excluded.KEYANA, "
                                 "TIPOARCDOC = excluded.TIPOARCDOC, DES = excluded.DES, NRDOC = excluded.NRDOC, "
                                 "SERIE = excluded.SERIE, DATDOC = excluded.DATDOC, DATREG = excluded.DATREG, "
                                 "NRPROT = excluded.NRPROT, NRSEZ = excluded.NRSEZ, CODATT = excluded.CODATT, "
                                 "ANNO = excluded.ANNO, FILENAME = excluded.FILENAME, VAROP = excluded.VAROP, "
                                 "VARDAT = excluded.VARDAT, VARWEB = excluded.VARWEB"));
  if (!upsert.Execute({iddoc, r.KEYANA, r.TIPOARCDOC, r.DES, r.NRDOC, r.SERIE, DateOrNull(r.DATDOC),
                       DateOrNull(r.DATREG), r.NRPROT, r.NRSEZ, r.CODATT, r.ANNO, r.FILENAME, company.OperatorCode(),
                       now, company.OperatorCode(), now, now}))
    return false;
  // The IDDOC may be in one table, both or neither; an UPDATE that matches no row changes nothing.
  for (const char* table : {"MOVIVA", "TMAG"}) {
    Prepared mark(company.Connection(),
                  QStringLiteral("UPDATE %1 SET OKARCDOC = 'X' WHERE IDDOC = ?").arg(QLatin1String(table)));
    if (!mark.Execute({iddoc})) return false;
  }
  return bool(tx.Commit());
}

void DefineWarehouseLineSet(TCustomMemDataSet& lines) {
  if (lines.Active()) lines.Close();
  TFieldDefs& d = lines.FieldDefs();
  d.Clear();
  d.Add("OKGIAINI", ftInteger);
  d.Add("CODART", ftString, 20);
  d.Add("DES", ftString, 40);
  d.Add("OKIVATO", ftInteger);
  d.Add("PREZZO", ftFloat);
  d.Add("UM", ftString, 2);
  d.Add("QTA", ftFloat);
  d.Add("CODIVA", ftString, 2);
  for (const char* name : {"SCONTO", "SCONTATO", "TOTALE", "QTACAR", "QTASCA", "VALMAG", "VALTOT"})
    d.Add(QLatin1String(name), ftFloat);
  lines.Open();
}

bool WriteRigmagRows(CompanyContext& company, TDataSet& header, TDataSet& lines) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return false;
  try {
    const qint64 iddoc = EnsureIddoc(company, header);
    if (iddoc == 0) return false;
    const QDate date = header.FieldByName(QStringLiteral("DATREG"))->AsDate();
    TField* counterpart = header.FindField(QStringLiteral("CODANA"));
    const QString codana = counterpart ? counterpart->AsString() : QString();
    // Old rows go first, so IDRIG can restart at 1 without meeting them; an empty line set
    // therefore leaves the document with no warehouse rows.
    if (!DeleteRigmagRows(company, iddoc)) return false;
    TableInfo rigmag;
    if (!ReadTableInfo(company.Connection(), QStringLiteral("RIGMAG"), &rigmag)) return false;
    Prepared insert(company.Connection(),
                    QStringLiteral("INSERT INTO RIGMAG (IDDOC, IDRIG, CODANA, DATREG, ANNO, MESE, CODART, DES, UM, "
                                   "CODIVA, OKGIAINI, OKIVATO, PREZZO, QTA, SCONTO, SCONTATO, TOTALE, QTACAR, QTASCA, "
                                   "VALMAG, VALTOT, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, "
                                   "STATOP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, 1, 0, '')"));
    const QString now = SqlDateTime(company.Now());
    const QString year = YearStr(date);
    const QString month = QStringLiteral("%1").arg(date.month(), 2, 10, QChar('0'));
    int idrig = 0;
    lines.First();
    while (!lines.Eof()) {
      // Six values here, then the texts, the numbers and the audit stamps, in the order of the
      // INSERT list. CODANA is padded like the line texts, and is one blank when the header has no
      // counterpart.
      QVariantList values{iddoc, ++idrig, Padded(codana, rigmag, "CODANA"), DateOrNull(date), year, month};
      for (const char* name : kTextColumns) {
        TField* f = lines.FindField(QLatin1String(name));
        values << Padded(f ? f->AsString() : QString(), rigmag, name);
      }
      for (const char* name : kNumberColumns) values << FieldValue(lines, name);
      values << company.OperatorCode() << now << company.OperatorCode() << now << now;
      if (!insert.Execute(values)) return false;
      lines.Next();
    }
  } catch (const std::exception&) {
    return false;
  }
  return bool(tx.Commit());
}

bool LoadRigmagLines(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& lines) {
  try {
    lines.EmptyTable();
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT CODART, DES, UM, CODIVA, OKGIAINI, OKIVATO, PREZZO, QTA, SCONTO, SCONTATO, "
                                 "TOTALE, QTACAR, QTASCA, VALMAG, VALTOT FROM RIGMAG WHERE IDDOC = ? ORDER BY IDRIG"));
    if (!read.Query({iddoc})) return false;
    for (bool row = read.Row(); row; row = read.Next()) {
      lines.Append();
      int column = 0;
      for (const char* name : kTextColumns) {
        // The index advances even when the set lacks the field, so the columns after it stay
        // aligned. trimmed() drops leading blanks as well as the stored trailing one.
        const QString text = read.Text(column++).trimmed();
        if (TField* f = lines.FindField(QLatin1String(name))) f->SetAsString(text);
      }
      for (const char* name : kNumberColumns) {
        const QVariant v = read.IsNull(column) ? QVariant() : read.Value(column);
        ++column;
        if (TField* f = lines.FindField(QLatin1String(name))) f->SetValue(v);
      }
      lines.Post();
    }
    // Next() returns false at the end and on a failure alike; the error text tells them apart, so
    // a partial read is not reported as complete.
    if (!read.Error().isEmpty()) return false;
    lines.First();
    return true;
  } catch (const std::exception&) {
    // Drops the line being filled when the exception came, so the set is not left in insert state.
    if (lines.State() == dsInsert || lines.State() == dsEdit) lines.Cancel();
    return false;
  }
}

bool DeleteRigmagRows(CompanyContext& company, qint64 iddoc) {
  Prepared remove(company.Connection(), QStringLiteral("DELETE FROM RIGMAG WHERE IDDOC = ?"));
  return remove.Execute({iddoc});
}

int MultiCompanyUsedPages(TMAdoConnection& global, const QString& book) {
  Prepared read(global, QStringLiteral("SELECT TOTUTI FROM MULTIAZ WHERE COD = ?"));
  if (!read.Query({book}) || !read.Row()) return 0;
  return int(read.Int(0));
}

bool RecordMultiCompanyPages(TMAdoConnection& global, const QString& book, const QString& company,
                             const QString& registerKind, const QString& note, int pages, int firstPrinted,
                             int firstUsed, const QString& schema) {
  // Plain statements: a statement kept prepared would outlive an attached
  // schema. The schema name is the caller's constant, the values are bound.
  const QString books = schema + QStringLiteral(".MULTIAZ"), rows = schema + QStringLiteral(".MOVMULTIAZ");
  NestedTransaction tx(global);
  if (!tx.Began()) return false;
  bool ok = false;
  // ok separates a failed query from a book that has no row, which comes back as an invalid value.
  const QVariant found = global.SelectValue(QStringLiteral("SELECT 1 FROM ") + books + QStringLiteral(" WHERE COD = ?"),
                                            {book}, &ok);
  if (!ok) return false;
  if (!found.isValid()) return bool(tx.Commit());
  // max() over no rows still yields one row, so a book's first printing gets IDRIG 1. Ranges
  // include both ends: 10 pages with firstUsed 41 store UTIPAG1 41 and UTIPAG2 50.
  if (!global.Execute(QStringLiteral("INSERT INTO ") + rows +
                          QStringLiteral(" (COD, IDRIG, CODDITTA, TIPOREG, UTIPAG1, UTIPAG2, STPPAG1, STPPAG2, NOTE, "
                                         "OKBOLL) SELECT ?, coalesce(max(IDRIG), 0) + 1, ?, ?, ?, ?, ?, ?, ?, 0 FROM ") +
                          rows + QStringLiteral(" WHERE COD = ?"),
                      {book, company, registerKind, firstUsed, firstUsed + pages - 1, firstPrinted,
                       firstPrinted + pages - 1, note, book}))
    return false;
  // Adds to the stored total inside the statement, with NULL counted as 0, rather than writing
  // back a figure read earlier.
  if (!global.Execute(QStringLiteral("UPDATE ") + books +
                          QStringLiteral(" SET TOTUTI = coalesce(TOTUTI, 0) + ? WHERE COD = ?"),
                      {pages, book}))
    return false;
  return bool(tx.Commit());
}

}  // namespace crv
