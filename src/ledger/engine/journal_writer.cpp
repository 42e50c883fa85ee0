/*
 * Writes, reloads and deletes accounting entries as one header row in GIOCON plus numbered lines
 * in MOVCON, moving the ledger balances with the lines. The document id comes from the open edit:
 * the header step draws or adopts it, and the line step refuses to run without it, so the header
 * goes first. The dataset overloads turn a header and a line set into plain values, pass them to
 * the overloads that run the SQL, and give a drawn id back on failure. A rewrite needs the old
 * lines deleted beforehand, since writing lines only appends. The writers and deleters open a
 * nested transaction level, and returning before its commit undoes that level's work.
 */
#include "ledger/engine/journal_writer.h"

#include <algorithm>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/audit_stamps.h"
#include "common/run_progress.h"
#include "data/dataset.h"
#include "data/disabled_controls.h"
#include "data/generator_ids.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/ledger_balances.h"
#include "data/prepared_statements.h"

namespace crv {
namespace {

// A text longer than its column is refused, never cut.
Outcome CheckWidth(const QString& column, const QString& value, int width) {
  // The limit itself is allowed and the size is counted in QString characters, not bytes: with
  // width 4, "ABCD" passes and "ABCDE" is refused.
  if (value.size() <= width) return Outcome::Success();
  return Outcome::Failure(QStringLiteral("Valore troppo lungo per il campo %1: %2").arg(column, value));
}

// A line naming the document it refers to carries it (IDDOCRIF), on a
// database that has the column.
Outcome InsertMovcon(CompanyContext& company, const TMovconRow& row) {
  // The texts are static, so they are built once. Both variants share the first fourteen columns
  // and differ only in a fifteenth, which lets one binding sequence serve both.
  static const QString columns = QStringLiteral(
      "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, UNIPRO, NOTE, OKFISC, "
      "OKINI, OKPROVV");
  static const QString values = QStringLiteral("VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
  static const QString plain = columns + QStringLiteral(") ") + values + QStringLiteral(")");
  static const QString naming = columns + QStringLiteral(", IDDOCRIF) ") + values + QStringLiteral(", ?)");
  // A line that names no document leaves the column out altogether, so it gets no value there and
  // the statement also runs on a database lacking that column.
  Prepared insert(company.Connection(), row.IDDOCRIF != 0 ? naming : plain);
  // Bound one by one (a line is written on every posting); the date is
  // valid, WriteMovconRows refuses a line without one.
  insert.Add(row.IDDOC).Add(qint64(row.IDRIG)).Add(SqlDate(row.DATREG)).Add(row.ANNO).Add(row.MESE);
  insert.Add(row.KEYCONTO).Add(row.DARE.ToDouble()).Add(row.AVERE.ToDouble()).Add(row.CODCENTRO);
  // Flags are stored as -1 for true and 0 for false, the form the other writers here use;
  // ReadMovconRows accepts any nonzero value as true.
  insert.Add(row.UNIPRO).Add(row.NOTE).Add(qint64(row.OKFISC ? -1 : 0)).Add(qint64(row.OKINI ? -1 : 0));
  insert.Add(qint64(row.OKPROVV));
  // This test has to stay the same as the one that chose the statement, or the number of values
  // would no longer match the placeholders.
  if (row.IDDOCRIF != 0) insert.Add(row.IDDOCRIF);
  if (!insert.Run()) return Outcome::Failure(insert.Error());
  return Outcome::Success();
}



// A new GIOCON row: the insert defaults (flags 0, texts empty, OKIVA -1)
// and the new-row audit stamp.
Outcome InsertGiocon(CompanyContext& company, qint64 iddoc, const QDate& date, const QString& description,
                     const QString& year, const QString& month, const QString& costCentre, const QString& unit,
                     int okfisc, const QString& now) {
  Prepared insert(
      company.Connection(),
      QStringLiteral("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, ANNO, MESE, CODCENTRO, UNIPRO, OKFISC, "
                     "OKBOLL, OKINI, OKWIZAR, IDWIZAR, OKPROVV, OKRATEI, OKCOMPTER, OKPAGAME, OKPAGF24, OKRATE, "
                     "CODCAU, CODWIZAR, TIPOOPE, RATRISC, OKIMPORT, IDKEYF24, OKIVA, "
                     "NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '', '', '', '', ?, "
                     "?, ?, ?, ?, ?, 1, 0, '')"));
  // WriteGiocon refuses a header without a date.
  const QString& op = company.OperatorCode();
  insert.Add(iddoc).Add(SqlDate(date)).Add(description).Add(year).Add(month).Add(costCentre).Add(unit);
  // After OKFISC come OKIVA as -1, then operator and time for NEWOP and NEWDATA, and the same pair
  // for VAROP and VARDAT. The last time, added below, fills VARWEB, so a new row starts with equal
  // creation and change stamps.
  insert.Add(qint64(okfisc)).Add(qint64(-1)).Add(op).Add(now).Add(op).Add(now);
  if (!insert.Add(now).Run()) return Outcome::Failure(insert.Error());
  return Outcome::Success();
}

// The rows of iddoc as the balance upkeep reads them.
Outcome ReadMovconRows(CompanyContext& company, qint64 iddoc, std::vector<TMovconRow>& rows) {
  rows.clear();
  // IDDOCRIF is not selected, so it stays 0 in these rows and the query works whether or not the
  // database has that column.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT IDRIG, DATREG, ANNO, MESE, CODCENTRO, KEYCONTO, DARE, AVERE, UNIPRO, "
                               "NOTE, OKFISC, OKINI, OKPROVV FROM MOVCON WHERE IDDOC = ? ORDER BY IDRIG"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  for (; read.Row(); read.Next()) {
    TMovconRow r;
    r.IDDOC = iddoc;
    r.IDRIG = int(read.Int(0));
    r.DATREG = DateFromSql(read.Value(1));
    r.ANNO = read.Text(2);
    r.MESE = read.Text(3);
    r.CODCENTRO = read.Text(4);
    r.KEYCONTO = read.Text(5);
    r.DARE = Currency::FromDouble(read.Double(6));
    r.AVERE = Currency::FromDouble(read.Double(7));
    r.UNIPRO = read.Text(8);
    r.NOTE = read.Text(9);
    r.OKFISC = read.Int(10) != 0;
    r.OKINI = read.Int(11) != 0;
    r.OKPROVV = int(read.Int(12));
    rows.push_back(std::move(r));
  }
  // The loop can also stop because of a read error. Without this check a partial list would pass
  // for the whole, and DeleteMovconRows would leave lines and their balances behind.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

// Copies the set's current row into an entry line. A column the set does not have gives an empty
// text or a zero amount instead of an error, so sets with fewer columns can be used.
TEntryLine LineOf(TDataSet& set) {
  auto text = [&set](const char* name) {
    TField* f = set.FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
  };
  auto amount = [&set](const char* name) {
    TField* f = set.FindField(QLatin1String(name));
    return f ? f->AsCurrency() : Currency();
  };
  TEntryLine line;
  // Only the account is trimmed. Blanks around it would otherwise count towards the eight
  // characters WriteMovconRows allows and be stored as part of the key.
  line.KEYCONTO = text("KEYCONTO").trimmed();
  line.DESCONTO = text("DESCONTO");
  line.DARE = amount("DARE");
  line.AVERE = amount("AVERE");
  line.NOTE = text("NOTE");
  line.UNIPRO = text("UNIPRO");
  line.CODCENTRO = text("CODCENTRO");
  // A missing or null field leaves the default 0, which means the line names no document.
  if (TField* f = set.FindField(QStringLiteral("IDDOCRIF")); f && !f->IsNull()) line.IDDOCRIF = f->AsLargeInt();
  return line;
}

// Reads the header's IDDOC, drawing one into it when it has none, for the
// edit's document; 0 with the failure when none could be drawn or kept, or
// the header is another document's.
qint64 HeaderIddoc(DocumentEdit& edit, TDataSet& header, bool* drawn, Outcome* failure) {
  CompanyContext& company = edit.Company();
  // The id is read before EnsureIddoc runs, because afterwards the header already holds the new
  // one and nothing would show that it was drawn. Callers need to know, as only a drawn id is
  // given back on failure.
  qint64 before = 0;
  try {
    if (TField* f = header.FindField(QStringLiteral("IDDOC"))) before = f->AsLargeInt();
  } catch (const std::exception&) {
    // An unreadable field counts as 0, the same rule EnsureIddoc follows, so both agree on whether
    // an id had to be drawn.
    before = 0;
  }
  bool stored = false;
  const qint64 iddoc = EnsureIddoc(company, header, QStringLiteral("IDDOC"), &stored);
  *drawn = before == 0;
  if (iddoc == 0) {
    *failure = Outcome::Failure(QStringLiteral("Impossibile assegnare l'identificativo del documento"));
    return 0;
  }
  // An id the header cannot hold is refused: the next write from the same header would find 0
  // again and draw a second id for the same document.
  if (!stored) {
    *failure = Outcome::Failure(QStringLiteral("Impossibile memorizzare l'identificativo del documento"));
    return 0;
  }
  // The writers called next take their id from the edit and not from the header, so the two must
  // agree before anything is written.
  if (!edit.Adopt(iddoc)) {
    *failure = Outcome::Failure(QStringLiteral("Identificativo del documento diverso da quello in modifica"));
    return 0;
  }
  return iddoc;
}

// Gives a drawn id back to the header after a failed write: the id left
// the generator with the rolled-back transaction, and a header keeping it
// would collide with the next document drawn.
void ForgetDrawnIddoc(TDataSet& header) {
  // A field that refuses the reset is ignored here, so the caller still returns the failure that
  // made the write stop.
  try {
    if (TField* f = header.FindField(QStringLiteral("IDDOC"))) f->SetValue(0);
  } catch (const std::exception&) {
  }
}

}  // namespace

qint64 EnsureIddoc(CompanyContext& company, TDataSet& table, const QString& field, bool* stored) {
  if (stored) *stored = false;
  TField* f = table.FindField(field);
  qint64 id = 0;
  try {
    if (f) id = f->AsLargeInt();
  } catch (const std::exception&) {
    id = 0;
  }
  // An id already present is returned without touching the generator, so calling this again on the
  // same header gives the same document.
  if (id != 0) {
    if (stored) *stored = true;
    return id;
  }
  id = NewGeneratorId(company.Connection(), QStringLiteral("IDDOC"));
  // Without the field the drawn id is still returned, but stored stays false. The caller decides
  // whether that is acceptable; HeaderIddoc treats it as a failure.
  if (id == 0 || !f) return id;
  try {
    f->SetValue(id);
    if (stored) *stored = true;
  } catch (const std::exception&) {
  }
  return id;
}

// Widths and date are checked before the transaction level opens, so a refused value costs no id.
// With an id given, an UPDATE is tried first and the insert follows only if it touched no row, so
// the caller need not know whether the header exists.
Outcome WriteGiocon(DocumentEdit& edit, const QString& description, const QString& costCentre, const QString& unit,
                    const QDate& date) {
  CompanyContext& company = edit.Company();
  qint64 iddoc = edit.Iddoc();
  for (const Outcome& width : {CheckWidth("DESMOV", description, 75), CheckWidth("CODCENTRO", costCentre, 4),
                               CheckWidth("UNIPRO", unit, 2)})
    if (!width) return width;
  if (!date.isValid()) return Outcome::Failure(QStringLiteral("Data di registrazione mancante"));
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Keeps the id as the edit had it, since iddoc may be replaced just below. Both the choice of a
  // direct insert and the final adoption depend on whether the edit came without one.
  const qint64 given = iddoc;
  if (iddoc <= 0) {
    iddoc = NewGeneratorId(company.Connection(), QStringLiteral("IDDOC"));
    if (iddoc == 0) {
      iddoc = given;
      return Outcome::Failure(QStringLiteral("Impossibile assegnare l'identificativo del documento"));
    }
  }
  const QString now = SqlDateTime(company.Now());
  const DatedColumns dated = DatedColumnsOf(company, date);
  const int okfisc = dated.OKFISC ? -1 : 0;
  const QString &year = dated.ANNO, &month = dated.MESE;
  Outcome result = [&]() -> Outcome {
    // A header of an id drawn here is new: no row can hold that id yet.
    if (given <= 0) return InsertGiocon(company, iddoc, date, description, year, month, costCentre, unit, okfisc, now);
    Prepared update(company.Connection(),
                    QStringLiteral("UPDATE GIOCON SET DATREG = ?, DESMOV = ?, ANNO = ?, MESE = ?, CODCENTRO = ?, "
                                   "UNIPRO = ?, OKFISC = ?, VAROP = ?, VARDAT = %1, VARWEB = ?, "
                                   CRV_CHANGED_ROW_TRANSFER_MARK " "
                                   "WHERE IDDOC = ?")
                        .arg(NextChangeStampSql(QStringLiteral("VARDAT"), QStringLiteral("?"))));
    // Values are bound by position. The VARDAT expression and the transfer mark are text built
    // elsewhere, so a placeholder added or dropped in either must be matched in this list.
    if (!update.Execute({date, description, year, month, costCentre, unit, okfisc, company.OperatorCode(), now, now,
                         now, iddoc}))
      return Outcome::Failure(update.Error());
    // SQLite counts the rows matched, even when the new values equal the old ones, so zero means
    // there is no header with this id. That is the normal case for an id just drawn into a header
    // dataset.
    if (update.Changes() > 0) return Outcome::Success();
    return InsertGiocon(company, iddoc, date, description, year, month, costCentre, unit, okfisc, now);
  }();
  if (result) result = tx.Commit();
  // The edit takes the drawn id only after the commit of this level. If the write fails it stays
  // without one, and a new attempt draws again.
  if (result && given <= 0) edit.Adopt(iddoc);
  return result;
}

Outcome WriteJournalEntry(DocumentEdit& edit, bool adding, const QString& description, const QString& costCentre,
                          const QString& unit, const QDate& date, const JournalHeaderColumns& c,
                          const TEntryLines& lines, JournalWriteStep* failed) {
  CompanyContext& company = edit.Company();
  // Wraps each failing return so that the step is reported together with the reason; failed is
  // left untouched on success.
  auto fail = [&](JournalWriteStep step, const Outcome& why) {
    if (failed) *failed = step;
    return why;
  };
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return fail(JournalWriteStep::Header, tx.BeginFailure());
  if (Outcome r = WriteGiocon(edit, description, costCentre, unit, date); !r) return fail(JournalWriteStep::Header, r);
  // Read only now: for a new entry the edit has no id until WriteGiocon has succeeded.
  const qint64 iddoc = edit.Iddoc();
  auto flag = [](bool b) { return b ? -1 : 0; };
  // WriteGiocon may just have inserted the row with its defaults, so these columns are set by a
  // second statement that serves new and changed entries alike.
  QString sql = QStringLiteral(
      "UPDATE GIOCON SET TIPOOPE = ?, CODCAU = ?, OKINI = ?, OKPROVV = ?, IDKEYF24 = ?, OKWIZAR = ?, CODWIZAR = ?, "
      "IDWIZAR = ?, OKBOLL = 0");
  QVariantList values{c.TIPOOPE, c.CODCAU, flag(c.OKINI), c.OKPROVV, c.IDKEYF24, c.OKWIZAR, c.CODWIZAR, c.IDWIZAR};
  // The column text and its value are added in the same pass, which keeps placeholders and values
  // in step whatever kinds are listed. A kind not linked writes 0, so a link removed from an entry
  // is cleared.
  ForEachSideRecordKind(true, [&](const SideRecordKind& k) {
    sql += QStringLiteral(", %1 = ?").arg(QLatin1String(k.column));
    values << flag(c.links.*k.flag);
  });
  // The insert defaults leave OKIVA at -1, so a new entry has to be brought to 0 here. A changed
  // entry omits the column and keeps what it had.
  if (adding) sql += QStringLiteral(", OKIVA = 0");
  sql += QStringLiteral(" WHERE IDDOC = ?");
  values << iddoc;
  Prepared update(company.Connection(), sql);
  if (!update.Execute(values))
    return fail(JournalWriteStep::Header, Outcome::Failure(update.Error()));
  // The header was written a moment ago, so exactly one row must match. Any other count stops the
  // entry before lines are added to it.
  if (update.Changes() != 1)
    return fail(JournalWriteStep::Header, Outcome::Failure(QStringLiteral("Testata giornale non trovata")));
  // The opening and provisional values go to the lines from the same columns the header received,
  // so header and lines carry the same marks.
  if (Outcome r = WriteMovconRows(edit, lines, costCentre, c.OKPROVV, date, c.OKINI); !r)
    return fail(JournalWriteStep::Lines, r);
  // A commit that fails is reported under the lines step, because the header statements had
  // already succeeded by then.
  if (Outcome r = tx.Commit(); !r) return fail(JournalWriteStep::Lines, r);
  return Outcome::Success();
}

Outcome WriteGiocon(DocumentEdit& edit, TDataSet* header, const QString& description, const QString& costCentre,
                    const QString& unit, const QDate& date) {
  if (!header) return WriteGiocon(edit, description, costCentre, unit, date);
  CompanyContext& company = edit.Company();
  // This level encloses both the drawing of the id and the header write, so a failure in either
  // undoes them together.
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  bool drawn = false;
  Outcome failure = Outcome::Success();
  const qint64 iddoc = HeaderIddoc(edit, *header, &drawn, &failure);
  if (iddoc == 0) return failure;
  Outcome result = WriteGiocon(edit, description, costCentre, unit, date);
  if (result) result = tx.Commit();
  if (!result && drawn) ForgetDrawnIddoc(*header);
  return result;
}

Outcome WriteMovconRows(DocumentEdit& edit, const TEntryLines& lines, const QString& costCentre, int okprovv,
                        const QDate& date, bool okini, const RunProgress* progress, PeriodMarks* marks) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  // No id is drawn here, unlike in WriteGiocon: lines need a header to belong to, so the edit must
  // already have its document.
  if (iddoc <= 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  if (!date.isValid()) return Outcome::Failure(QStringLiteral("Data di registrazione mancante"));
  if (Outcome w = CheckWidth("CODCENTRO", costCentre, 4); !w) return w;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // One row is reused for the whole set. What is common to the document is filled once here, so
  // any field that varies by line must be assigned again in the loop, or it would keep the
  // previous line's value.
  TMovconRow row;
  row.IDDOC = iddoc;
  const DatedColumns dated = DatedColumnsOf(company, date);
  row.DATREG = date;
  row.ANNO = dated.ANNO;
  row.MESE = dated.MESE;
  row.CODCENTRO = costCentre;
  row.OKFISC = dated.OKFISC;
  row.OKINI = okini;
  row.OKPROVV = okprovv;
  bool namesDocuments = false;
  // The table is asked about the column only when at least one line names a document, which spares
  // ordinary entries a query.
  if (std::any_of(lines.begin(), lines.end(), [](const TEntryLine& l) { return l.IDDOCRIF != 0; }))
    if (Outcome r = JournalLinesNameDocuments(company.Connection(), &namesDocuments); !r) return r;
  {
    if (progress) progress->Phase(QStringLiteral("Memorizza scrittura in corso ..."), int(lines.size()));
    for (size_t k = 0; k < lines.size(); ++k) {
      const TEntryLine& line = lines[k];
      if (IsEntryLineFilled(line)) {
        // A line too wide ends the write even after earlier lines were inserted; leaving without
        // commit takes those rows and their balance movements back too.
        for (const Outcome& width : {CheckWidth("KEYCONTO", line.KEYCONTO, 8), CheckWidth("NOTE", line.NOTE, 20),
                                     CheckWidth("UNIPRO", line.UNIPRO, 2)})
          if (!width) return width;
        row.IDRIG = int(k) + 1;
        row.KEYCONTO = line.KEYCONTO;
        // Rounding comes before both the insert and the balance update, which receive the same
        // row. The stored amounts are therefore the ones added to the balances, and the ones
        // DeleteMovconRows later reads to take them off.
        row.DARE = RoundCompanyAmount(company, line.DARE);
        row.AVERE = RoundCompanyAmount(company, line.AVERE);
        row.UNIPRO = line.UNIPRO;
        row.NOTE = line.NOTE;
        row.IDDOCRIF = namesDocuments ? line.IDDOCRIF : 0;
        if (Outcome r = InsertMovcon(company, row); !r) return r;
        if (Outcome r = MOVCONAfterPost(company, row); !r) return r;
      }
      // Empty lines are stepped too, because the phase was announced with the size of the whole
      // set.
      if (progress) progress->Step();
    }
  }
  PeriodMarks own;
  PeriodMarks& touched = marks ? *marks : own;
  // The marks are recorded even if no line was filled, since they depend only on the entry's date.
  touched.FiscalSaves(row.ANNO);
  touched.Journal(row.ANNO, date.month());
  if (!marks)
    if (Outcome r = ApplyPeriodMarks(company, own); !r) return r;
  return tx.Commit();
}

Outcome WriteMovconRows(DocumentEdit& edit, TDataSet& header, TDataSet& lines, const QString& costCentre, int okprovv,
                        const QDate& date) {
  NestedTransaction tx(edit.Company().Connection());
  if (!tx.Began()) return tx.BeginFailure();
  bool drawn = false;
  Outcome failure = Outcome::Success();
  const qint64 iddoc = HeaderIddoc(edit, header, &drawn, &failure);
  if (iddoc == 0) return failure;
  bool okini = false;
  // The set is copied in full before anything is written, so an error while reading it stops the
  // write before the first row.
  TEntryLines typed;
  Outcome result = Outcome::Success();
  try {
    DisabledControls quiet(lines);
    // Only -1 counts as an opening entry here; a header without the column gives an ordinary one.
    if (TField* f = header.FindField(QStringLiteral("OKINI"))) okini = f->AsInteger() == -1;
    lines.First();
    while (!lines.Eof()) {
      typed.push_back(LineOf(lines));
      lines.Next();
    }
  } catch (const std::exception& e) {
    // A dataset exception becomes a failure instead of leaving the function, so the code below
    // still runs and gives a drawn id back to the header.
    result = Outcome::Failure(QString::fromUtf8(e.what()));
  }
  if (result) result = WriteMovconRows(edit, typed, costCentre, okprovv, date, okini);
  if (result) result = tx.Commit();
  if (!result && drawn) ForgetDrawnIddoc(header);
  return result;
}

Outcome JournalLinesNameDocuments(TMAdoConnection& db, bool* names) {
  // SQLite column names ignore case, hence the upper. The count gives one row even when the column
  // is absent, so getting no row is an error and not a "no".
  Prepared read(db, QStringLiteral("SELECT count(*) FROM pragma_table_info('MOVCON') WHERE upper(name) = 'IDDOCRIF'"));
  if (!read.Query({}) || !read.Row()) return Outcome::Failure(read.Error());
  *names = read.Int(0) > 0;
  return Outcome::Success();
}

Outcome LoadMovconLines(CompanyContext& company, qint64 iddoc, TEntryLines& lines) {
  lines.clear();
  // The lines keep no description of their own: it is the account's.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT M.KEYCONTO, COALESCE(D.DES, ''), M.DARE, M.AVERE, M.NOTE, M.UNIPRO, "
                               "M.CODCENTRO FROM MOVCON M LEFT JOIN DESCONTI D ON D.KEYCONTO = M.KEYCONTO "
                               "WHERE M.IDDOC = ? ORDER BY M.IDRIG"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  // The fields are filled in declaration order, so the SELECT list must follow that of TEntryLine.
  // IDDOCRIF comes last there and keeps its 0. The left join keeps a line whose account has no
  // description.
  for (; read.Row(); read.Next())
    lines.push_back(TEntryLine{read.Text(0), read.Text(1), Currency::FromDouble(read.Double(2)),
                               Currency::FromDouble(read.Double(3)), read.Text(4), read.Text(5), read.Text(6)});
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

Outcome LoadMovconLines(CompanyContext& company, TDataSet& header, TCustomMemDataSet& lines) {
  qint64 iddoc = 0;
  try {
    if (TField* f = header.FindField(QStringLiteral("IDDOC"))) iddoc = f->AsLargeInt();
  } catch (const std::exception&) {
    // With no readable id the search runs on 0, under which WriteMovconRows refuses to store
    // lines, so a new header gives an empty set and not an error.
    iddoc = 0;
  }
  // Every stored column, and the account's description for DESCONTO
  // (the lines keep none of their own).
  Prepared read(company.Connection(),
                QStringLiteral("SELECT M.*, COALESCE(D.DES, '') AS ACCOUNT_DES FROM MOVCON M LEFT JOIN DESCONTI D "
                               "ON D.KEYCONTO = M.KEYCONTO WHERE M.IDDOC = ? ORDER BY M.IDRIG"));
  // The query runs before the set is emptied, so if it fails the lines already there stay as they
  // were.
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  Outcome result = Outcome::Success();
  DisabledControls quiet(lines);
  try {
    if (!lines.Active()) lines.Open();
    lines.EmptyTable();
    // Every MOVCON column that the set has, matched by name.
    std::vector<std::pair<int, TField*>> matched;
    // Columns are paired with fields once, before the rows are read, instead of being looked up by
    // name for each row. Columns the set does not have are skipped.
    for (int c = 0; c < read.ColumnCount(); ++c) {
      const QString name = read.ColumnName(c);
      // A stored column of this name must not compete with the account's description, which
      // arrives as ACCOUNT_DES and is the one meant for that field.
      if (name == QLatin1String("DESCONTO")) continue;
      TField* f = lines.FindField(name == QLatin1String("ACCOUNT_DES") ? QStringLiteral("DESCONTO") : name);
      if (f) matched.emplace_back(c, f);
    }
    for (; read.Row(); read.Next()) {
      lines.Append();
      for (const auto& [column, field] : matched) WriteShownReadOnly(*field, read.Value(column));
      lines.Post();
    }
    if (!read.Error().isEmpty()) result = Outcome::Failure(read.Error());
    lines.First();
  } catch (const std::exception& e) {
    // An error between Append and Post would leave a half-filled row pending; cancelling it takes
    // the set out of insert state.
    if (lines.State() == dsInsert) lines.Cancel();
    result = Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return result;
}

Outcome DeleteMovconRows(DocumentEdit& edit, PeriodMarks* marks) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  std::vector<TMovconRow> rows;
  // All the rows are read before the first is deleted, because taking a line off the balances
  // needs its stored account, amounts and period.
  if (Outcome r = ReadMovconRows(company, iddoc, rows); !r) return r;
  // The journal prints are lowered from the entry's month: the header's,
  // or for lines left without one, the first line's.
  PeriodMarks own;
  PeriodMarks& touched = marks ? *marks : own;
  if (!MarkJournalPeriodOf(company, iddoc, touched) && !rows.empty() && rows.front().DATREG.isValid())
    touched.Journal(YearStr(rows.front().DATREG), rows.front().DATREG.month());
  if (!marks)
    if (Outcome r = ApplyPeriodMarks(company, own); !r) return r;
  for (const TMovconRow& row : rows) {
    // The balances are adjusted while the row still exists, then that single row is erased by its
    // number. A failure at any line returns without commit, so the lines already handled come back
    // with their balances.
    if (Outcome r = MOVCONBeforeDelete(company, row); !r) return r;
    Prepared erase(company.Connection(), QStringLiteral("DELETE FROM MOVCON WHERE IDDOC = ? AND IDRIG = ?"));
    if (!erase.Execute({iddoc, row.IDRIG})) return Outcome::Failure(erase.Error());
  }
  return tx.Commit();
}

Outcome DeleteGiocon(DocumentEdit& edit, PeriodMarks* marks, DocumentRemoval removal) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  {
    Prepared find(company.Connection(), QStringLiteral("SELECT 1 FROM GIOCON WHERE IDDOC = ?"));
    if (!find.Query({iddoc})) return Outcome::Failure(find.Error());
    // Having nothing to delete still commits: a level left without commit counts as rolled back
    // and would make the caller's outermost commit fail.
    if (!find.Row()) return tx.Commit();
  }
  // The deletion is recorded in the same level as the deletes, so if one of them fails no record
  // remains of a document that still exists.
  if (removal == DocumentRemoval::Deleted)
    if (Outcome r = RecordSentDeletion(company, iddoc, true); !r) return r;
  // The lines go before the header because DeleteMovconRows takes the month for the journal prints
  // from the header row, which must still be there.
  if (Outcome r = DeleteMovconRows(edit, marks); !r) return r;
  Prepared erase(company.Connection(), QStringLiteral("DELETE FROM GIOCON WHERE IDDOC = ?"));
  if (!erase.Execute({iddoc})) return Outcome::Failure(erase.Error());
  return tx.Commit();
}

}  // namespace crv
