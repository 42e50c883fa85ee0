// Purchase documents saved the way the purchase window saves them
// (SaveVatDocument: one transaction each, the MOVIVA row, 2 VAT rows,
// the journal header and its 4 rows with the balances they move, the
// section's progressive and the operator's last-document flag row) against
// raw prepared sqlite3 statements writing the same rows, balance upserts
// and PROGSEZ update per document, also one transaction each, on copies of
// one company (same schema, indexes and pragmas). The two copies are then
// checked to hold equal rows (audit columns aside).
//
// Counters: writer_docs_s, raw_docs_s and ratio (raw time / writer time;
// the goal is at least 0.25).
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "books/company_context.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/mem_dataset.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/purchase_save.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"
#include "support/balanced_books.h"
#include "raw_books.h"
#include "support/installation_fixture.h"
#include "support/vat_book.h"
#include "bench_goal.h"

namespace {

using namespace crv;
using bench::Clock;
using bench::Ms;
using bench::TwoDigits;

// Measures what the engine adds to the bare SQL of saving a purchase document. The fixture builds
// one seeded company and a fixed set of documents, their journal rows already proposed. Each
// iteration copies the company file twice, saves the set through SaveVatDocument into one copy and
// through RawWriter into the other, and compares the tables. Only the two save loops are timed, so
// copying, opening, preparing and comparing stay out of the rates. A failed save or any difference
// skips the benchmark, since the ratio means something only for equal work.
constexpr int kDocuments = 1000;
// The context's clock returns this moment and the raw side stamps its rows with it, so no result
// depends on the day of the run.
const QDateTime kNow(QDate(2011, 6, 15), QTime(12, 0));

// The raw value counts ten-thousandths, so a cent is 100 of them: 12345 cents become 1234500,
// which is 123.45.
Currency Cents(qint64 cents) { return Currency::FromRaw(cents * 100); }

// Returns null when the parameters can't be read. The callers declare the connection before the
// context, so it outlives the context built on it.
std::unique_ptr<CompanyContext> OpenContext(TMAdoConnection& db) {
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return nullptr;
  test::ApplyVatParameters(paracon);
  return std::make_unique<CompanyContext>(db, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""},
                                          [] { return kNow; });
}

// The documents, their journal rows built as the window builds them.
std::vector<VatDocument> MakeDocuments(CompanyContext& company, const test::VatBook& book, int count) {
  // The fixed seed gives the same documents in every run. The generator's sequence is set by the
  // C++ standard, and the plain remainder below avoids the library distributions, whose results
  // may differ between platforms.
  std::mt19937 random(20110615);
  auto below = [&random](int n) { return int(random() % quint32(n)); };
  std::vector<VatDocument> out;
  for (int k = 0; k < count; ++k) {
    VatDocument d;
    d.CODATT = "00001";
    d.NRSEZ = "A";
    d.ANNO = "2011";
    d.CODCAU = "FA";
    d.DESIVA = "Fatt. acquisto";
    // The supplier keys carry a two-character prefix that is cut here; CODANA gets it back as
    // "F-".
    d.CODFOR = book.suppliers[below(int(book.suppliers.size()))].mid(2);
    d.CODANA = "F-" + d.CODFOR;
    d.NRPROT = k + 1;
    // Integer division spreads the documents over the year in step with their numbers: k = 0 falls
    // on 1 January, k = 500 on 2 July and k = 999 on 31 December. No date leaves 2011 or precedes
    // that of a lower number.
    d.DATREG = QDate(2011, 1, 1).addDays(k * 365 / count);
    d.DATDOC = d.DATREG;
    d.NRDOC = QString::number(k + 1);
    // A deductible row at 20 % and a half-deductible one at 10 %: four
    // journal rows (supplier, VAT, non-deductible VAT, cost).
    for (const auto& [code, rate, det] : {std::tuple{"20", 20, 100}, std::tuple{"10", 10, 50}}) {
      TVatLine l;
      l.CODIVA = code;
      l.DESIVA = QString("IVA %1").arg(code);
      l.TIVA = 1;
      l.PERCIVA = Currency::FromUnits(rate);
      // Between 1.00 and 5,000.99.
      l.IMP = Cents(100 + below(500000));
      // An amount times a percentage is already in cents: 250.00 at 20 gives 5000 cents, so 50.00.
      // Rounding happens here, once, and both sides store the same tax.
      l.IVA = Cents(std::llround(l.IMP.ToDouble() * rate));
      l.DET = Currency::FromUnits(det);
      l.TVENT = "N";
      d.TOTFATT += l.IMP + l.IVA;
      d.vatLines.push_back(l);
    }
    // Comes last because the proposal works from the VAT rows and the total. Doing it here also
    // keeps its cost out of both timings.
    d.entryLines = ProposeEntryLines(company, d);
    out.push_back(d);
  }
  return out;
}

// Takes the documents by value, so anything the save changes in them stays out of the fixture's
// set, which the raw side and the next iteration use. ms is written only when every document was
// saved.
bool SaveThroughTheEngine(const QString& path, std::vector<VatDocument> documents, double* ms) {
  TMAdoConnection db;
  if (!db.Open(path)) return false;
  std::unique_ptr<CompanyContext> company = OpenContext(db);
  if (!company) return false;
  // The clock starts after the connection and the parameters are ready, as the raw side's starts
  // after its statements are prepared.
  const auto start = Clock::now();
  for (VatDocument& d : documents)
    if (!SaveVatDocument(*company, d, nullptr)) return false;
  *ms = Ms(Clock::now() - start);
  return true;
}

// ---- the raw side ----------------------------------------------------------

class RawWriter : public bench::RawCompany {
 public:
  // Prepares every statement once, so that SaveAll only binds and steps. Values that are equal in
  // all the documents are written into the SQL, which ties these statements to what MakeDocuments
  // produces.
  explicit RawWriter(const QString& path, const QMap<QString, QPair<int, QString>>& accounts)
      : RawCompany(path), accounts_(accounts) {
    drawId_ = Prepare("INSERT INTO IDDOC DEFAULT VALUES");
    // Eleven plain placeholders come first, so ?12 is the next number, and one bound stamp fills
    // all three date columns. Adding a placeholder before it would shift the count and break both
    // the SQL and the binds in Save.
    moviva_ = Prepare(
        "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, CODCAU, DESIVA, TIPOOPE, "
        "SEGNOOPE, DATDOC, NRDOC, SERIE, CODANA, CODFOR, TOTFATT, IVASOSP, DETIVA, DETCOSTI, CR, PAGONLINE, "
        "PAGATA, OKIVA, OKGIOCON, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES "
        "(?, '1', '00001', 'A', ?, ?, ?, ?, 'FA', 'Fatt. acquisto', 1, ?, ?, ?, '', ?, ?, ?, 1, 100, 100, '', 0, "
        "0, -1, -1, 'SYS', ?12, 'SYS', ?12, ?12, 1, 0, '')");
    rigiva_ = Prepare(
        "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, DESIVA, TIVA, PERCIVA, TVENT, "
        "TIPOAUTOFT, IMP, IVA, DET, IMPDET, IVADET, IMPIND, IVAIND, SEGNOOPE, SOLOALL) "
        "VALUES (?, ?, '00001', '1', ?, ?, ?, ?, ?, ?, ?, 'N', 0, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    // The same scheme with five plain placeholders and the stamp as ?6.
    giocon_ = Prepare(
        "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, ANNO, MESE, CODCENTRO, UNIPRO, OKFISC, OKBOLL, OKINI, OKWIZAR, "
        "IDWIZAR, OKPROVV, OKRATEI, OKCOMPTER, OKPAGAME, OKPAGF24, OKRATE, CODCAU, CODWIZAR, TIPOOPE, RATRISC, "
        "OKIMPORT, IDKEYF24, OKIVA, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) "
        "VALUES (?, ?, ?, ?, ?, '', '', -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '', '', '', '', -1, 'SYS', ?6, "
        "'SYS', ?6, ?6, 1, 0, '')");
    movcon_ = Prepare(
        "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, UNIPRO, NOTE, "
        "OKFISC, OKINI, OKPROVV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, -1, 0, 0)");
    // Keeps one row per year and flag: the first save inserts it, later ones overwrite its value.
    flag_ = Prepare(
        "INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
        "VALUES (?, ?, '#', ?, '', '2011-06-15 12:00:00', 'SYS') ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET "
        "VALNUM = excluded.VALNUM, VALSTR = excluded.VALSTR, DATULTAGG = excluded.DATULTAGG, CODOP = excluded.CODOP");
    // max keeps the larger of the stored and the new number and date, so saving a document with a
    // lower number would not set the section back.
    progsez_ = Prepare(
        "INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG, STPNRPAG, STPDATREG, STPNRDOC, STPSERIE, "
        "NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES ('00001', '1', 'A', ?, ?, ?, 0, "
        "NULL, 0, '', 'SYS', '2011-06-15 12:00:00', 'SYS', '2011-06-15 12:00:00', '2011-06-15 12:00:00', 1, 0, '') "
        "ON CONFLICT (CODATT, TIPOREG, SEZ, ANNO) DO UPDATE SET NRPROT = max(NRPROT, excluded.NRPROT), "
        "DATULTREG = max(DATULTREG, excluded.DATULTREG)");
    // The balance statements belong to the base class, so the destructor below leaves them out of
    // its list.
    PrepareDocumentBalances();
  }
  // Runs before the base class destructor, so these statements are finalized while the base's
  // connection member still exists.
  ~RawWriter() {
    for (sqlite3_stmt* s : {drawId_, moviva_, rigiva_, giocon_, movcon_, flag_, progsez_}) sqlite3_finalize(s);
  }

  bool SaveAll(const std::vector<VatDocument>& documents, double* ms) {
    const auto start = Clock::now();
    for (const VatDocument& d : documents) {
      // One transaction per document, as on the engine side, so both pay for the same number of
      // commits. IMMEDIATE takes the write lock at once instead of at the first insert.
      if (!Exec("BEGIN IMMEDIATE")) return false;
      if (!Save(d)) {
        Exec("ROLLBACK");
        return false;
      }
      if (!Exec("COMMIT")) return false;
    }
    *ms = Ms(Clock::now() - start);
    return true;
  }

 private:
  bool Flag(const QString& year, const QString& name, double value) {
    Text(flag_, 1, year);
    Text(flag_, 2, name);
    sqlite3_bind_double(flag_, 3, value);
    return Run(flag_);
  }

  // Writes one document in full, or returns false at the first failed statement and leaves the
  // rollback to SaveAll. The id comes first because the header, VAT and journal rows all carry it.
  bool Save(const VatDocument& d) {
    if (!Run(drawId_)) return false;
    // Has to be read right after the IDDOC insert, as the next insert into a rowid table replaces
    // the value.
    const qint64 iddoc = sqlite3_last_insert_rowid(db_);
    const QString year = QString::number(d.DATREG.year()), month = TwoDigits(d.DATREG.month());
    const QString stamp = kNow.toString("yyyy-MM-dd HH:mm:ss");
    // A running index binds the parameters, so the order of the lines must follow the placeholders
    // in the SQL. The 1 bound after NRPROT is SEGNOOPE.
    int i = 1;
    sqlite3_bind_int64(moviva_, i++, iddoc);
    Text(moviva_, i++, year);
    Text(moviva_, i++, month);
    Date(moviva_, i++, d.DATREG);
    sqlite3_bind_int(moviva_, i++, d.NRPROT);
    sqlite3_bind_int(moviva_, i++, 1);
    Date(moviva_, i++, d.DATDOC);
    Text(moviva_, i++, d.NRDOC);
    Text(moviva_, i++, d.CODANA);
    Text(moviva_, i++, d.CODFOR);
    sqlite3_bind_double(moviva_, i++, d.TOTFATT.ToDouble());
    Text(moviva_, i++, stamp);
    if (!Run(moviva_)) return false;
    for (size_t k = 0; k < d.vatLines.size(); ++k) {
      const TVatLine& l = d.vatLines[k];
      const double det = l.DET.ToDouble() / 100;
      // Only the deductible part is rounded from the percentage; the other part is the rest. At 50
      // % the two parts of 100.01 still add up to 100.01, where rounding both halves could miss by
      // a cent.
      const double impDet = Round2(l.IMP.ToDouble() * det), ivaDet = Round2(l.IVA.ToDouble() * det);
      i = 1;
      sqlite3_bind_int64(rigiva_, i++, iddoc);
      sqlite3_bind_int(rigiva_, i++, int(k) + 1);
      Text(rigiva_, i++, year);
      Text(rigiva_, i++, month);
      Date(rigiva_, i++, d.DATREG);
      Text(rigiva_, i++, l.CODIVA);
      Text(rigiva_, i++, l.DESIVA);
      sqlite3_bind_int(rigiva_, i++, l.TIVA);
      sqlite3_bind_double(rigiva_, i++, l.PERCIVA.ToDouble());
      // In column order: IMP, IVA, DET, IMPDET, IVADET, IMPIND, IVAIND. DET goes in as the
      // percentage, 50, not as the fraction used above.
      for (double v : {l.IMP.ToDouble(), l.IVA.ToDouble(), l.DET.ToDouble(), impDet, ivaDet,
                       Round2(l.IMP.ToDouble() - impDet), Round2(l.IVA.ToDouble() - ivaDet)})
        sqlite3_bind_double(rigiva_, i++, v);
      sqlite3_bind_int(rigiva_, i++, 1);
      if (!Run(rigiva_)) return false;
    }
    sqlite3_bind_int64(giocon_, 1, iddoc);
    Date(giocon_, 2, d.DATREG);
    // Taken from the engine's own function, since the comparison covers DESMOV and a text built
    // here could drift from it.
    Text(giocon_, 3, VatJournalDescription(VatHeaderOf(d)));
    Text(giocon_, 4, year);
    Text(giocon_, 5, month);
    Text(giocon_, 6, stamp);
    if (!Run(giocon_)) return false;
    for (size_t k = 0; k < d.entryLines.size(); ++k) {
      const TEntryLine& l = d.entryLines[k];
      i = 1;
      sqlite3_bind_int64(movcon_, i++, iddoc);
      sqlite3_bind_int(movcon_, i++, int(k) + 1);
      Date(movcon_, i++, d.DATREG);
      Text(movcon_, i++, year);
      Text(movcon_, i++, month);
      Text(movcon_, i++, l.KEYCONTO);
      sqlite3_bind_double(movcon_, i++, l.DARE.ToDouble());
      sqlite3_bind_double(movcon_, i++, l.AVERE.ToDouble());
      Text(movcon_, i++, l.NOTE);
      if (!Run(movcon_)) return false;
      // An account missing from the map yields kind 0 and an empty summary account, so only its
      // own balance is moved.
      const auto account = accounts_.value(l.KEYCONTO);
      if (!Balance(d.DATREG.month(), l.KEYCONTO, account.first, l.DARE.ToDouble(), l.AVERE.ToDouble())) return false;
      // The summary account, when there is one, moves by the same amounts under kind 2: a debit of
      // 50 on the account is also a debit of 50 on its summary account.
      if (!account.second.isEmpty() &&
          !Balance(d.DATREG.month(), account.second, 2, l.DARE.ToDouble(), l.AVERE.ToDouble()))
        return false;
    }
    for (const char* name : {"RED.SAVEFISC", "BIL.SAVEFISC"})
      if (!Flag(year, name, -1)) return false;
    // Flags the document's month and the periods after it, up to 13: a November document sets
    // IVA.CALC.11, IVA.CALC.12 and IVA.CALC.13, a January one sets thirteen flags.
    for (int period = d.DATREG.month(); period <= 13; ++period)
      if (!Flag(year, "IVA.CALC." + TwoDigits(period), -1)) return false;
    if (!Flag(year, "IVA.SAVEFISC", -1)) return false;
    Text(progsez_, 1, year);
    sqlite3_bind_int(progsez_, 2, d.NRPROT);
    Date(progsez_, 3, d.DATREG);
    if (!Run(progsez_)) return false;
    // Each save overwrites this flag, so after the run it holds the id of the last document. Ids
    // stay exact as doubles up to 2 to the power of 53.
    return Flag(year, "LAST.IDDOC.IVA.SYS", double(iddoc));
  }

  QMap<QString, QPair<int, QString>> accounts_;  // kind and summary account by key
  sqlite3_stmt *drawId_ = nullptr, *moviva_ = nullptr, *rigiva_ = nullptr, *giocon_ = nullptr, *movcon_ = nullptr,
               *flag_ = nullptr, *progsez_ = nullptr;
};

// ---- the company copies ----------------------------------------------------

struct Fixture {
  // Declared first and so destroyed last; the template file and its copies lie under its root.
  test::InstallationFixture installation;
  QString empty;
  std::vector<VatDocument> documents;
  QMap<QString, QPair<int, QString>> accounts;
  // Empty when the fixture is usable; otherwise the reason, which the benchmark reports when it
  // skips.
  QString error;
  int copies = 0;

  Fixture() {
    empty = installation.AddCompany("0001", "DITTA DI PROVA SRL", 2011);
    TMAdoConnection db;
    test::BookAccounts book;
    test::VatBook vat;
    // The order counts, and the first failure stops the chain: the VAT book is seeded from the
    // accounts filled just before it. The indexes go into the template, so both copies inherit
    // them.
    if (empty.isEmpty() || !db.Open(empty) || !EnsurePostingIndexes(db) ||
        !test::SeedBookAccounts(db, 200, 1000, &book) || !test::SeedVatBook(db, book, 200, &vat)) {
      error = "company not created";
      return;
    }
    std::unique_ptr<CompanyContext> company = OpenContext(db);
    if (!company) {
      error = "parameters not read";
      return;
    }
    documents = MakeDocuments(*company, vat, kDocuments);
    QList<QVariantList> rows;
    db.Select("SELECT KEYCONTO, TIPOCONTO, CONTORIEP FROM DESCONTI", {}, &rows);
    // Trimming turns a blank summary account into an empty one, which is what Save tests before
    // moving a second balance.
    for (const QVariantList& r : rows) accounts[r[0].toString()] = {r[1].toInt(), r[2].toString().trimmed()};
  }
  // The counter gives each copy a new name, which is needed because QFile::copy doesn't overwrite
  // an existing file. The fixture's own connection was local to its constructor, so it is gone by
  // the time the template is copied.
  QString Copy() {
    const QString to = installation.Root() + QString("/copy%1.sqlite").arg(++copies);
    QFile::copy(empty, to);
    return to;
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// Rows the two copies do not share, audit columns aside and amounts at four
// decimals; empty when they agree.
QString Differences(const QString& engine, const QString& raw) {
  // Document ids are compared too. That works because both copies start from the same file and
  // save the documents in the same order, so each document draws the same id on both sides.
  return bench::Differences(engine, raw, {
      {"MOVIVA", "IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, CODCAU, DESIVA, TIPOOPE, SEGNOOPE, "
                 "DATDOC, NRDOC, CODANA, CODFOR, round(TOTFATT, 4), OKIVA, STATMODE"},
      {"RIGIVA", "IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, DESIVA, TIVA, PERCIVA, round(IMP, 4), "
                 "round(IVA, 4), DET, round(IMPDET, 4), round(IVADET, 4), round(IMPIND, 4), round(IVAIND, 4), "
                 "SEGNOOPE"},
      {"GIOCON", "IDDOC, DATREG, ANNO, MESE, DESMOV, CODCENTRO, OKFISC, OKINI, OKIVA, OKPROVV"},
      {"MOVCON", "IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, round(DARE, 4), round(AVERE, 4), CODCENTRO, OKFISC"},
      {"SALDI", "KEYCONTO, TIPOCONTO, " + bench::RoundedBalanceColumns()},
      {"SALDICENTRO", "CODCENTRO, KEYCONTO, TIPOCONTO, " + bench::RoundedBalanceColumns()},
      {"FLAGVALUE", "ANNO, FLAGNAME, TIPO, VALNUM, VALSTR"},
      {"PROGSEZ", "CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG"},
      {"IDDOC", "ID"},
  });
}

// The static string keeps the text alive after the return, so the pointer handed over stays valid
// until the next call.
void Skip(benchmark::State& state, const QString& why) {
  static std::string reason;
  reason = why.toStdString();
  state.SkipWithError(reason.c_str());
}

void BM_PurchaseSaveAgainstRaw(benchmark::State& state) {
  Fixture& f = F();
  if (!f.error.isEmpty()) {
    Skip(state, f.error);
    return;
  }
  double engineMs = 0, rawMs = 0;
  for (auto _ : state) {
    // Fresh copies each time, so both sides start without documents and a second iteration doesn't
    // meet the numbers saved by the first.
    const QString engineCopy = f.Copy(), rawCopy = f.Copy();
    double ms = 0;
    if (!SaveThroughTheEngine(engineCopy, f.documents, &ms)) {
      Skip(state, "engine save failed");
      return;
    }
    engineMs += ms;
    {
      // The block ends the writer's life, and with it its statements, before the two files are
      // compared.
      RawWriter raw(rawCopy, f.accounts);
      if (!raw.SaveAll(f.documents, &ms)) {
        Skip(state, "raw save failed");
        return;
      }
      rawMs += ms;
    }
    const QString differences = Differences(engineCopy, rawCopy);
    if (!differences.isEmpty()) {
      Skip(state, "copies differ: " + differences);
      return;
    }
    QFile::remove(engineCopy);
    QFile::remove(rawCopy);
  }
  // The rates rest on the save times alone, while the benchmark's own time also covers copying and
  // comparing. With two iterations there are 2,000 documents: 4,000 ms would give 500 per second.
  const double docs = double(f.documents.size()) * double(state.iterations());
  const double engineRate = engineMs > 0 ? docs / (engineMs / 1000) : 0;
  const double rawRate = rawMs > 0 ? docs / (rawMs / 1000) : 0;
  // At the limit of 0.25 the engine takes four times as long as the raw statements for the same
  // documents.
  bench::ReportRatio(state, engineRate, rawRate, rawRate > 0 ? engineRate / rawRate : 0,
                     bench::AtLeast(0.25, "engine / raw documents per s"));
}
BENCHMARK(BM_PurchaseSaveAgainstRaw)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
