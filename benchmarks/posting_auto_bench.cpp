// Automatic postings against raw prepared statements writing the same rows:
// 10,000 automatic VAT documents (a sale of 2 VAT lines and 4 journal lines
// appended by the caller) and 10,000 two-line automatic entries, each run
// in one outer transaction on a fresh copy of the company.
//
// The raw side draws the IDDOC, inserts MOVIVA, GIOCON, RIGIVA and MOVCON
// rows, moves SALDI and SALDICENTRO by INSERT ... ON CONFLICT DO UPDATE SET
// col = col + excluded.col, upserts the flag rows and the section
// progressive, on the same schema and indexes; after the first iteration
// the two copies are checked to hold the same balances.
//
// Counters: engine_docs_s, raw_docs_s and ratio (engine / raw rate).
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <chrono>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/ado_connection.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/prepared_statements.h"
#include "ledger/engine/section_progressives.h"
#include "support/installation_fixture.h"

namespace {

using namespace crv;
using Clock = std::chrono::steady_clock;

constexpr int kDocuments = 10000;

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Company {
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> context;
  explicit Company(const QString& path) {
    if (!db.Open(path)) return;
    TRecParacon paracon;
    if (!ReadParacon(db, QStringLiteral("01"), &paracon)) return;
    Session session{QStringLiteral("SYS"), QStringLiteral("AMMINISTRATORE"), QStringLiteral("0000ABCD"), QString()};
    const QDateTime now(QDate(2011, 6, 15), QTime(12, 0));
    context = std::make_unique<CompanyContext>(db, QStringLiteral("0001"), paracon, CompanyDecimals(), session,
                                               [now] { return now; });
  }
};

QDate DateOf(int i) { return QDate(2011, 1, 1).addDays(i % 365); }
double Taxable(int i) { return 100 + (i % 97); }

// ---- through the engine ----------------------------------------------------

bool EngineEntries(CompanyContext& company) {
  NestedTransaction tx(company.Connection());
  for (int i = 0; i < kDocuments; ++i) {
    BeginAutoEntry(company, QStringLiteral("GIROCONTO"), QStringLiteral("*"), 0, DateOf(i), 0, QString(), QString());
    AddAutoEntryLine(company, QStringLiteral("01-01-01"), QStringLiteral("D"), QString(), Taxable(i), QString());
    AddAutoEntryLine(company, QStringLiteral("01-02-01"), QStringLiteral("A"), QString(), Taxable(i), QString());
    if (PostAutoEntry(company) <= 0) return false;
  }
  return bool(tx.Commit());
}

bool EngineDocuments(CompanyContext& company) {
  NestedTransaction tx(company.Connection());
  for (int i = 0; i < kDocuments; ++i) {
    const double a = Taxable(i), b = Taxable(i + 13);
    BeginAutoVatDocument(company, QStringLiteral("00001"), QStringLiteral("A"), QString(), DateOf(i),
                         QStringLiteral("FV"));
    RecAutoMoviva.CODANA = QStringLiteral("01-01-01");
    RecAutoMoviva.NRDOC = i + 1;
    RecAutoMoviva.DATDOC = DateOf(i);
    RecAutoMoviva.TOTFATT = Currency::FromDouble(a * 1.2 + b * 1.1);
    RecAutoMoviva.OKGIOCON = true;
    AddAutoVatLine(company, QStringLiteral("20"), QStringLiteral("N"), a, a * 0.2, 100);
    AddAutoVatLine(company, QStringLiteral("10"), QStringLiteral("N"), b, b * 0.1, 100);
    TMemDataSet& lines = AutoEntryBuffer();
    AppendEntryLine(company, lines, QStringLiteral("01-01-01"), QStringLiteral("D"), QString(), QString(),
                    RecAutoMoviva.TOTFATT);
    AppendEntryLine(company, lines, QStringLiteral("05-01-01"), QStringLiteral("A"), QString(), QString(),
                    Currency::FromDouble(a));
    AppendEntryLine(company, lines, QStringLiteral("05-01-02"), QStringLiteral("A"), QString(), QString(),
                    Currency::FromDouble(b));
    AppendEntryLine(company, lines, QStringLiteral("18-01-02"), QStringLiteral("A"), QString(), QString(),
                    Currency::FromDouble(a * 0.2 + b * 0.1));
    if (PostAutoVatDocument(company) <= 0) return false;
  }
  return bool(tx.Commit());
}

// ---- raw statements --------------------------------------------------------

class Raw {
 public:
  explicit Raw(TMAdoConnection& db) : db_(db) {}

  bool Entries() {
    if (!db_.BeginNested()) return false;
    for (int i = 0; i < kDocuments; ++i) {
      const QDate d = DateOf(i);
      const qint64 iddoc = DrawId();
      if (!iddoc || !Giocon(iddoc, d, QStringLiteral("GIROCONTO"), 0)) return false;
      if (!Line(iddoc, 1, d, QStringLiteral("01-01-01"), Taxable(i), 0)) return false;
      if (!Line(iddoc, 2, d, QStringLiteral("01-02-01"), 0, Taxable(i))) return false;
      if (!SaveFlags(d)) return false;
    }
    return db_.CommitNested();
  }

  bool Documents() {
    if (!db_.BeginNested()) return false;
    for (int i = 0; i < kDocuments; ++i) {
      const QDate d = DateOf(i);
      const double a = Taxable(i), b = Taxable(i + 13);
      const double va = Round2(a * 0.2), vb = Round2(b * 0.1), total = Round2(a * 1.2 + b * 1.1);
      const qint64 iddoc = DrawId();
      if (!iddoc) return false;
      Prepared moviva(db_, QStringLiteral(
                               "INSERT INTO MOVIVA (IDDOC, CODATT, CODCAU, DESIVA, DATREG, ANNO, MESE, TIPOREG, NRSEZ, "
                               "CODANA, DATDOC, NRDOC, NRPROT, TOTFATT, OKIVA, OKGIOCON, SEGNOOPE, TIPOOPE, IVASOSP, "
                               "NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES (?, "
                               "'00001', 'FV', 'Fatt. vendita', ?, ?, ?, '2', 'A', '01-01-01', ?, ?, ?, ?, -1, -1, 1, "
                               "1, 1, 'SYS', ?, 'SYS', ?, ?, 1, 0, '')"));
      if (!moviva.Execute({iddoc, d, YearStr(d), TwoDigits(d.month()), d, QString::number(i + 1), i + 1, total, kNow,
                           kNow, kNow}))
        return false;
      if (!Giocon(iddoc, d, QStringLiteral("Em Fatt. vendita"), -1)) return false;
      Prepared rigiva(db_, QStringLiteral(
                               "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, DESIVA, "
                               "TIVA, PERCIVA, TVENT, TIPOAUTOFT, IMP, IVA, DET, IMPDET, IVADET, IMPIND, IVAIND, "
                               "SEGNOOPE, SOLOALL) VALUES (?, ?, '00001', '2', ?, ?, ?, ?, ?, 1, ?, 'N', 0, ?, ?, 100, "
                               "?, ?, 0, 0, 1, 0)"));
      if (!rigiva.Execute({iddoc, 1, YearStr(d), TwoDigits(d.month()), d, "20", "IVA 20%", 20, a, va, a, va}) ||
          !rigiva.Execute({iddoc, 2, YearStr(d), TwoDigits(d.month()), d, "10", "IVA 10%", 10, b, vb, b, vb}))
        return false;
      if (!Line(iddoc, 1, d, QStringLiteral("01-01-01"), total, 0) ||
          !Line(iddoc, 2, d, QStringLiteral("05-01-01"), 0, a) || !Line(iddoc, 3, d, QStringLiteral("05-01-02"), 0, b) ||
          !Line(iddoc, 4, d, QStringLiteral("18-01-02"), 0, Round2(va + vb)))
        return false;
      if (!SaveFlags(d)) return false;
      Prepared last(db_, QStringLiteral("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
                                        "VALUES (?, 'LAST.IDDOC.IVA', '#', ?, '', ?, 'SYS') ON CONFLICT (ANNO, "
                                        "FLAGNAME) DO UPDATE SET VALNUM = excluded.VALNUM"));
      if (!last.Execute({YearStr(d), iddoc, kNow})) return false;
      Prepared taken(db_, QStringLiteral("SELECT IDDOC FROM MOVIVA WHERE CODATT = '00001' AND TIPOREG = '2' AND "
                                         "NRSEZ = 'A' AND ANNO = ? AND NRPROT = ? AND IDDOC <> ? LIMIT 1"));
      if (!taken.Query({YearStr(d), i + 1, iddoc}) || taken.Row()) return false;
      Prepared progsez(db_, QStringLiteral("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG) "
                                           "VALUES ('00001', '2', 'A', ?, ?, ?) ON CONFLICT (CODATT, TIPOREG, SEZ, "
                                           "ANNO) DO UPDATE SET NRPROT = max(NRPROT, excluded.NRPROT), "
                                           "DATULTREG = max(DATULTREG, excluded.DATULTREG)"));
      if (!progsez.Execute({YearStr(d), i + 1, d})) return false;
    }
    return db_.CommitNested();
  }

 private:
  static constexpr const char* kNow = "2011-06-15 12:00:00";
  static double Round2(double v) { return RoundHalfUp(2, v); }

  qint64 DrawId() {
    Prepared draw(db_, QStringLiteral("INSERT INTO IDDOC DEFAULT VALUES"));
    if (!draw.Execute({})) return 0;
    Prepared id(db_, QStringLiteral("SELECT last_insert_rowid()"));
    return id.Query({}) && id.Row() ? id.Int(0) : 0;
  }
  bool Giocon(qint64 iddoc, const QDate& d, const QString& description, int okiva) {
    Prepared giocon(db_, QStringLiteral(
                             "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, ANNO, MESE, CODCENTRO, UNIPRO, OKFISC, OKBOLL, "
                             "OKINI, OKWIZAR, IDWIZAR, OKPROVV, OKRATEI, OKCOMPTER, OKPAGAME, OKPAGF24, OKRATE, CODCAU, "
                             "CODWIZAR, TIPOOPE, RATRISC, OKIMPORT, IDKEYF24, OKIVA, NEWOP, NEWDATA, VAROP, VARDAT, "
                             "VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES (?, ?, ?, ?, ?, '', '', -1, 0, 0, 0, 0, 0, 0, "
                             "0, 0, 0, 0, '', 0, '', '', '', '', ?, 'SYS', ?, 'SYS', ?, ?, 1, 0, '')"));
    return giocon.Execute({iddoc, d, description, YearStr(d), TwoDigits(d.month()), okiva, kNow, kNow, kNow});
  }
  bool Line(qint64 iddoc, int idrig, const QDate& d, const QString& key, double debit, double credit) {
    Prepared movcon(db_, QStringLiteral("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, "
                                        "CODCENTRO, UNIPRO, NOTE, OKFISC, OKINI, OKPROVV) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                        "?, '', '', '', -1, 0, 0)"));
    if (!movcon.Execute({iddoc, idrig, d, YearStr(d), TwoDigits(d.month()), key, debit, credit})) return false;
    const QString m = TwoDigits(d.month());
    for (int withCentre = 0; withCentre < 2; ++withCentre) {
      const QString sets = QString("DAREFISC = DAREFISC + excluded.DAREFISC, AVEREFISC = AVEREFISC + excluded.AVEREFISC, "
                                   "DAREPROG = DAREPROG + excluded.DAREPROG, AVEREPROG = AVEREPROG + excluded.AVEREPROG, "
                                   "D%1 = D%1 + excluded.D%1, A%1 = A%1 + excluded.A%1, DPROG%1 = DPROG%1 + "
                                   "excluded.DPROG%1, APROG%1 = APROG%1 + excluded.APROG%1")
                               .arg(m);
      const QString columns = QString("DAREFISC, AVEREFISC, DAREPROG, AVEREPROG, D%1, A%1, DPROG%1, APROG%1").arg(m);
      Prepared balance(db_, withCentre ? QString("INSERT INTO SALDICENTRO (CODCENTRO, KEYCONTO, TIPOCONTO, %1) VALUES "
                                                 "('*', ?, 0, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (CODCENTRO, KEYCONTO) "
                                                 "DO UPDATE SET %2")
                                             .arg(columns, sets)
                                       : QString("INSERT INTO SALDI (KEYCONTO, TIPOCONTO, %1) VALUES (?, 0, ?, ?, ?, ?, "
                                                 "?, ?, ?, ?) ON CONFLICT (KEYCONTO) DO UPDATE SET %2")
                                             .arg(columns, sets));
      if (!balance.Execute({key, debit, credit, debit, credit, debit, credit, debit, credit})) return false;
    }
    return true;
  }
  bool SaveFlags(const QDate& d) {
    Prepared flag(db_, QStringLiteral("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
                                      "VALUES (?, ?, '#', -1, '', ?, 'SYS') ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET "
                                      "VALNUM = excluded.VALNUM, VALSTR = excluded.VALSTR, "
                                      "DATULTAGG = excluded.DATULTAGG, CODOP = excluded.CODOP"));
    for (const char* name : {"RED.SAVEFISC", "BIL.SAVEFISC"})
      if (!flag.Execute({YearStr(d), QLatin1String(name), kNow})) return false;
    return true;
  }

  TMAdoConnection& db_;
};

// ---- fixture ---------------------------------------------------------------

struct Fixture {
  test::InstallationFixture installation;
  QString empty;
  QString error;
  int copies = 0;
  Fixture() {
    empty = installation.AddCompany("0001", "DITTA DI PROVA SRL", 2011);
    TMAdoConnection db;
    if (empty.isEmpty() || !db.Open(empty) || !EnsurePostingIndexes(db) ||
        !db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('01-01-01', 'CASSA', 0, ''), "
                    "('01-02-01', 'BANCA', 0, ''), ('05-01-01', 'RICAVI 20', 0, ''), ('05-01-02', 'RICAVI 10', 0, ''), "
                    "('18-01-02', 'IVA VENDITE', 0, '')") ||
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
  static Fixture f;
  return f;
}

void Skip(benchmark::State& state, const QString& why) {
  static std::string reason;
  reason = why.toStdString();
  state.SkipWithError(reason.c_str());
}

// The balances of the two copies; empty when they agree.
QString BalanceDifferences(const QString& engine, const QString& raw) {
  TMAdoConnection db;
  if (!db.Open(engine) || !db.Execute("ATTACH DATABASE ? AS r", {raw})) return "attach: " + db.LastError();
  const QString columns = "KEYCONTO, round(DAREFISC, 4), round(AVEREFISC, 4), round(DAREPROG, 4), round(AVEREPROG, 4)";
  for (const char* order : {"main.SALDI EXCEPT SELECT %1 FROM r.SALDI", "r.SALDI EXCEPT SELECT %1 FROM main.SALDI"}) {
    bool ok = false;
    const int n = db.SelectValue(QString("SELECT count(*) FROM (SELECT %1 FROM " + QString(order) + ")").arg(columns),
                                 {}, &ok)
                      .toInt();
    if (!ok) return db.LastError();
    if (n) return QString("SALDI: %1 rows differ").arg(n);
  }
  return QString();
}

void Run(benchmark::State& state, bool documents) {
  Fixture& f = F();
  if (!f.error.isEmpty()) return Skip(state, f.error);
  double engineMs = 0, rawMs = 0;
  bool checked = false;
  for (auto _ : state) {
    const QString engineCopy = f.Copy(), rawCopy = f.Copy();
    {
      Company company(engineCopy);
      if (!company.context) return Skip(state, "company not opened");
      const auto t0 = Clock::now();
      if (!(documents ? EngineDocuments(*company.context) : EngineEntries(*company.context)))
        return Skip(state, "engine failed");
      engineMs += Ms(Clock::now() - t0);
    }
    {
      TMAdoConnection db;
      if (!db.Open(rawCopy)) return Skip(state, "raw copy not opened");
      Raw raw(db);
      const auto t1 = Clock::now();
      if (!(documents ? raw.Documents() : raw.Entries())) return Skip(state, "raw failed: " + db.LastError());
      rawMs += Ms(Clock::now() - t1);
    }
    if (!checked) {
      const QString differences = BalanceDifferences(engineCopy, rawCopy);
      if (!differences.isEmpty()) return Skip(state, differences);
      checked = true;
    }
    QFile::remove(engineCopy);
    QFile::remove(rawCopy);
  }
  const double docs = double(kDocuments) * double(state.iterations());
  state.counters["engine_docs_s"] = engineMs > 0 ? docs / (engineMs / 1000) : 0;
  state.counters["raw_docs_s"] = rawMs > 0 ? docs / (rawMs / 1000) : 0;
  state.counters["ratio"] = engineMs > 0 ? rawMs / engineMs : 0;
}

void BM_AutoVatDocuments(benchmark::State& state) { Run(state, true); }
void BM_AutoEntries(benchmark::State& state) { Run(state, false); }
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
