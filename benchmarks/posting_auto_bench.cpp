// Automatic postings against plain sqlite3 prepared statements writing the
// same rows: 10,000 automatic VAT documents (a sale to a customer of 2 VAT
// lines and 4 journal lines the caller adds) and 10,000 two-line automatic
// entries, each held to the rule of a document whose parts agree,
// each run in one outer transaction on a fresh copy of the company.
//
// The raw side draws the IDDOC, inserts the MOVIVA, GIOCON, RIGIVA and
// MOVCON rows, moves SALDI and SALDICENTRO by INSERT ... ON CONFLICT DO
// UPDATE SET col = round(col + excluded.col, 4), upserts the flag rows
// (RED.SAVEFISC, BIL.SAVEFISC, IVA.CALC.mm of the VAT period to 13,
// IVA.SAVEFISC, LAST.IDDOC.IVA), checks the protocol and upserts the
// section's progressive, on the same schema, indexes and pragmas. After
// the first iteration the two copies are checked to hold the same rows in
// every table written (MOVIVA, RIGIVA, GIOCON, MOVCON, SALDI, SALDICENTRO,
// FLAGVALUE, PROGSEZ).
//
// Counters: project (engine documents per s), baseline (raw documents per
// s) and ratio (engine / raw), to reach 0.5.
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "entry/engine/agreeing_auto_entry.h"
#include "entry/engine/auto_vat_document.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/engine/section_progressives.h"
#include "bench_goal.h"
#include "raw_books.h"
#include "support/installation_fixture.h"

namespace {

using namespace crv;
using bench::Clock;
using bench::Ms;
using bench::TwoDigits;

// Both sides run this many rounds with the same i, so document i is the same on each, and the
// rates at the end divide by the same count.
constexpr int kDocuments = 10000;
// The raw side's timestamp. It must name the same instant as the fixed clock in Company, because
// the MOVIVA and GIOCON rows are compared with their NEWDATA, VARDAT and VARWEB columns.
constexpr const char* kNow = "2011-06-15 12:00:00";

// The engine's side of one copy. A failed open or a failed ReadParacon leaves context null, which
// the caller must test before posting. db is declared first so that it is destroyed after the
// context built on it.
struct Company {
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> context;
  explicit Company(const QString& path) {
    if (!db.Open(path)) return;
    TRecParacon paracon;
    if (!ReadParacon(db, QStringLiteral("01"), &paracon)) return;
    Session session{QStringLiteral("SYS"), QStringLiteral("AMMINISTRATORE"), QStringLiteral("0000ABCD"), QString()};
    const QDateTime now(QDate(2011, 6, 15), QTime(12, 0));
    // The clock hands back the same instant at every call. With the real time the engine's
    // timestamps would differ from kNow and the comparison of the copies would fail.
    context = std::make_unique<CompanyContext>(db, QStringLiteral("0001"), paracon, CompanyDecimals(), session,
                                               [now] { return now; });
  }
};

// Walks through 2011 and starts again: i = 0 is 1 January, 364 is 31 December, 365 is 1 January
// again. Every date stays in the fixture's fiscal year, but dates do not keep rising with the
// document number.
QDate DateOf(int i) { return QDate(2011, 1, 1).addDays(i % 365); }
// Whole amounts from 100 to 196, repeating every 97 documents, so 20% or 10% of one has at most
// one decimal.
double Taxable(int i) { return 100 + (i % 97); }

// One sale: two taxable amounts, their VAT and the total.
struct Sale {
  // a is taxed at 20% with VAT va, b at 10% with VAT vb; total is the invoice with both.
  double a, b, va, vb, total;
};
// The shift of 13 keeps a and b different in every sale. For i = 0: a = 100, b = 113, va = 20, vb
// = 11.30, and total = 120 + 124.30 = 244.30, which equals a + b + va + vb, as the journal lines
// need to balance.
Sale SaleOf(int i) {
  const double a = Taxable(i), b = Taxable(i + 13);
  return {a, b, RoundHalfUp(2, a * 0.2), RoundHalfUp(2, b * 0.1), RoundHalfUp(2, a * 1.2 + b * 1.1)};
}

// ---- through the engine ----------------------------------------------------

bool EngineEntries(CompanyContext& company) {
  NestedTransaction tx(company.Connection());
  for (int i = 0; i < kDocuments; ++i) {
    AutoEntry entry = BeginAutoEntry(QStringLiteral("GIROCONTO"), QStringLiteral("*"), 0, DateOf(i));
    const Currency amount = Currency::FromDouble(Taxable(i));
    // The same amount goes to debit (D) and then to credit (A), so the entry balances. The order
    // gives the line numbers, which must match the two Line calls of Raw::Entries.
    AddAutoEntryLine(company, entry, QStringLiteral("01-01-01"), QStringLiteral("D"), QString(), amount);
    AddAutoEntryLine(company, entry, QStringLiteral("01-02-01"), QStringLiteral("A"), QString(), amount);
    qint64 iddoc = 0;
    // iddoc starts at 0, so a posting that reports success without giving a document number also
    // counts as a failure.
    if (!PostAgreeingAutoEntry(company, entry, &iddoc) || iddoc <= 0) return false;
  }
  // The commit happens inside the timed call, as the COMMIT of the raw side does, so both rates
  // include its cost.
  return bool(tx.Commit());
}

// Builds the same sales as Raw::Documents. No protocol number is set here, while the raw side
// writes i + 1, so the copies agree only if the engine numbers section A from 1 without gaps.
bool EngineDocuments(CompanyContext& company) {
  NestedTransaction tx(company.Connection());
  for (int i = 0; i < kDocuments; ++i) {
    const Sale s = SaleOf(i);
    AutoVatDocument doc = BeginAutoVatDocument(company, QStringLiteral("00001"), QStringLiteral("A"), QString(),
                                               DateOf(i), QStringLiteral("FV"));
    doc.CODCLI = QStringLiteral("00001");
    doc.CODANA = QStringLiteral("C-00001");
    doc.NRDOC = QString::number(i + 1);
    doc.DATDOC = DateOf(i);
    doc.TOTFATT = Currency::FromDouble(s.total);
    const Currency full = Currency::FromUnits(100);
    // The VAT is passed unrounded where the raw side writes va and vb; with whole taxable amounts
    // both stand for the same number of cents.
    AddAutoVatLine(company, doc, QStringLiteral("20"), QStringLiteral("N"), Currency::FromDouble(s.a),
                   Currency::FromDouble(s.a * 0.2), full);
    AddAutoVatLine(company, doc, QStringLiteral("10"), QStringLiteral("N"), Currency::FromDouble(s.b),
                   Currency::FromDouble(s.b * 0.1), full);
    const QString debit = QStringLiteral("D"), credit = QStringLiteral("A");
    AddAutoVatEntryLine(company, doc, QStringLiteral("C-00001"), debit, QString(), doc.TOTFATT);
    AddAutoVatEntryLine(company, doc, QStringLiteral("05-01-01"), credit, QString(), Currency::FromDouble(s.a));
    AddAutoVatEntryLine(company, doc, QStringLiteral("05-01-02"), credit, QString(), Currency::FromDouble(s.b));
    AddAutoVatEntryLine(company, doc, QStringLiteral("18-01-02"), credit, QString(),
                        Currency::FromDouble(s.va + s.vb));
    if (!PostAutoVatDocument(company, doc)) return false;
  }
  return bool(tx.Commit());
}

// ---- plain sqlite3 ---------------------------------------------------------

class Raw : public bench::RawCompany {
 public:
  // The statements are prepared once here and reused for every row. Run builds this object before
  // it starts the clock, so preparing them is not counted in the raw time.
  explicit Raw(const QString& path) : RawCompany(path) {
    drawId_ = Prepare("INSERT INTO IDDOC DEFAULT VALUES");
    // The literals fill the columns that do not vary between documents. GIOCON is compared on all
    // its columns, so each literal has to equal what the engine writes. ?7 serves three
    // timestamps, and ?6 tells a VAT document (-1) from a plain entry (0).
    giocon_ = Prepare(
        "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, ANNO, MESE, CODCENTRO, UNIPRO, OKFISC, OKBOLL, OKINI, OKWIZAR, "
        "IDWIZAR, OKPROVV, OKRATEI, OKCOMPTER, OKPAGAME, OKPAGF24, OKRATE, CODCAU, CODWIZAR, TIPOOPE, RATRISC, "
        "OKIMPORT, IDKEYF24, OKIVA, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) "
        "VALUES (?1, ?2, ?3, ?4, ?5, '', '', -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '', '', '', '', ?6, 'SYS', ?7, "
        "'SYS', ?7, ?7, 1, 0, '')");
    // ?2 is both the registration and the document date, and ?8 fills three timestamps. The
    // numbered parameters let eight bindings fill the whole row.
    moviva_ = Prepare(
        "INSERT INTO MOVIVA (IDDOC, CODATT, CODCAU, DESIVA, DATREG, ANNO, MESE, TIPOREG, NRSEZ, CODCLI, CODFOR, "
        "CODANA, DATDOC, NRDOC, NRPROT, TOTFATT, SERIE, NRPART, CODCENTRO, OKIVA, OKCESP, OKINTRA, OKGIOCON, "
        "OKCOMPTER, OKRATEI, OKRATE, OKSTORNI, OKTABPAG, OKAUTOFT, PAGONLINE, CR, CODRIT, NOTE, SEGNOOPE, TOTVAL, "
        "CODVAL, OKBOLL, CONTOPAG, TIPOOPE, PAGATA, IVASOSP, UNIPRO, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, "
        "FLAGTRASF, STATMODE, STATOP, REGIMEBENIUSATI, MODAGGPART, DETIVA, DETCOSTI, TIPOAUTOFT, OKLINKAUTOFT, "
        "OKMAXCAN, OKRATALEASING, OKINCRCESP, OKPAGAME, OKBENIUSATI, RATRISC, OKVARPREC, SOSPPREC, SOLOALL) "
        "VALUES (?1, '00001', 'FV', 'Fatt. vendita', ?2, ?3, ?4, '2', 'A', '00001', '', "
        "'C-00001', ?2, ?5, ?6, ?7, '', '', '', -1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, '', '', '', 1, 0, '', 0, '', 1, "
        "0, 1, '', 'SYS', ?8, 'SYS', ?8, ?8, 1, 0, '', 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, '', '', '', 0)");
    // ?9 and ?10 are each written twice, as the full and as the deductible amount: with DET at 100
    // the two are equal and the non-deductible columns stay 0.
    rigiva_ = Prepare(
        "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, DESIVA, TIVA, PERCIVA, TVENT, "
        "TIPOAUTOFT, IMP, IVA, DET, IMPDET, IVADET, IMPIND, IVAIND, SEGNOOPE, SOLOALL) "
        "VALUES (?1, ?2, '00001', '2', ?3, ?4, ?5, ?6, ?7, 1, ?8, 'N', 0, ?9, ?10, 100, ?9, ?10, 0, 0, 1, 0)");
    movcon_ = Prepare(
        "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, UNIPRO, NOTE, "
        "OKFISC, OKINI, OKPROVV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '', '', -1, 0, 0)");
    // A flag set again for the same year keeps its one row and takes the new value, so thousands
    // of documents leave a handful of rows.
    flag_ = Prepare(
        "INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
        "VALUES (?, ?, '#', ?, '', '2011-06-15 12:00:00', 'SYS') ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET "
        "VALNUM = excluded.VALNUM, VALSTR = excluded.VALSTR, DATULTAGG = excluded.DATULTAGG, CODOP = excluded.CODOP");
    // Looks for another document of the same year with this protocol number. It runs after the
    // document's own row is written, hence the exclusion of its IDDOC.
    taken_ = Prepare(
        "SELECT IDDOC FROM MOVIVA WHERE CODATT = '00001' AND TIPOREG = '2' AND NRSEZ = 'A' AND ANNO = ? AND "
        "NRPROT = ? AND IDDOC <> ? LIMIT 1");
    // max keeps the progressive and the last date from going back. Document 366 is dated 1 January
    // again, yet DATULTREG stays at 31 December.
    progsez_ = Prepare(
        "INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG) VALUES ('00001', '2', 'A', ?, ?, ?) "
        "ON CONFLICT (CODATT, TIPOREG, SEZ, ANNO) DO UPDATE SET NRPROT = max(NRPROT, excluded.NRPROT), "
        "DATULTREG = max(DATULTREG, excluded.DATULTREG)");
    PrepareDocumentBalances();
  }
  // Runs before the base class destructor, so these statements are gone before the connection is
  // torn down; sqlite3_close refuses a connection with statements still open. Finalizing a null
  // statement does nothing.
  ~Raw() {
    for (sqlite3_stmt* s : {drawId_, giocon_, moviva_, rigiva_, movcon_, flag_, taken_, progsez_})
      sqlite3_finalize(s);
  }

  bool Entries() {
    // IMMEDIATE takes the write lock at once instead of at the first insert.
    if (!Exec("BEGIN IMMEDIATE")) return false;
    for (int i = 0; i < kDocuments; ++i) {
      const QDate d = DateOf(i);
      const qint64 iddoc = DrawId();
      if (!iddoc || !Giocon(iddoc, d, "GIROCONTO", 0)) return false;
      if (!Line(iddoc, 1, d, "01-01-01", Taxable(i), 0) || !Line(iddoc, 2, d, "01-02-01", 0, Taxable(i))) return false;
      // The flags are written again for every entry although their values do not change, so the
      // raw side pays for them per document.
      if (!JournalFlags(d)) return false;
    }
    return Exec("COMMIT");
  }

  bool Documents() {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    for (int i = 0; i < kDocuments; ++i) {
      const QDate d = DateOf(i);
      const Sale s = SaleOf(i);
      const QString year = YearStr(d), month = TwoDigits(d.month());
      const qint64 iddoc = DrawId();
      if (!iddoc) return false;
      int k = 1;
      // k counts the parameters ?1 to ?8 of moviva_, so the order of these calls must follow the
      // statement's numbering.
      sqlite3_bind_int64(moviva_, k++, iddoc);
      Date(moviva_, k++, d);
      Text(moviva_, k++, year);
      Text(moviva_, k++, month);
      // The same number is bound twice, as text for NRDOC and then as an integer for NRPROT.
      Text(moviva_, k++, QString::number(i + 1));
      sqlite3_bind_int(moviva_, k++, i + 1);
      sqlite3_bind_double(moviva_, k++, s.total);
      Text(moviva_, k++, kNow);
      if (!Run(moviva_)) return false;
      // The text must match the engine's DESMOV to the letter; the first document gives "Em Fatt.
      // vendita 1 del 01/01/2011".
      const QString description = QString("Em Fatt. vendita %1 del %2").arg(i + 1).arg(d.toString("dd/MM/yyyy"));
      if (!Giocon(iddoc, d, description.toUtf8().constData(), -1)) return false;
      if (!Rigiva(iddoc, 1, d, "20", "IVA 20%", 20, s.a, s.va) || !Rigiva(iddoc, 2, d, "10", "IVA 10%", 10, s.b, s.vb))
        return false;
      // A document touches its own period and all later ones up to 13: one of June sets 06 to 13,
      // eight flags, and one of December only 12 and 13.
      for (int period = d.month(); period <= 13; ++period)
        if (!Flag(year, "IVA.CALC." + TwoDigits(period), -1)) return false;
      if (!Flag(year, "IVA.SAVEFISC", -1)) return false;
      if (!Line(iddoc, 1, d, "C-00001", s.total, 0) || !Line(iddoc, 2, d, "05-01-01", 0, s.a) ||
          !Line(iddoc, 3, d, "05-01-02", 0, s.b) || !Line(iddoc, 4, d, "18-01-02", 0, Round2(s.va + s.vb)))
        return false;
      if (!JournalFlags(d) || !Flag(year, "LAST.IDDOC.IVA", double(iddoc))) return false;
      Text(taken_, 1, year);
      sqlite3_bind_int(taken_, 2, i + 1);
      sqlite3_bind_int64(taken_, 3, iddoc);
      // SQLITE_DONE means that no row was found and the number is free; a row or an error ends the
      // run. The result is kept before the reset, which readies the statement for the next
      // document.
      const int rc = sqlite3_step(taken_);
      sqlite3_reset(taken_);
      if (rc != SQLITE_DONE) return false;
      Text(progsez_, 1, year);
      sqlite3_bind_int(progsez_, 2, i + 1);
      Date(progsez_, 3, d);
      if (!Run(progsez_)) return false;
    }
    return Exec("COMMIT");
  }

 private:
  // The row id must be read before any other insert on this connection replaces it. 0 stands for
  // failure.
  qint64 DrawId() { return Run(drawId_) ? sqlite3_last_insert_rowid(db_) : 0; }
  bool Giocon(qint64 iddoc, const QDate& d, const char* description, int okiva) {
    sqlite3_bind_int64(giocon_, 1, iddoc);
    Date(giocon_, 2, d);
    Text(giocon_, 3, description);
    Text(giocon_, 4, YearStr(d));
    Text(giocon_, 5, TwoDigits(d.month()));
    sqlite3_bind_int(giocon_, 6, okiva);
    Text(giocon_, 7, kNow);
    return Run(giocon_);
  }
  bool Rigiva(qint64 iddoc, int idrig, const QDate& d, const char* code, const char* description, int rate,
              double taxable, double vat) {
    int k = 1;
    sqlite3_bind_int64(rigiva_, k++, iddoc);
    sqlite3_bind_int(rigiva_, k++, idrig);
    Text(rigiva_, k++, YearStr(d));
    Text(rigiva_, k++, TwoDigits(d.month()));
    Date(rigiva_, k++, d);
    Text(rigiva_, k++, code);
    Text(rigiva_, k++, description);
    sqlite3_bind_int(rigiva_, k++, rate);
    sqlite3_bind_double(rigiva_, k++, taxable);
    sqlite3_bind_double(rigiva_, k++, vat);
    return Run(rigiva_);
  }
  // Writes the journal line and, only if that succeeded, moves the account's balance for the
  // month, so no caller has to update balances itself.
  bool Line(qint64 iddoc, int idrig, const QDate& d, const char* key, double debit, double credit) {
    int k = 1;
    sqlite3_bind_int64(movcon_, k++, iddoc);
    sqlite3_bind_int(movcon_, k++, idrig);
    Date(movcon_, k++, d);
    Text(movcon_, k++, YearStr(d));
    Text(movcon_, k++, TwoDigits(d.month()));
    Text(movcon_, k++, key);
    sqlite3_bind_double(movcon_, k++, debit);
    sqlite3_bind_double(movcon_, k++, credit);
    return Run(movcon_) && Balance(d.month(), QString::fromLatin1(key), 0, debit, credit);
  }
  bool Flag(const QString& year, const QString& name, double value) {
    Text(flag_, 1, year);
    Text(flag_, 2, name);
    sqlite3_bind_double(flag_, 3, value);
    return Run(flag_);
  }
  bool JournalFlags(const QDate& d) {
    return Flag(YearStr(d), "RED.SAVEFISC", -1) && Flag(YearStr(d), "BIL.SAVEFISC", -1);
  }

  sqlite3_stmt *drawId_, *giocon_, *moviva_, *rigiva_, *movcon_, *flag_, *taken_, *progsez_;
};

// ---- fixture ---------------------------------------------------------------

struct Fixture {
  test::InstallationFixture installation;
  QString empty;
  QString error;
  // Numbers the copies so that each gets a new name; QFile::copy does not overwrite an existing
  // file.
  int copies = 0;
  Fixture() {
    empty = installation.AddCompany("0001", "DITTA DI PROVA SRL", 2011);
    TMAdoConnection db;
    // The chain stops at the first step that fails and leaves the reason in error. The indexes and
    // the accounts, customer, VAT codes and VAT cause used by the postings go into the template,
    // so both copies of every iteration start equal.
    if (empty.isEmpty() || !db.Open(empty) || !EnsurePostingIndexes(db) ||
        !db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('01-01-01', 'CASSA', 0, ''), "
                    "('01-02-01', 'BANCA', 0, ''), ('05-01-01', 'RICAVI 20', 0, ''), ('05-01-02', 'RICAVI 10', 0, ''), "
                    "('18-01-02', 'IVA VENDITE', 0, ''), ('C-00001', 'CLIENTE 00001', 0, '')") ||
        !db.Execute("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO) VALUES ('00001', 'CLIENTE 00001', 'IT', "
                    "'C-00001')") ||
        !db.Execute("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('20', 'ALIQUOTA 20%', 'IVA 20%', 1, "
                    "20), ('10', 'ALIQUOTA 10%', 'IVA 10%', 1, 10)") ||
        !db.Execute("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, IVASOSP, "
                    "OKAUTOFT, KEYCONTO1) VALUES ('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 0, 100, 1, 0, "
                    "'05-01-01')"))
      error = "company not created: " + db.LastError();
  }
  QString Copy() {
    const QString to = installation.Root() + QString("/copy%1.sqlite").arg(++copies);
    QFile::copy(empty, to);
    return to;
  }
};

Fixture& F() {
  // Built at the first call, so after main has created the application object, and then shared by
  // both benchmarks.
  static Fixture f;
  return f;
}

void Skip(benchmark::State& state, const QString& why) {
  // Static, so the text behind the pointer given to SkipWithError outlives this call.
  static std::string reason;
  reason = why.toStdString();
  state.SkipWithError(reason.c_str());
}

// Every table the postings write, as the two copies must hold it.
QString TableDifferences(const QString& engine, const QString& raw) {
  const QString balances = bench::RoundedBalanceColumns();
  // The first four tables are compared on every column, document numbers included. These can match
  // because both copies come from one template and both sides draw their numbers in the same
  // order.
  return bench::Differences(engine, raw,
                            {{"MOVIVA", "*"},
                             {"RIGIVA", "*"},
                             {"GIOCON", "*"},
                             {"MOVCON", "*"},
                             {"SALDI", "KEYCONTO, TIPOCONTO, " + balances},
                             {"SALDICENTRO", "CODCENTRO, KEYCONTO, TIPOCONTO, " + balances},
                             {"FLAGVALUE", "ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP"},
                             {"PROGSEZ", "CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG"}});
}

void Run(benchmark::State& state, bool documents) {
  Fixture& f = F();
  if (!f.error.isEmpty()) return Skip(state, f.error);
  double engineMs = 0, rawMs = 0;
  bool checked = false;
  for (auto _ : state) {
    // New copies each time, since a second run on the same file would start from numbers and
    // balances already moved by the first.
    const QString engineCopy = f.Copy(), rawCopy = f.Copy();
    {
      // The inner scope closes the engine's connection before the raw side starts and before the
      // file is compared and removed.
      Company company(engineCopy);
      if (!company.context) return Skip(state, "company not opened");
      // The clock starts once the company is open, so only the postings and their commit are
      // timed.
      const auto t0 = Clock::now();
      if (!(documents ? EngineDocuments(*company.context) : EngineEntries(*company.context)))
        return Skip(state, "engine failed");
      engineMs += Ms(Clock::now() - t0);
    }
    {
      Raw raw(rawCopy);
      const auto t1 = Clock::now();
      if (!(documents ? raw.Documents() : raw.Entries())) return Skip(state, "raw failed");
      rawMs += Ms(Clock::now() - t1);
    }
    // Once is enough, as every iteration writes the same rows. A difference skips the benchmark
    // before any ratio is reported.
    if (!checked) {
      const QString differences = TableDifferences(engineCopy, rawCopy);
      if (!differences.isEmpty()) return Skip(state, differences);
      checked = true;
    }
    QFile::remove(engineCopy);
    QFile::remove(rawCopy);
  }
  const double docs = double(kDocuments) * double(state.iterations());
  // For example, 10,000 documents in 2,000 ms are 5,000 per s; against a raw 10,000 per s the
  // ratio is 0.5, just at the goal.
  const double engineRate = engineMs > 0 ? docs / (engineMs / 1000) : 0;
  const double rawRate = rawMs > 0 ? docs / (rawMs / 1000) : 0;
  bench::ReportRatio(state, engineRate, rawRate, rawRate > 0 ? engineRate / rawRate : 0,
                     bench::AtLeast(0.5, documents ? "engine / raw documents per s" : "engine / raw entries per s"));
}

void BM_AutoVatDocuments(benchmark::State& state) { Run(state, true); }
void BM_AutoEntries(benchmark::State& state) { Run(state, false); }
// One iteration already covers kDocuments postings on each side. The time the library reports also
// includes copying and comparing files, so the rates come from engineMs and rawMs instead.
BENCHMARK(BM_AutoVatDocuments)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_AutoEntries)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
