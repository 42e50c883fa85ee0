/*
 * Turns the accounting entries of a date range into numbered register lines and, for a definitive
 * print, marks those entries as booked afterwards. The order of calls matters: OpenJournalRows
 * lists the entries, PrepareLayout hands the frame a cell callback, LayOut lets the frame pull
 * cells through it, and only then can StoreJournalPrint use the marks, last date and last number
 * the layout left in the run. Inside the layout JournalRow drives NextLine, LoadEntry and
 * ReadChunk, which share one cursor. Errors met there cannot be returned through the callback, so
 * they wait in failure_ until LayOut reports them.
 */
#include "printing/engine/journal_print.h"

#include <QHash>
#include <algorithm>

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/currency.h"
#include "common/dates.h"
#include "common/text_layout.h"
#include "data/ado_connection.h"
#include "data/prepared_statements.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/official_book_store.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/printed_content.h"
#include "printing/engine/vat_register_print.h"

#include <utility>

namespace crv {

namespace {

const QString kDashes = QString(132, QLatin1Char('-'));

// Cells hold one space instead of an empty string, so a line that only continues a description or
// only carries an account still has a value in each column.
TRecMovgio BlankMovgio() {
  TRecMovgio l;
  l.cell.fill(QStringLiteral(" "));
  return l;
}

QString AmountValue(double value) { return RegisterAmountText(Currency::FromDouble(value), 4); }

// An entry's content as a definitive print reads it: its date and
// description, then each row's account and amounts.
class EntryContent {
 public:
  // Both readers of an entry, the print and the store, must feed the same raw values in the same
  // order, or an unchanged entry would compare as different.
  void Header(const QVariant& date, const QString& description) { content_ << date.toString() << description; }
  void Row(const QString& account, double debit, double credit) { content_ << account << debit << credit; }
  QByteArray Take() { return content_.Take(); }

 private:
  PrintedContent content_;
};

// Rows of one entry, read again when marking. The IDRIG order and the account and amount columns
// must stay in step with the query of ReadChunk, because both feed the same comparison.
const QString kEntryRows = QStringLiteral(
    "SELECT M.KEYCONTO, D.DES, M.DARE, M.AVERE FROM MOVCON M LEFT JOIN DESCONTI D ON "
    "D.KEYCONTO = M.KEYCONTO WHERE M.IDDOC = ? ORDER BY M.IDDOC, M.IDRIG");

}  // namespace

QString JournalTitle(int kind) {
  switch (kind) {
    case 1: return QStringLiteral("GIORNALE DI CONTABILITA'");
    case 2: return QStringLiteral("BROGLIACCIO MOVIMENTI DI GENERALE");
    default: return QStringLiteral("nessuna scelta");
  }
}

bool JournalIsBook(const JournalChoice& c) {
  // A cost centre's journal and the brogliaccio are never the book.
  return c.definitive && c.kind == 1 && c.CODCENTRO.trimmed().isEmpty();
}

TRecSezionali JournalBookKey(const JournalChoice& c) {
  TRecSezionali key;
  key.CODATT = QStringLiteral("*");
  key.TIPOREG = QStringLiteral("5");
  key.SEZ = QStringLiteral("*");
  key.ANNO = c.ANNO.trimmed();
  return key;
}

Outcome ReadJournalStart(CompanyContext& company, TMAdoConnection* global, JournalChoice* c) {
  return ReadBookStart(company, global, JournalBookKey(*c), company.Paracon().OKMULTIAZ ? c->CODREG : QString(),
                       &c->start);
}

// The accepted span starts as the current fiscal year alone and is widened by the years holding
// the earliest and latest entry. With a current year of 2024 and entries from 2021 to 2023, 2021
// to 2024 pass and 2020 is refused.
Outcome CheckJournalYear(CompanyContext& company, const QString& year) {
  const QString typed = year.trimmed();
  if (typed.isEmpty()) return Outcome::Success();
  int first = company.FiscalYear(), last = first;
  Prepared q(company.Connection(), QStringLiteral("SELECT min(DATREG), max(DATREG) FROM GIOCON"));
  if (!q.Query({})) return Outcome::Failure(q.Error());
  // An aggregate without grouping gives a row even on an empty table, with null values, hence the
  // validity test on each date before it may widen the span.
  if (q.Row()) {
    const QDate earliest = DateFromSql(q.Value(0)), latest = DateFromSql(q.Value(1));
    if (earliest.isValid()) first = std::min(first, YearHolding(company, earliest));
    if (latest.isValid()) last = std::max(last, YearHolding(company, latest));
  }
  bool number = false;
  const int n = typed.toInt(&number);
  if (number && typed.size() == 4 && n >= first && n <= last) return Outcome::Success();
  if (first == last)
    return Outcome::Failure(QStringLiteral("Anno errato: l'esercizio della ditta è il %1").arg(first));
  return Outcome::Failure(QStringLiteral("Anno errato: gli esercizi della ditta vanno dal %1 al %2").arg(first).arg(last));
}

Outcome CheckJournalChoice(CompanyContext& company, const JournalChoice& c) {
  if (c.kind < 1 || c.kind > 2) return Outcome::Failure(QStringLiteral("Indicare il tipo di registro da stampare"));
  if (Outcome year = CheckJournalYear(company, c.ANNO); !year) return year;
  // An empty year has passed the check above and counts as 0 here, so a start date is compared
  // with year 0.
  if (c.DAT1.isValid() && YearHolding(company, c.DAT1) != c.ANNO.trimmed().toInt())
    return Outcome::Failure(QStringLiteral("La data non ricade nell' anno di esercizio scelto"));
  if (c.DAT1.isValid() && c.DAT2.isValid() && c.DAT2 < c.DAT1)
    return Outcome::Failure(QStringLiteral("L'intervallo di date selezionato è errato"));
  if (c.definitive && c.OKPROVV != 0)
    return Outcome::Failure(
        QStringLiteral("Opzione stampa scritture provvisorie non compatibile con stampa definitiva"));
  if (c.definitive) {
    Prepared q(company.Connection(),
               QStringLiteral("SELECT count(*) FROM GIOCON WHERE OKPROVV = -1 AND DATREG >= ? AND DATREG <= ?"));
    if (!q.Query({SqlDate(c.DAT1), SqlDate(c.DAT2)})) return Outcome::Failure(q.Error());
    const qint64 provisional = q.Row() ? q.Int(0) : 0;
    if (provisional > 0)
      return Outcome::Failure(QStringLiteral("Nel periodo scelto ci sono ancora ") + QString::number(provisional) +
                              QStringLiteral(" scritture provvisorie"));
  }
  return Outcome::Success();
}

// From here on definitive_ rules, not choice_.definitive: a brogliaccio or a cost centre's journal
// asked for as definitive runs as a trial and collects no marks.
TJournalPrint::TJournalPrint(CompanyContext& company, JournalChoice choice)
    : company_(company), choice_(std::move(choice)) {
  definitive_ = JournalIsBook(choice_);
}

// Reads only the entry headers, in date order with IDDOC settling equal dates; that order fixes
// the numbers. No entry found is a success with *any false.
Outcome TJournalPrint::OpenJournalRows(bool* any) {
  *any = false;
  entries_.clear();
  entryIndex_ = -1;
  const QString anno = choice_.ANNO.trimmed();
  if (anno.size() != 4 || anno.toInt() <= 0) return Outcome::Failure(QStringLiteral("Anno errato"));
  // A trial runs on from the book as a definitive print would, unless told
  // where.
  const TTypedBookStart& typed = choice_.start.typed;
  // A trial skips this read only when both the last page and the last number were typed; with just
  // one of them the start is still read. A definitive print reads it whatever was typed, unless
  // the caller already did.
  if (choice_.kind == 1 && !choice_.start.read && (definitive_ || !typed.lastPage || !typed.lastNumber))
    if (Outcome read = ReadJournalStart(company_, nullptr, &choice_); !read) return read;
  QVariantList params;
  const QString sql = QStringLiteral("SELECT IDDOC, DATREG, DESMOV FROM GIOCON WHERE ") + Selection(&params) +
                      QStringLiteral(" ORDER BY DATREG, IDDOC");
  Prepared q(company_.Connection(), sql);
  if (!q.Query(params)) return Outcome::Failure(q.Error());
  while (q.Row()) {
    entries_.push_back({q.Int(0), DateFromSql(q.Value(1)), q.Text(2).trimmed()});
    if (definitive_) {
      EntryContent content;
      // The untrimmed description goes into the content, while the entry keeps the trimmed one for
      // printing; the store reads the raw column again and compares that.
      content.Header(q.Value(1), q.Text(2));
      entries_.back().content = content.Take();
    }
    // Next returns false both at the end of the rows and on an error, so the error text tells them
    // apart; otherwise a broken read would pass for a shorter journal.
    if (!q.Next()) {
      if (!q.Error().isEmpty()) return Outcome::Failure(q.Error());
      break;
    }
  }
  *any = !entries_.empty();
  return Outcome::Success();
}

// Conditions and values are built together, so each added placeholder must append its value in the
// same position. The OKBOLL pair is (0, 0) for a definitive print, which leaves out booked
// entries, and (-1, 0) for a trial, which takes both. An OKPROVV choice of -1 adds no condition.
QString TJournalPrint::Selection(QVariantList* params) const {
  QString where = QStringLiteral("DATREG >= ? AND DATREG <= ? AND coalesce(OKBOLL, 0) IN (?, ?)");
  *params = {SqlDate(choice_.DAT1), SqlDate(choice_.DAT2), definitive_ ? 0 : -1, 0};
  if (!choice_.CODCENTRO.trimmed().isEmpty()) {
    where += QStringLiteral(" AND CODCENTRO = ?");
    *params << choice_.CODCENTRO.trimmed();
  }
  if (choice_.kind == 2) where += QStringLiteral(" AND coalesce(OKIVA, 0) <> -1");
  if (choice_.OKPROVV == 0) where += QStringLiteral(" AND coalesce(OKPROVV, 0) <> -1");
  if (choice_.OKPROVV == 1) where += QStringLiteral(" AND OKPROVV = -1");
  return where;
}

void TJournalPrint::PrepareLayout(TWinPRNREG& frame, bool laser) {
  const int d = company_.Paracon().NRDECBASE;
  const QString spec = QStringLiteral(
                           "Nr.Mov,A,6,R;Data reg,A,10,L;Descrizione,A,50,L;Conto,A,8,L;Descrizione conto,A,30,L;"
                           "Dare,#,11,R,%1;Avere,#,11,R,%1")
                           .arg(d);
  frame.company = choice_.company;
  frame.PrepareLayout(JournalTitle(choice_.kind), 2, spec,
                      [this](int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                             int& state) { JournalRow(page, row, column, footer, value, text, blank, state); },
                      laser);
  frame.TITREG2 = choice_.CODCENTRO.trimmed().isEmpty()
                      ? QString()
                      : QStringLiteral("Sezionale centro di costo: ") + choice_.CENTRI_DES;
  frame.TITREG3.clear();
  // Only the journal continues the page count of its book: with a last page of 12 the expression
  // becomes 'Pagina: '+PAGENUMBER+12. The brogliaccio gets neither suffix nor offset.
  if (choice_.kind == 1) {
    frame.PageSuffix = choice_.ANNO.trimmed();
    frame.NRPAGE = QStringLiteral("'Pagina: '+PAGENUMBER+") + QString::number(choice_.start.LastPage());
  }
}

// Everything a previous layout collected is cleared first, so laying out again does not double the
// marks. On failure pages and marks are dropped together, leaving nothing half done to print or
// store.
Outcome TJournalPrint::LayOut(TWinPRNREG& frame, int rowsPerPage, std::vector<TRegisterPage>* pages) {
  failure_.clear();
  marks_.clear();
  markedContents_.clear();
  lastDate_ = {};
  lastNumber_ = 0;
  chunk_.clear();
  chunkStart_ = 0;
  // The entries' rows come in chunks, each one statement of its own (a short
  // read transaction): the layout and the painting hold no lock.
  *pages = frame.Run(rowsPerPage);
  if (!failure_.isEmpty()) {
    pages->clear();
    marks_.clear();
    return Outcome::Failure(failure_);
  }
  return Outcome::Success();
}

void TJournalPrint::LoadEntry() {
  const Entry& e = entries_[entryIndex_];
  lines_.assign(1, BlankMovgio());
  ++number_;
  QStringList description;
  WrapText(e.DESMOV, 50, &description, false);
  if (description.isEmpty()) description << QStringLiteral(" ");
  // Overwritten at each entry, so after the layout these hold the date and number of the last one,
  // which StoreJournalPrint writes as the book's progressives.
  lastDate_ = e.DATREG;
  lastNumber_ = number_;
  lines_[0].cell[0] = QString::number(number_);
  lines_[0].cell[1] = e.DATREG.isValid() ? e.DATREG.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral(" ");
  for (int i = 0; i < description.size(); ++i) {
    if (i >= int(lines_.size())) lines_.push_back(BlankMovgio());
    lines_[i].cell[2] = description[i];
  }
  // Entries are visited in ascending order, so a chunk is read when the cursor leaves the current
  // one: entries 0 to 255 share the first, entry 256 loads the next.
  if (entryIndex_ < chunkStart_ || entryIndex_ >= chunkStart_ + int(chunk_.size())) {
    if (Outcome read = ReadChunk(entryIndex_); !read) {
      failure_ = read.Message();
      return;
    }
  }
  int i = 0;
  EntryContent content;
  for (const EntryRow& r : chunk_[entryIndex_ - chunkStart_]) {
    // The raw account and amounts are added before trimming and formatting, matching what the
    // store reads back.
    if (definitive_) content.Row(r.account, r.debit, r.credit);
    if (i >= int(lines_.size())) lines_.push_back(BlankMovgio());
    TRecMovgio& l = lines_[i++];
    l.cell[3] = r.account.trimmed();
    l.cell[4] = r.accountName.trimmed().isEmpty() ? QStringLiteral(" ") : r.accountName.trimmed();
    l.cell[5] = AmountValue(r.debit);
    l.cell[6] = AmountValue(r.credit);
  }
  // Marks and contents grow in pairs, so the same index names the same entry in both. The header
  // part taken when the entries were opened comes first, then the rows, the order
  // StoreJournalPrint follows.
  if (definitive_) {
    marks_.push_back(e.IDDOC);
    markedContents_.push_back(e.content + content.Take());
  }
}

Outcome TJournalPrint::ReadChunk(int first) {
  constexpr int kChunkEntries = 256;
  chunk_.clear();
  chunkStart_ = first;
  // The last chunk is shorter: with 600 entries and first at 512, count is 88.
  const int count = std::min(kChunkEntries, int(entries_.size()) - first);
  chunk_.resize(std::max(0, count));
  if (count <= 0) return Outcome::Success();
  // Maps each IDDOC to its slot in the chunk, because the query returns rows by IDDOC while
  // entries_ is in date order. An entry without rows keeps an empty slot and still prints its
  // header.
  QHash<qint64, int> at;
  QVariantList ids;
  QStringList marks;
  for (int k = 0; k < count; ++k) {
    at.insert(entries_[first + k].IDDOC, k);
    ids << entries_[first + k].IDDOC;
    marks << QStringLiteral("?");
  }
  Prepared q(company_.Connection(),
             QStringLiteral("SELECT M.IDDOC, M.KEYCONTO, D.DES, M.DARE, M.AVERE FROM MOVCON M LEFT JOIN DESCONTI D ON "
                            "D.KEYCONTO = M.KEYCONTO WHERE M.IDDOC IN (") +
                 marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY M.IDDOC, M.IDRIG"));
  if (!q.Query(ids)) return Outcome::Failure(q.Error());
  for (bool row = q.Row(); row; row = q.Next())
    chunk_[at.value(q.Int(0))].push_back({q.Text(1), q.Text(2), q.Double(3), q.Double(4)});
  if (!q.Error().isEmpty()) return Outcome::Failure(q.Error());
  return Outcome::Success();
}

// Moves to the next printed line, loading the next entry when the current lines are used up.
// currentLine_ counts from 1, so on a three-line entry the values 1 to 3 stay on it and 4 moves
// on. False means either the end or a failure; the caller looks at failure_ to know which.
bool TJournalPrint::NextLine() {
  ++currentLine_;
  if (currentLine_ <= int(lines_.size())) return true;
  if (!failure_.isEmpty() || entryIndex_ + 1 >= int(entries_.size())) {
    lines_.clear();
    return false;
  }
  ++entryIndex_;
  LoadEntry();
  currentLine_ = 1;
  return failure_.isEmpty();
}

void TJournalPrint::JournalRow(int, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                               int& state) {
  if (!failure_.isEmpty()) {
    state = rsStop;
    return;
  }
  // The cursor moves only when the frame asks for column 1 of a new row; the other columns read
  // the line already current. Moving on any other column would spread one line over several
  // entries.
  if (column == 1 && !footer && state != rsCell) {
    // The first row rewinds to before the first entry and restarts the numbering: with a last book
    // number of 340 the first entry prints as 341, while the brogliaccio starts at 1.
    if (state == rsFirstRow) {
      lines_.clear();
      currentLine_ = 0;
      entryIndex_ = -1;
      number_ = choice_.kind == 1 ? choice_.start.LastNumber() : 0;
    }
    if (!NextLine()) {
      state = failure_.isEmpty() ? rsEndData : rsStop;
      return;
    }
  }
  state = rsCell;
  if (footer) {
    if (row == 1)
      text = kDashes;
    else
      blank = true;
    return;
  }
  // Columns count from 1 and cells from 0; this test keeps the index below within the line and its
  // seven cells.
  if (currentLine_ < 1 || currentLine_ > int(lines_.size()) || column > 7) {
    blank = true;
    return;
  }
  value = lines_[currentLine_ - 1].cell[column - 1];
}

// When the selection is empty it returns success with *any false and no pages, and a layout that
// yields no page is reported the same way. Callers must look at *any as well as the outcome.
Outcome BuildJournal(TJournalPrint& run, const JournalOutput& output, JournalPages* pages, bool* any) {
  *pages = {};
  if (Outcome opened = run.OpenJournalRows(any); !opened || !*any) return opened;
  const Outcome laid = LayOutRegisterBook(
      output, [&run](TWinPRNREG& frame, bool laser) { run.PrepareLayout(frame, laser); },
      [&run](TWinPRNREG& frame, int rows, std::vector<TRegisterPage>* laidOut) { return run.LayOut(frame, rows, laidOut); },
      pages);
  if (!laid) return laid;
  if (pages->Count() == 0) *any = false;
  return Outcome::Success();
}

Outcome StoreJournalPrint(CompanyContext& company, TMAdoConnection* global, const TJournalPrint& run,
                          int pagesPrinted) {
  // A trial, or a print of which no page went out, changes nothing and still succeeds.
  if (!run.Definitive() || pagesPrinted <= 0) return Outcome::Success();
  const JournalChoice& c = run.Choice();
  TBookPrint book;
  book.progressives = JournalBookKey(c);
  book.start = c.start;
  book.lastDate = run.LastEntryDate();
  book.lastNumber = run.LastEntryNumber();
  book.pages = pagesPrinted;
  book.multiCompany = company.Paracon().OKMULTIAZ;
  book.CODREG = c.CODREG;
  const std::vector<qint64>& marks = run.Marks();
  const std::vector<QByteArray>& printed = run.MarkedContents();
  // The callback does the journal's own part of the store; each failure it returns is meant to
  // refuse the store as a whole, so entries are not marked without their progressives.
  return StoreBookPrint(company, global, book, [&company, &run, &marks, &printed]() -> Outcome {
    TMAdoConnection& db = company.Connection();
    for (size_t i = 0; i < marks.size(); ++i) {
      // Under the write lock: what is marked is what was printed.
      Prepared header(db, QStringLiteral("SELECT DATREG, DESMOV FROM GIOCON WHERE IDDOC = ?"));
      Prepared rows(db, kEntryRows);
      if (!header.Query({marks[i]}) || !rows.Query({marks[i]}))
        return Outcome::Failure(header.Error().isEmpty() ? rows.Error() : header.Error());
      EntryContent content;
      if (header.Row()) content.Header(header.Value(0), header.Text(1));
      for (bool row = rows.Row(); row; row = rows.Next()) content.Row(rows.Text(0), rows.Double(2), rows.Double(3));
      if (!rows.Error().isEmpty()) return Outcome::Failure(rows.Error());
      if (i < printed.size())
        if (Outcome same = SameAsPrinted(printed[i], content.Take()); !same) return same;
      Prepared mark(db, QStringLiteral("UPDATE GIOCON SET OKBOLL = -1 WHERE IDDOC = ? AND coalesce(OKBOLL, 0) = 0"));
      if (!mark.Execute({marks[i]})) return Outcome::Failure(mark.Error());
      // The update touches only an entry still unmarked, so a count other than 1 means it was
      // marked or deleted since the print read it.
      if (mark.Changes() != 1) return RegisterMarkedMeanwhile();
    }
    // An entry of the range posted meanwhile would be numbered after these
    // pages, out of the book's date order.
    QVariantList params;
    // This must follow the marking loop: the definitive selection takes only unmarked entries, so
    // those just marked drop out and whatever is still counted was not printed.
    return NoneLeftUnprinted(db, QStringLiteral("SELECT count(*) FROM GIOCON WHERE ") + run.Selection(&params), params);
  });
}

Outcome PrintJournalPdf(CompanyContext& company, TMAdoConnection* global, const JournalChoice& choice,
                        const QString& pdfFile, int* pages) {
  JournalChoice started = choice;
  // The start is read here because this caller has the global connection to pass on; the fallback
  // in OpenJournalRows passes none.
  if (JournalIsBook(started) && !started.start.read)
    if (Outcome read = ReadJournalStart(company, global, &started); !read) return read;
  TJournalPrint run(company, started);
  return PrintRegisterBookPdf(
      pdfFile, run.Definitive(),
      [&run](const JournalOutput& output, JournalPages* laid, bool* any) { return BuildJournal(run, output, laid, any); },
      [&](int printed) { return StoreJournalPrint(company, global, run, printed); }, pages);
}

}  // namespace crv
