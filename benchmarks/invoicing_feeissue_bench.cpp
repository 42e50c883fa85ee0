// The automatic fee issue: 2,000 clients with 3 memo-card items each, one
// final fee invoice per client in its own transaction, printing off, on a
// company that keeps open items; every other invoice is paid (saved the
// way the fee-invoice window saves it, PAGATA on), the rest go through
// IssueForClient unpaid. The baseline writes the same PARCFAT, PARCFATRIG,
// MOVIVA, RIGIVA, GIOCON, MOVCON, COMPTER, NEWPART and NEWSCAD rows, takes
// the billed items off the cards and upserts PROGSEZ, the balances and the
// flag rows with raw prepared sqlite3 statements, one transaction per
// invoice, on a copy of the same company. The two copies are then checked
// to hold equal rows.
//
// Counters: project and baseline invoices per second and their ratio (the
// goal is at least 0.25).
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include "bench_goal.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "invoicing/engine/fee_invoice_posting.h"
#include "invoicing/fee_billing_fixture.h"
#include "ledger/engine/journal_rows.h"
#include "raw_books.h"
#include "support/installation_fixture.h"

namespace {

using namespace crv;
using bench::Ms;
using bench::TwoDigits;

// Each pass takes two fresh copies of one seeded company file, lets the project's invoicing code
// fill the first and RawWriter the second, and accepts the times only if Differences finds the
// copies equal. The static Fixture holds the seeded file, the invoices worked out in advance and
// the account map that RawWriter needs for the balances. Both sides must go through the clients in
// the same order, because document ids are drawn in sequence and are compared too.
constexpr int kClients = 2000;
// The raw statements repeat this date as literals, along with its year, its month and the due date
// 2011-04-30. A change here has to be made there as well.
const QDate kDate(2011, 3, 31);
// The company's clock returns this fixed moment and the raw side binds it as its stamp. The flag
// and PROGSEZ statements hold it as a literal.
const QDateTime kNow(QDate(2011, 6, 15), QTime(12, 0));

// Client 7 is B00007, and its account key is this code with "C-" in front: C-B00007.
QString ClientCode(int k) { return QStringLiteral("B%1").arg(k, 5, 10, QChar('0')); }
// Odd indexes are paid, so 1,000 of the 2,000 invoices take each path. As numbers start at 1, the
// paid invoices have the even numbers.
bool Paid(int k) { return k % 2 == 1; }

std::unique_ptr<CompanyContext> OpenContext(TMAdoConnection& db) {
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return nullptr;
  return std::make_unique<CompanyContext>(db, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""},
                                          [] { return kNow; });
}

// The clients, their accounts and cards: two fees (one periodic) and one
// expense item each.
bool SeedClients(TMAdoConnection& db) {
  // One transaction covers the four statements of each client, 8,000 in all, instead of a commit
  // for each of them.
  NestedTransaction tx(db);
  if (!tx.Began()) return false;
  for (int k = 0; k < kClients; ++k) {
    const QString code = ClientCode(k);
    // The first card item is 500 + k % 400, so amounts differ between clients: client 7 gets 507,
    // 200 and 50. Item 1 has OKMEM "X" and stays on the card after billing, while items 2 and 3
    // are taken off. The account names 20-01-01 as its summary account, which gives each of its
    // journal lines a second balance to update.
    if (!db.Execute("INSERT INTO CLIENTI (COD, DES, INDANA, CAP, CITTA, PR, KEYCONTO, CODPAG, ANTICIPI) VALUES "
                    "(?, ?, 'VIA ROMA 1', '20100', 'MILANO', 'MI', ?, '', 0)",
                    {code, "CLIENTE " + code, "C-" + code}) ||
        !db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 4, '20-01-01')",
                    {"C-" + code, "CLIENTE " + code}) ||
        !db.Execute("INSERT INTO PARCSCHEDE (CODCLI, CATFAT, OKRIT, OK03) VALUES (?, 'MENS', -1, -1)", {code}) ||
        !db.Execute("INSERT INTO PARCSCHEDEMOV (CODCLI, NRRIG, CODTAR, DES, IMPORTO, OKMEM) VALUES "
                    "(?1, 1, 'ON', 'CONSULENZA', ?2, 'X'), (?1, 2, 'ON', 'PARERE', 200, ''), "
                    "(?1, 3, 'RS', 'TRASFERTA', 50, '')",
                    {code, 500 + (k % 400)}))
      return false;
  }
  return tx.Commit().Ok();
}

bool IssueThroughTheEngine(const QString& path, double* ms) {
  TMAdoConnection db;
  if (!db.Open(path)) return false;
  std::unique_ptr<CompanyContext> company = OpenContext(db);
  FeeBillingSetup setup;
  if (!company || !LoadFeeBillingSetup(*company, &setup)) return false;
  // The clock starts after the company is opened and the setup is read, so the time covers the
  // invoices alone. The raw side likewise prepares its statements before its own clock starts.
  const auto start = bench::Clock::now();
  for (int k = 0; k < kClients; ++k) {
    const QString client = ClientCode(k);
    if (!Paid(k)) {
      qint64 iddoc = 0;
      // A call that succeeds but leaves the id at 0 counts as a failure: without its document the
      // rate would be too high and the later ids would shift.
      if (!IssueForClient(*company, setup, client, false, k + 1, kDate, &iddoc) || iddoc == 0) return false;
      continue;
    }
    // The paid path builds the invoice step by step, so that PAGATA can be set before the save.
    // The fixture runs the same steps in the same order for the raw side, so both start from the
    // same figures.
    FeeInvoice invoice;
    NewFeeInvoiceDefaults(setup, kDate, invoice);
    if (!ApplyFeeInvoiceClient(*company, setup, client, false, invoice)) return false;
    invoice.SERIE = setup.SERIE;
    invoice.NRDOC = k + 1;
    invoice.PAGATA = true;
    if (!SaveFeeInvoice(*company, setup, invoice)) return false;
  }
  *ms = Ms(bench::Clock::now() - start);
  return true;
}

// ---- the raw side ----------------------------------------------------------

// What the raw side writes of one invoice, worked out before the clock runs.
struct RawInvoice {
  FeeInvoice invoice;
  // In posting order: the position in this list, counted from 1, becomes the IDRIG of the MOVCON
  // row.
  TEntryLines lines;
};

class RawWriter : public bench::RawCompany {
 public:
  // Prepares each statement once and reuses it for all invoices. Values shared by all the invoices
  // stand as literals in the SQL; what changes from one to the next is bound in Save.
  RawWriter(const QString& path, const QMap<QString, QPair<int, QString>>& accounts)
      : RawCompany(path), accounts_(accounts) {
    drawId_ = Prepare("INSERT INTO IDDOC DEFAULT VALUES");
    // The plain marks take positions 1 to 12, and the stamp, used for both NEWDATA and VARDAT, is
    // bound by its number, 14. A new plain mark shifts the positions that Save counts through.
    parcfat_ = Prepare(
        "INSERT INTO PARCFAT (PROFORMA, IDDOC, CODCLI, ANNO, SERIE, NRDOC, DATDOC, ONORARI, RIMBORSI, CPA, IVA, "
        "TOTFATT, IMPIRPEF, TOTRIT, NETTO, PAGATA, OKCLIRIT, PERCRIT, OKCLICPA, PERCCPA, PERCIVA, IMPENASARCO, "
        "ENASARCO, INPS, NEWOP, NEWDATA, VAROP, VARDAT, FLAGTRASF, STATMODE, STATOP) VALUES ('2', ?, ?, '2011', "
        "'B', ?, '2011-03-31', ?, ?, ?, ?, ?, ?, ?, ?, ?, -1, 20, -1, 4, 20, 0, 0, 0, 'SYS', ?14, 'SYS', ?14, 1, 0, "
        "'...')");
    row_ = Prepare(
        "INSERT INTO PARCFATRIG (IDDOC, IDRIG, CODTAR, DES, IMPORTO, NEWOP, NEWDATA, VAROP, VARDAT, FLAGTRASF, "
        "STATMODE, STATOP) VALUES (?, ?, ?, ?, ?, 'SYS', ?6, 'SYS', ?6, 1, 0, '...')");
    billed_ = Prepare("DELETE FROM PARCSCHEDEMOV WHERE CODCLI = ? AND NRRIG = ?");
    // Here the plain marks take positions 1 to 10 and the shared stamp is number 12.
    moviva_ = Prepare(
        "INSERT INTO MOVIVA (IDDOC, CODATT, CODCAU, DESIVA, DATREG, ANNO, MESE, TIPOREG, NRSEZ, CODCLI, CODANA, "
        "DATDOC, NRDOC, NRPROT, TOTFATT, SERIE, OKIVA, OKGIOCON, OKCOMPTER, OKRATE, PAGONLINE, CODRIT, SEGNOOPE, "
        "TIPOOPE, PAGATA, IVASOSP, NEWOP, NEWDATA, VAROP, VARDAT, FLAGTRASF, STATMODE, STATOP) VALUES (?, '00001', "
        "?, 'Parcella', '2011-03-31', '2011', '03', '2', 'P', ?, ?, '2011-03-31', ?, ?, ?, 'B', -1, -1, -1, ?, ?, "
        "'1040', 1, 1, ?, 1, 'SYS', ?12, 'SYS', ?12, 1, 0, '')");
    rigiva_ = Prepare(
        "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, TVENT, IMP, IVA, SEGNOOPE) "
        "VALUES (?, ?, '00001', '2', '2011', '03', '2011-03-31', ?, 'N', ?, ?, 1)");
    giocon_ = Prepare(
        "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, ANNO, MESE, OKFISC, OKIVA, NEWOP, NEWDATA, VAROP, VARDAT, "
        "FLAGTRASF, STATMODE, STATOP) VALUES (?, '2011-03-31', ?, '2011', '03', -1, -1, 'SYS', ?3, 'SYS', ?3, 1, 0, "
        "'')");
    movcon_ = Prepare(
        "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, NOTE, OKFISC) "
        "VALUES (?, ?, '2011-03-31', '2011', '03', ?, ?, ?, ?, -1)");
    compter_ = Prepare(
        "INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, DATREG, DATDOC, NRDOC, SERIE, NRPROT, CODRIT, ONORARI, "
        "RIMBORSI, IVA, TOTFATT, IMPCPA, PERCCPA, CPA, PERCIMP, IMPIRPEF, PERCRIT, TOTRIT, NETTO, DATPAG) VALUES "
        "(?, 'C', ?, '2011-03-31', '2011-03-31', ?, 'B', ?, '1040', ?, ?, ?, ?, ?, 4, ?, 100, ?, 20, ?, ?, ?)");
    newpart_ = Prepare(
        "INSERT INTO NEWPART (IDDOC, KEYCONTO, TIPOPART, DATDOC, NRDOC, SERIE, NRPROT, CODATT, NRSEZ, TOTFATT, "
        "TOTIMP, TOTIVA, TOTRIT, TOTPART, ACCONTO, NRRATE, SALDO) VALUES (?, ?, 'C', '2011-03-31', ?, 'B', ?, "
        "'00001', 'P', ?, ?, ?, ?, ?, ?, ?, ?)");
    newscad_ = Prepare(
        "INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, DATSCAD, TOTRATA, SALDORATA) "
        "VALUES (?, 1, ?, 'C', '2011-04-30', ?, ?)");
    // One row per year and flag name: the first invoice inserts it, and later ones overwrite its
    // value, date and operator.
    flag_ = Prepare(
        "INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
        "VALUES ('2011', ?, '#', ?, '', '2011-06-15 12:00:00', 'SYS') ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET "
        "VALNUM = excluded.VALNUM, VALSTR = excluded.VALSTR, DATULTAGG = excluded.DATULTAGG, CODOP = excluded.CODOP");
    // The first invoice inserts the row, and later ones can only raise its number and last date.
    // After invoices 1 to 2,000 NRPROT is 2000, and max would keep it there even if a lower number
    // were saved later.
    progsez_ = Prepare(
        "INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG, STPNRPAG, STPNRDOC, STPSERIE, NEWOP, "
        "NEWDATA, VAROP, VARDAT, FLAGTRASF, STATMODE, STATOP) VALUES ('00001', '2', 'P', '2011', ?, '2011-03-31', 0, "
        "0, '', 'SYS', '2011-06-15 12:00:00', 'SYS', '2011-06-15 12:00:00', 1, 0, '') ON CONFLICT (CODATT, TIPOREG, "
        "SEZ, ANNO) DO UPDATE SET NRPROT = max(NRPROT, excluded.NRPROT), DATULTREG = max(DATULTREG, "
        "excluded.DATULTREG)");
    PrepareDocumentBalances();
  }
  // Runs before the base class destructor, so these statements are finalized before RawCompany is
  // torn down.
  ~RawWriter() {
    for (sqlite3_stmt* s : {drawId_, parcfat_, row_, billed_, moviva_, rigiva_, giocon_, movcon_, compter_, newpart_,
                            newscad_, flag_, progsez_})
      sqlite3_finalize(s);
  }

  // Stops at the first failure. The failing invoice is rolled back, those before it stay
  // committed, and ms is set only when all are saved.
  bool SaveAll(const std::vector<RawInvoice>& invoices, double* ms) {
    const auto start = bench::Clock::now();
    for (const RawInvoice& r : invoices) {
      // IMMEDIATE takes the write lock at the start, not at the first insert.
      if (!Exec("BEGIN IMMEDIATE")) return false;
      if (!Save(r)) {
        Exec("ROLLBACK");
        return false;
      }
      if (!Exec("COMMIT")) return false;
    }
    *ms = Ms(bench::Clock::now() - start);
    return true;
  }

 private:
  // Amounts are stored as floating point, which is why Differences rounds them before comparing.
  static void Amount(sqlite3_stmt* st, int i, Currency value) { sqlite3_bind_double(st, i, value.ToDouble()); }

  bool Flag(const QString& name, double value) {
    Text(flag_, 1, name);
    sqlite3_bind_double(flag_, 2, value);
    return Run(flag_);
  }

  // Writes one invoice inside the transaction opened by SaveAll and returns false at the first
  // statement that fails, leaving the rollback to the caller.
  bool Save(const RawInvoice& r) {
    const FeeInvoice& inv = r.invoice;
    const FeeInvoiceFigures& f = inv.figures;
    if (!Run(drawId_)) return false;
    // Read straight after the draw, because the next insert into a rowid table on this connection
    // replaces the value. The rows of this invoice are tied together by this id.
    const qint64 iddoc = sqlite3_last_insert_rowid(db_);
    const QString stamp = kNow.toString("yyyy-MM-dd HH:mm:ss");
    const QString key = "C-" + inv.CODCLI;
    const QString number = QString::number(inv.NRDOC);
    int i = 1;
    sqlite3_bind_int64(parcfat_, i++, iddoc);
    Text(parcfat_, i++, inv.CODCLI);
    sqlite3_bind_int(parcfat_, i++, inv.NRDOC);
    // The order follows the columns ONORARI to NETTO in the statement. Swapping two entries would
    // still run, but would put the amounts in the wrong columns.
    for (Currency v : {f.ONORARI, f.RIMBORSI, f.CPA, f.IVA, f.TOTFATT, f.IMPIRPEF, f.TOTRIT, f.NETTO})
      Amount(parcfat_, i++, v);
    sqlite3_bind_int(parcfat_, i++, inv.PAGATA ? -1 : 0);
    Text(parcfat_, 14, stamp);
    if (!Run(parcfat_)) return false;
    for (int k = 0; k < inv.rows.size(); ++k) {
      const FeeInvoiceRow& row = inv.rows[k];
      sqlite3_bind_int64(row_, 1, iddoc);
      sqlite3_bind_int(row_, 2, k + 1);
      Text(row_, 3, row.CODTAR);
      Text(row_, 4, row.DES);
      Amount(row_, 5, row.IMPORTO);
      Text(row_, 6, stamp);
      if (!Run(row_)) return false;
      // Deletes the card item behind a billed row, unless OKMEM marks it to stay. Rows with NRRIG
      // 0 have no card item to remove.
      if (row.NRRIG > 0 && row.OKMEM != "X") {
        Text(billed_, 1, inv.CODCLI);
        sqlite3_bind_int(billed_, 2, row.NRRIG);
        if (!Run(billed_)) return false;
      }
    }
    i = 1;
    sqlite3_bind_int64(moviva_, i++, iddoc);
    Text(moviva_, i++, inv.PAGATA ? "PI" : "PN");
    Text(moviva_, i++, inv.CODCLI);
    Text(moviva_, i++, key);
    Text(moviva_, i++, number);
    sqlite3_bind_int(moviva_, i++, inv.NRDOC);
    Amount(moviva_, i++, f.TOTFATT);
    // -1 stands for true in these columns. An unpaid invoice gets OKRATE -1, PAGONLINE 0 and
    // PAGATA 0; a paid one gets 0, 1 and -1.
    sqlite3_bind_int(moviva_, i++, inv.PAGATA ? 0 : -1);
    sqlite3_bind_int(moviva_, i++, inv.PAGATA ? 1 : 0);
    sqlite3_bind_int(moviva_, i++, inv.PAGATA ? -1 : 0);
    Text(moviva_, 12, stamp);
    if (!Run(moviva_)) return false;
    // Two VAT rows: row 1 has code 20, with fees plus CPA as the taxable amount and the whole VAT;
    // row 2 has code E1, with the expenses and no VAT.
    int idrig = 0;
    for (const auto& [code, taxable, vat] :
         {std::tuple{"20", f.ONORARI + f.CPA, f.IVA}, std::tuple{"E1", f.RIMBORSI, Currency()}}) {
      sqlite3_bind_int64(rigiva_, 1, iddoc);
      sqlite3_bind_int(rigiva_, 2, ++idrig);
      Text(rigiva_, 3, code);
      Amount(rigiva_, 4, taxable);
      Amount(rigiva_, 5, vat);
      if (!Run(rigiva_)) return false;
    }
    sqlite3_bind_int64(giocon_, 1, iddoc);
    // DESMOV is among the compared columns, so the text must equal the engine's to the letter. The
    // first two invoices give "Em Parcella 1B del 31/03/2011" and "Em ed inc Parcella 2B del
    // 31/03/2011".
    Text(giocon_, 2, (inv.PAGATA ? "Em ed inc Parcella " : "Em Parcella ") + number + "B del 31/03/2011");
    Text(giocon_, 3, stamp);
    if (!Run(giocon_)) return false;
    for (size_t k = 0; k < r.lines.size(); ++k) {
      const TEntryLine& l = r.lines[k];
      sqlite3_bind_int64(movcon_, 1, iddoc);
      sqlite3_bind_int(movcon_, 2, int(k) + 1);
      Text(movcon_, 3, l.KEYCONTO);
      Amount(movcon_, 4, l.DARE);
      Amount(movcon_, 5, l.AVERE);
      Text(movcon_, 6, l.NOTE);
      if (!Run(movcon_)) return false;
      // Each journal line updates the balance of its own account and, if that has a summary
      // account, the same amounts there with kind 2. A line on C-B00001 therefore also reaches
      // 20-01-01. A key missing from the map yields kind 0 and no summary account.
      const auto account = accounts_.value(l.KEYCONTO);
      if (!Balance(3, l.KEYCONTO, account.first, l.DARE.ToDouble(), l.AVERE.ToDouble())) return false;
      if (!account.second.isEmpty() && !Balance(3, account.second, 2, l.DARE.ToDouble(), l.AVERE.ToDouble()))
        return false;
    }
    i = 1;
    sqlite3_bind_int64(compter_, i++, iddoc);
    Text(compter_, i++, key);
    Text(compter_, i++, number);
    Text(compter_, i++, number);
    // ONORARI is bound twice: first as the fees, then as IMPCPA, the base of the CPA amount that
    // follows it.
    for (Currency v : {f.ONORARI, f.RIMBORSI, f.IVA, f.TOTFATT, f.ONORARI, f.CPA, f.IMPIRPEF, f.TOTRIT, f.NETTO})
      Amount(compter_, i++, v);
    if (inv.PAGATA)
      Text(compter_, i++, "2011-03-31");
    else
      sqlite3_bind_null(compter_, i++);
    // The payment date bound last is null for an unpaid invoice, not an empty text. DATPAG is
    // compared, so the difference would show.
    if (!Run(compter_)) return false;
    i = 1;
    sqlite3_bind_int64(newpart_, i++, iddoc);
    Text(newpart_, i++, key);
    Text(newpart_, i++, number);
    Text(newpart_, i++, number);
    for (Currency v : {f.TOTFATT, f.ONORARI + f.CPA + f.RIMBORSI, f.IVA, f.TOTRIT}) Amount(newpart_, i++, v);
    // TOTPART is the net amount, and ACCONTO plus SALDO add up to it in both cases: a paid invoice
    // has all of it in ACCONTO and no instalment, an unpaid one has all of it in SALDO and one
    // instalment.
    Amount(newpart_, i++, f.NETTO);
    Amount(newpart_, i++, inv.PAGATA ? f.NETTO : Currency());
    sqlite3_bind_int(newpart_, i++, inv.PAGATA ? 0 : 1);
    Amount(newpart_, i++, inv.PAGATA ? Currency() : f.NETTO);
    if (!Run(newpart_)) return false;
    // Matches the NRRATE just written: the single instalment exists only for an unpaid invoice,
    // with the whole net amount still open.
    if (!inv.PAGATA) {
      sqlite3_bind_int64(newscad_, 1, iddoc);
      Text(newscad_, 2, key);
      Amount(newscad_, 3, f.NETTO);
      Amount(newscad_, 4, f.NETTO);
      if (!Run(newscad_)) return false;
    }
    for (const char* name : {"RED.SAVEFISC", "BIL.SAVEFISC"})
      if (!Flag(name, -1)) return false;
    // Overwritten by each invoice, so the id of the last one remains.
    if (!Flag("LAST.IDDOC.IVA", double(iddoc))) return false;
    sqlite3_bind_int(progsez_, 1, inv.NRDOC);
    return Run(progsez_);
  }

  QMap<QString, QPair<int, QString>> accounts_;  // kind and summary account by key
  sqlite3_stmt *drawId_ = nullptr, *parcfat_ = nullptr, *row_ = nullptr, *billed_ = nullptr, *moviva_ = nullptr,
               *rigiva_ = nullptr, *giocon_ = nullptr, *movcon_ = nullptr, *compter_ = nullptr,
               *newpart_ = nullptr, *newscad_ = nullptr, *flag_ = nullptr, *progsez_ = nullptr;
};

// The journal lines of a fee invoice in the order the posting builds them.
TEntryLines LinesOf(const FeeInvoice& inv) {
  // The order of the add calls decides the IDRIG of each row and is checked against the engine's.
  // An unpaid invoice gives up to six lines, a paid one up to eight.
  const FeeInvoiceFigures& f = inv.figures;
  const QString key = "C-" + inv.CODCLI;
  TEntryLines lines;
  auto add = [&](const QString& account, Currency debit, Currency credit, const QString& note = QString()) {
    // A line without any amount is dropped and takes no number, so an invoice without expenses
    // would simply end one line earlier.
    if (debit.IsZero() && credit.IsZero()) return;
    TEntryLine l;
    l.KEYCONTO = account;
    l.DARE = debit;
    l.AVERE = credit;
    l.NOTE = note;
    lines.push_back(l);
  };
  add(key, f.NETTO, Currency());
  add("15-01-01", f.TOTRIT, Currency());
  // The client, debited above with the net amount, is credited with it again and account 01-01-01
  // is debited, so a paid invoice leaves the client's account even.
  if (inv.PAGATA) {
    add(key, Currency(), f.NETTO, "incasso contanti");
    add("01-01-01", f.NETTO, Currency());
  }
  add("18-01-02", Currency(), f.IVA);
  add("05-01-01", Currency(), f.ONORARI);
  add("05-01-02", Currency(), f.CPA);
  add("05-01-03", Currency(), f.RIMBORSI);
  return lines;
}

// ---- the company copies ----------------------------------------------------

struct Fixture {
  test::InstallationFixture installation;
  // Path of the seeded company: it has clients and cards but no invoices. The passes work on
  // copies, so each one starts from the same state.
  QString empty;
  std::vector<RawInvoice> invoices;
  QMap<QString, QPair<int, QString>> accounts;
  // Stays empty when the constructor succeeds; the benchmark checks it before using the other
  // fields.
  QString error;
  int copies = 0;

  Fixture() {
    empty = installation.AddCompany("0001", "STUDIO BIANCHI", 2011);
    // Local to the constructor, so the connection is gone before the first Copy duplicates the
    // file.
    TMAdoConnection db;
    if (empty.isEmpty() || !db.Open(empty) || !test::SeedFeeBilling(db) || !SeedClients(db)) {
      error = "company not created: " + db.LastError();
      return;
    }
    std::unique_ptr<CompanyContext> company = OpenContext(db);
    FeeBillingSetup setup;
    if (!company || !LoadFeeBillingSetup(*company, &setup)) {
      error = "parameters not read";
      return;
    }
    // Works out each invoice with the project's own functions but does not save it, so the seeded
    // file stays without invoices and the cards keep their items.
    for (int k = 0; k < kClients; ++k) {
      RawInvoice r;
      NewFeeInvoiceDefaults(setup, kDate, r.invoice);
      if (!ApplyFeeInvoiceClient(*company, setup, ClientCode(k), false, r.invoice)) {
        error = "client not applied";
        return;
      }
      r.invoice.SERIE = setup.SERIE;
      r.invoice.NRDOC = k + 1;
      r.invoice.PAGATA = Paid(k);
      r.lines = LinesOf(r.invoice);
      invoices.push_back(r);
    }
    QList<QVariantList> rows;
    db.Select("SELECT KEYCONTO, TIPOCONTO, CONTORIEP FROM DESCONTI", {}, &rows);
    // Trimmed so that a summary account made of blanks counts as none in Save.
    for (const QVariantList& r : rows) accounts[r[0].toString()] = {r[1].toInt(), r[2].toString().trimmed()};
  }
  QString Copy() {
    // QFile::copy does not overwrite an existing file, so the counter gives each copy a name of
    // its own.
    const QString to = installation.Root() + QString("/copy%1.sqlite").arg(++copies);
    QFile::copy(empty, to);
    return to;
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

QString Differences(const QString& engine, const QString& raw) {
  // Lists the columns that must agree for each table. Amounts are rounded to four decimals so that
  // floating point noise does not count as a difference, and the stamp columns are left out. An
  // empty result means that the copies agree.
  return bench::Differences(engine, raw, {
      {"PARCFAT", "PROFORMA, IDDOC, CODCLI, ANNO, SERIE, NRDOC, DATDOC, round(ONORARI, 4), round(RIMBORSI, 4), "
                  "round(CPA, 4), round(IVA, 4), round(TOTFATT, 4), round(IMPIRPEF, 4), round(TOTRIT, 4), "
                  "round(NETTO, 4), PAGATA, PERCIVA"},
      {"PARCFATRIG", "IDDOC, IDRIG, CODTAR, DES, round(IMPORTO, 4)"},
      {"PARCSCHEDEMOV", "CODCLI, NRRIG, CODTAR, OKMEM"},
      {"MOVIVA", "IDDOC, CODATT, CODCAU, DATREG, TIPOREG, NRSEZ, CODCLI, CODANA, DATDOC, NRDOC, NRPROT, "
                 "round(TOTFATT, 4), SERIE, OKCOMPTER, OKRATE, PAGONLINE, PAGATA"},
      {"RIGIVA", "IDDOC, IDRIG, CODIVA, round(IMP, 4), round(IVA, 4)"},
      {"GIOCON", "IDDOC, DATREG, DESMOV, ANNO, MESE"},
      {"MOVCON", "IDDOC, IDRIG, KEYCONTO, round(DARE, 4), round(AVERE, 4)"},
      {"COMPTER", "IDDOC, TIPOMOV, CODANA, round(ONORARI, 4), round(RIMBORSI, 4), round(CPA, 4), "
                  "round(IMPIRPEF, 4), round(TOTRIT, 4), round(NETTO, 4), DATPAG"},
      {"NEWPART", "IDDOC, KEYCONTO, round(TOTFATT, 4), round(TOTPART, 4), round(ACCONTO, 4), NRRATE"},
      {"NEWSCAD", "IDDOC, NRRATA, KEYCONTO, DATSCAD, round(TOTRATA, 4)"},
      {"SALDI", "KEYCONTO, " + bench::RoundedBalanceColumns()},
      {"PROGSEZ", "CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG"},
      {"IDDOC", "ID"},
  });
}

void Skip(benchmark::State& state, const QString& why) {
  // Static, so the characters passed to SkipWithError outlive the QString they came from.
  static std::string reason;
  reason = why.toStdString();
  state.SkipWithError(reason.c_str());
}

void BM_FeeIssueAgainstRaw(benchmark::State& state) {
  Fixture& f = F();
  if (!f.error.isEmpty()) {
    Skip(state, f.error);
    return;
  }
  double engineMs = 0, rawMs = 0;
  // The library's own time also covers copying and comparing the files. The reported rates use
  // only the milliseconds that the two sides measure themselves.
  for (auto _ : state) {
    const QString engineCopy = f.Copy(), rawCopy = f.Copy();
    double ms = 0;
    if (!IssueThroughTheEngine(engineCopy, &ms)) {
      Skip(state, "engine issue failed");
      return;
    }
    engineMs += ms;
    {
      // The inner block destroys the writer, and with it its statements, before the copies are
      // compared and removed.
      RawWriter raw(rawCopy, f.accounts);
      if (!raw.SaveAll(f.invoices, &ms)) {
        Skip(state, "raw save failed");
        return;
      }
      rawMs += ms;
    }
    // Checked on every pass: a side that wrote fewer or other rows would make its rate
    // meaningless, so the run is skipped instead of reported.
    const QString differences = Differences(engineCopy, rawCopy);
    if (!differences.isEmpty()) {
      Skip(state, "copies differ: " + differences);
      return;
    }
    QFile::remove(engineCopy);
    QFile::remove(rawCopy);
  }
  const double invoices = double(kClients) * double(state.iterations());
  // 2,000 invoices in 4,000 ms are 500 per second; against a raw 2,000 per second the ratio is
  // 0.25, just on the goal. A time of zero gives a rate of 0 instead of a division by zero.
  const double engineRate = engineMs > 0 ? invoices / (engineMs / 1000) : 0;
  const double rawRate = rawMs > 0 ? invoices / (rawMs / 1000) : 0;
  bench::ReportRatio(state, engineRate, rawRate, rawRate > 0 ? engineRate / rawRate : 0,
                     bench::AtLeast(0.25, "engine / raw invoices per s"));
}
BENCHMARK(BM_FeeIssueAgainstRaw)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
