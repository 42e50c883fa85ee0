// VAT documents and their payments through the posting engine against raw
// prepared sqlite3 statements writing the same rows: 2,000 purchase
// invoices (the MOVIVA row as the entry window writes it, 2 VAT lines, the
// 4 journal lines BuildVatEntryLines makes of them, an open item in 3
// instalments, the section progressive), then 2,000 payment operations of
// one line each (WriteNewpagrigRows + WriteNewPag), on a company with 200
// sub-accounts, 1,000 customers and 200 suppliers.
//
// Each iteration posts everything into a fresh copy of the company through
// the writers, each document and each payment under one edit as its save
// opens it, and into another copy by raw statements (MOVIVA, RIGIVA,
// GIOCON, MOVCON, NEWPART, NEWSCAD, NEWPAG, NEWPAGRIG, PROGSEZ, the balance
// and FLAGVALUE upserts), same schema, indexes and pragmas, the sides a
// hundred operations at a time in turns (bench::TimeInTurns); the two
// copies are then checked to hold equal rows (audit columns aside).
//
// Counters: writer_ops_s and raw_ops_s (documents and payments per
// second) and their ratio; BM_LargeCompany: the writers' growth, their ms
// on a company already holding 50,000 documents with their items over
// their ms on the empty one (through a connection with the program's
// company page cache, kCompanyPageCacheMb), against the same growth of the
// raw statements (SQLite's own cache): in batches of 500 both grow, the
// raw statements more,
// since the indexes of MOVCON, MOVIVA, NEWSCAD and NEWPART spread each
// batch over pages of the whole tables. BM_LargeCompany also counts the
// pages the writers' connection wrote and read per batch on each company
// (pages_written_empty, pages_written_large, pages_read_...).
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "books/company_context.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "common/instalments.h"
#include "data/ado_connection.h"
#include "data/generator_ids.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "data/page_cache.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/payments.h"
#include "data/prepared_statements.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"
#include "support/balanced_books.h"
#include "raw_books.h"
#include "support/installation_fixture.h"
#include "support/vat_book.h"
#include "bench_goal.h"
#include "ledger/engine/document_edit.h"

namespace {

using namespace crv;
using bench::Clock;
using bench::Ms;
using bench::TwoDigits;

constexpr int kDocuments = 2000;
constexpr int kPreloadDocuments = 50000;

Currency Cents(qint64 cents) { return Currency::FromRaw(cents * 100); }

// One purchase invoice and the payment of one of its instalments.
struct Purchase {
  QString supplier;  // code
  QDate date;
  QString number;
  QString section;   // "A" timed, "B" the preloaded history
  int protocol = 0;
  QString description;
  TVatLines lines;
  Currency taxable, vat, total;
  TInstalments instalments;
  int paidInstalment = 1;
  QDate paidOn;
  Currency paid;
};

std::vector<Purchase> MakePurchases(const test::VatBook& book, const QDate& start, int count, const QString& section,
                                    quint32 seed) {
  std::mt19937 random(seed);
  auto below = [&random](int n) { return int(random() % quint32(n)); };
  std::vector<Purchase> out;
  for (int k = 0; k < count; ++k) {
    Purchase p;
    p.supplier = book.suppliers[below(int(book.suppliers.size()))].mid(2);
    p.date = start.addDays(below(365));
    p.number = QString::number(k + 1);
    p.section = section;
    p.protocol = k + 1;
    // A deductible line at 20% and a half-deductible one at 10%: four
    // journal lines (supplier, VAT, non-deductible VAT, cost).
    for (const auto& [code, rate, det] : {std::tuple{"20", 20, 100}, std::tuple{"10", 10, 50}}) {
      TVatLine l;
      l.CODIVA = code;
      l.DESIVA = QString("IVA %1").arg(code);
      l.TIVA = 1;
      l.PERCIVA = Currency::FromUnits(rate);
      l.IMP = Cents(100 + below(500000));
      l.IVA = Cents(std::llround(l.IMP.ToDouble() * rate));
      l.DET = Currency::FromUnits(det);
      p.taxable += l.IMP;
      p.vat += l.IVA;
      p.lines.push_back(l);
    }
    p.total = p.taxable + p.vat;
    Currency left = p.total;
    const int types[3] = {0, 2, 9};
    for (int n = 1; n <= 3; ++n) {
      TInstalment i;
      i.NRRATA = n;
      i.TIPORATA = types[below(3)];
      i.DATSCAD = p.date.addDays(30 * n);
      i.TOTRATA = n == 3 ? left : Cents(left.Raw() / 100 / (4 - n));
      left -= i.TOTRATA;
      p.instalments.push_back(i);
    }
    p.paidInstalment = 1 + below(3);
    p.paidOn = p.date.addDays(below(60));
    p.paid = p.instalments[p.paidInstalment - 1].TOTRATA;
    VatDocumentHeader header;
    header.DESIVA = "Fatt. acquisto";
    header.NRSEZ = section;
    header.NRPROT = QString::number(p.protocol);
    header.NRDOC = p.number;
    header.DATDOC = p.date;
    p.description = VatJournalDescription(header);
    out.push_back(p);
  }
  return out;
}

// ---- the writer side -------------------------------------------------------

// What a writer's connection wrote to the file and read from it, in pages
// (SQLite's own counts): on a large company it is the pages written that
// grow, each batch changing leaf pages spread over the indexes whose keys
// arrive in no order.
struct PageCounts {
  int written = 0;
  int read = 0;
};

class WriterPoster {
 public:
  // cacheMb: the connection's page cache in MB, 0 for SQLite's own (2 MB).
  explicit WriterPoster(const QString& path, int cacheMb = 0) {
    ok_ = db_.Open(path) && (cacheMb == 0 || SetPageCache(db_, cacheMb));
    TRecParacon paracon;
    ok_ = ok_ && ReadParacon(db_, "01", &paracon);
    test::ApplyVatParameters(paracon);
    const QDateTime now(QDate(2011, 6, 15), QTime(12, 0));
    company_ = std::make_unique<CompanyContext>(db_, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""},
                                                [now] { return now; });
    ok_ = ok_ && LoadVatCausalOn(db_, "FA", causal_);
  }
  bool Ok() const { return ok_; }
  // The pages the connection wrote and read so far.
  PageCounts Pages() {
    PageCounts pages;
    int highest = 0;
    sqlite3_db_status(db_.Handle(), SQLITE_DBSTATUS_CACHE_WRITE, &pages.written, &highest, 0);
    sqlite3_db_status(db_.Handle(), SQLITE_DBSTATUS_CACHE_MISS, &pages.read, &highest, 0);
    return pages;
  }

  bool PostDocument(const Purchase& p, qint64* iddocOut) {
    CompanyContext& company = *company_;
    // One edit of the document, as its save opens it: where it lands
    // checked, every part written under it.
    NestedTransaction tx(db_);
    DocumentEdit edit(company, 0, BookContent::Both);
    if (!edit.Opened() || !edit.Lands(p.date) || !WriteGiocon(edit, p.description, "", "", p.date)) return false;
    const qint64 iddoc = edit.Iddoc();
    {
      Prepared movIva(db_, QStringLiteral("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, "
                                          "NRPROT, CODCAU, DESIVA, SEGNOOPE, DATDOC, NRDOC, CODANA, CODFOR, TOTFATT, "
                                          "OKGIOCON, OKRATE) VALUES (?, '1', '00001', ?, ?, ?, ?, ?, 'FA', "
                                          "'Fatt. acquisto', 1, ?, ?, ?, ?, ?, -1, -1)"));
      if (!movIva.Execute({iddoc, p.section, QString::number(p.date.year()), TwoDigits(p.date.month()), p.date,
                           p.protocol, p.date, p.number, "F-" + p.supplier, p.supplier, p.total.ToDouble()}))
        return false;
    }
    TVatDocumentRows rows;
    rows.CODFOR = p.supplier;
    rows.CODATT = "00001";
    rows.TIPOREG = "1";
    rows.DATDOC = rows.DATREG = p.date;
    if (!WriteRigivaRows(edit, rows, p.lines)) return false;
    VatPosting posting;
    posting.causal = causal_;
    posting.document.CODANA = "F-" + p.supplier;
    posting.document.TOTFATT = p.total;
    posting.totals = SumVatLines(company, p.lines);
    TEntryLines lines = BuildVatEntryLines(company, posting);
    KeepDescribedEntryLines(company, lines);
    if (!WriteMovconRows(edit, lines, "", 0, p.date)) return false;
    const ProtocolClaim claim{"00001", "1", p.section, QString::number(p.date.year()), iddoc, p.protocol, p.date};
    if (!RecordSectionProtocol(company, claim)) return false;
    TRecNewPart item;
    item.OKMOVIVA = true;
    item.TIPOPART = "F";
    item.KEYCONTO = "F-" + p.supplier;
    item.DATDOC = p.date;
    item.NRDOC = p.number;
    item.NRPROT = QString::number(p.protocol);
    item.CODATT = "00001";
    item.NRSEZ = p.section;
    item.TOTFATT = item.TOTPART = p.total;
    item.TOTIMP = p.taxable;
    item.TOTIVA = p.vat;
    item.NRRATE = 3;
    if (!WriteNewPart(edit, item) || !WriteNewscadRows(edit, "F-" + p.supplier, p.instalments, false)) return false;
    edit.HeadersStamped();
    if (!edit.Close()) return false;
    *iddocOut = iddoc;
    return bool(tx.Commit());
  }

  bool PostPayment(const Purchase& p, qint64 document) {
    CompanyContext& company = *company_;
    NestedTransaction tx(db_);
    const qint64 iddoc = NewGeneratorId(db_, QStringLiteral("IDDOC"));
    if (iddoc == 0) return false;
    TPaymentLine line;
    line.NRRIG = 1;
    line.IDDOCPART = document;
    line.NRRATA = p.paidInstalment;
    line.KEYCONTO = "F-" + p.supplier;
    line.DATPAG = p.paidOn;
    line.PAGAMENTI = p.paid;
    // One edit of the paying document, lines and header under it.
    DocumentEdit paying(company, iddoc, BookContent::None);
    if (!paying.Opened() || !WriteNewpagrigRows(company, paying, {line}, false)) return false;
    TRecNewPag header;
    header.TIPOOPE = 2;
    header.DATPAG = p.paidOn;
    header.CONTOPAG = "80-01-01";
    header.KEYCONTO = "F-" + p.supplier;
    header.TOTPAG = p.paid;
    if (!WriteNewPag(paying, header) || !paying.Close()) return false;
    return bool(tx.Commit());
  }

  // Operations [from, to) of the documents then their payments (2 per
  // purchase), perTransaction operations per outer transaction counted
  // from the first (one may span two calls).
  bool PostOps(const std::vector<Purchase>& purchases, int perTransaction, size_t from, size_t to) {
    ids_.resize(purchases.size());
    const size_t total = purchases.size() * 2;
    for (size_t op = from; op < to; ++op) {
      if (op % perTransaction == 0) batch_ = std::make_unique<NestedTransaction>(db_);
      const size_t k = op % purchases.size();
      const bool ok = op < purchases.size() ? PostDocument(purchases[k], &ids_[k]) : PostPayment(purchases[k], ids_[k]);
      if (!ok) return false;
      if ((op + 1) % perTransaction == 0 || op + 1 == total)
        if (!batch_->Commit()) return false;
    }
    return true;
  }

 private:
  TMAdoConnection db_;
  std::unique_ptr<CompanyContext> company_;
  TRecCauiva causal_;
  std::vector<qint64> ids_;
  std::unique_ptr<NestedTransaction> batch_;
  bool ok_ = false;
};

// ---- the raw side ----------------------------------------------------------

class RawPoster : public bench::RawCompany {
 public:
  explicit RawPoster(const QString& path) : RawCompany(path) {
    drawId_ = Prepare("INSERT INTO IDDOC DEFAULT VALUES");
    giocon_ = Prepare(
        "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, ANNO, MESE, CODCENTRO, UNIPRO, OKFISC, OKBOLL, OKINI, OKWIZAR, "
        "IDWIZAR, OKPROVV, OKRATEI, OKCOMPTER, OKPAGAME, OKPAGF24, OKRATE, CODCAU, CODWIZAR, TIPOOPE, RATRISC, "
        "OKIMPORT, IDKEYF24, OKIVA, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) "
        "VALUES (?, ?, ?, ?, ?, '', '', -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, '', '', '', '', -1, 'SYS', ?6, "
        "'SYS', ?6, ?6, 1, 0, '')");
    moviva_ = Prepare(
        "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, CODCAU, DESIVA, SEGNOOPE, "
        "DATDOC, NRDOC, CODANA, CODFOR, TOTFATT, OKGIOCON, OKRATE) VALUES (?, '1', '00001', ?, ?, ?, ?, ?, 'FA', "
        "'Fatt. acquisto', 1, ?, ?, ?, ?, ?, -1, -1)");
    rigiva_ = Prepare(
        "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, DESIVA, TIVA, PERCIVA, TVENT, "
        "TIPOAUTOFT, IMP, IVA, DET, IMPDET, IVADET, IMPIND, IVAIND, SEGNOOPE, SOLOALL) "
        "VALUES (?, ?, '00001', '1', ?, ?, ?, ?, ?, ?, ?, '', 0, ?, ?, ?, ?, ?, ?, ?, 1, 0)");
    movcon_ = Prepare(
        "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, UNIPRO, NOTE, "
        "OKFISC, OKINI, OKPROVV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '', '', -1, 0, 0)");
    flag_ = Prepare(
        "INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
        "VALUES (?, ?, '#', -1, '', '2011-06-15 12:00:00', 'SYS') ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET "
        "VALNUM = excluded.VALNUM, VALSTR = excluded.VALSTR, DATULTAGG = excluded.DATULTAGG, CODOP = excluded.CODOP");
    progsez_ = Prepare(
        "INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG, STPNRPAG, STPDATREG, STPNRDOC, STPSERIE, "
        "NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES ('00001', '1', ?, ?, ?, ?, 0, "
        "NULL, 0, '', 'SYS', '2011-06-15 12:00:00', 'SYS', '2011-06-15 12:00:00', '2011-06-15 12:00:00', 1, 0, '') "
        "ON CONFLICT (CODATT, TIPOREG, SEZ, ANNO) DO UPDATE SET NRPROT = max(NRPROT, excluded.NRPROT), "
        "DATULTREG = max(DATULTREG, excluded.DATULTREG)");
    newpart_ = Prepare(
        "INSERT INTO NEWPART (IDDOC, OKMOVIVA, OKGIOCON, TIPOPART, KEYCONTO, CODAG, NRPART, DATDOC, NRDOC, SERIE, "
        "NRPROT, CODATT, NRSEZ, CODCENTRO, TOTFATT, TOTRIT, TRATTENUTE, SPESEBOLLI, SPESEINCASSO, SPESETRASPORTO, "
        "SPESEVARIE, SPESEIMBALLO, SPESECONTRASSEGNO, TOTPART, ACCONTO, ABBUONO, ANTICIPO, TOTPAGAMENTI, TOTSTORNI, "
        "TOTABBUONI, TOTINSOLUTI, SALDO, CODPAG, NRRATE, BANCA, TOTIMP, TOTIVA, AUTORIP, OKNOTACRED, OKINSOLUTO) "
        "VALUES (?1, -1, 0, 'F', ?2, '', '', ?3, ?4, '', ?5, '00001', ?6, '', ?7, 0, 0, 0, 0, 0, 0, 0, 0, ?7, 0, 0, "
        "0, 0, 0, 0, 0, ?7, '', 3, '', ?8, ?9, 0, 0, 0)");
    newscad_ = Prepare(
        "INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, TIPORATA, CLASSE, DATSCAD, TOTRATA, NOTE, PAGAMENTI, "
        "STORNI, ABBUONI, INSOLUTI, SALDORATA, OKSTP, OKRAG, BANCA, OKNOTACRED) "
        "VALUES (?1, ?2, ?3, 'F', ?4, ?5, ?6, ?7, '', 0, 0, 0, 0, ?7, 0, 0, '', 0)");
    newpagrig_ = Prepare(
        "INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, DATVAL, NOTE, PAGAMENTI, STORNI, "
        "ABBUONI, OKNOTACRED) VALUES (?, 1, ?, ?, ?, ?, ?, '', ?, 0, 0, 0)");
    paidInstalment_ = Prepare(
        "UPDATE NEWSCAD SET PAGAMENTI = round(PAGAMENTI + ?1, 4), SALDORATA = round(SALDORATA - ?1, 4) "
        "WHERE IDDOC = ?2 AND NRRATA = ?3");
    paidItem_ = Prepare(
        "UPDATE NEWPART SET TOTPAGAMENTI = round(TOTPAGAMENTI + ?1, 4), SALDO = round(SALDO - ?1, 4) WHERE IDDOC = ?2");
    newpag_ = Prepare(
        "INSERT INTO NEWPAG (IDDOC, OKMOVIVA, OKGIOCON, DATPAG, CODCENTRO, TIPOOPE, CONTOPAG, TOTINC, TOTPAG, "
        "TOTINSOLUTO, ANTICIPO, TOTSTORNI, KEYCONTO, CODRIF, DATVERS, NOTERIF, CHECKRIF, CODATT, NRSEZ, DATDOC, NRDOC, "
        "SERIE, NRPROT, TOTDOC, CONTOVERS, OKINSOLUTO, OKNOTACRED, RESTO, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, "
        "FLAGTRASF, STATMODE, STATOP) VALUES (?1, 0, 0, ?2, '', 2, '80-01-01', 0, ?3, 0, 0, 0, ?4, '', NULL, '', 0, "
        "'', '', NULL, '', '', '', 0, '', '', 0, 0, 'SYS', '2011-06-15 12:00:00', 'SYS', '2011-06-15 12:00:00', "
        "'2011-06-15 12:00:00', 1, 0, '')");
    PrepareDocumentBalances();
  }
  ~RawPoster() {
    for (sqlite3_stmt* s : {drawId_, giocon_, moviva_, rigiva_, movcon_, flag_, progsez_, newpart_, newscad_,
                            newpagrig_, paidInstalment_, paidItem_, newpag_})
      sqlite3_finalize(s);
  }

  // As the writers' side posts them.
  bool PostOps(const std::vector<Purchase>& purchases, int perTransaction, size_t from, size_t to) {
    ids_.resize(purchases.size());
    const size_t total = purchases.size() * 2;
    for (size_t op = from; op < to; ++op) {
      if (op % perTransaction == 0 && !Exec("BEGIN IMMEDIATE")) return false;
      const size_t k = op % purchases.size();
      const bool ok = op < purchases.size() ? PostDocument(purchases[k], &ids_[k]) : PostPayment(purchases[k], ids_[k]);
      if (!ok) return false;
      if ((op + 1) % perTransaction == 0 || op + 1 == total)
        if (!Exec("COMMIT")) return false;
    }
    return true;
  }
  // Documents only (the history of the large company), in big batches.
  bool PostDocuments(const std::vector<Purchase>& purchases) {
    qint64 iddoc = 0;
    for (size_t k = 0; k < purchases.size(); ++k) {
      if (k % 5000 == 0 && !Exec("BEGIN IMMEDIATE")) return false;
      if (!PostDocument(purchases[k], &iddoc)) return false;
      if ((k + 1) % 5000 == 0 || k + 1 == purchases.size())
        if (!Exec("COMMIT")) return false;
    }
    return true;
  }

 private:
  bool Flag(const QString& year, const QString& name) {
    Text(flag_, 1, year);
    Text(flag_, 2, name);
    return Run(flag_);
  }

  bool PostDocument(const Purchase& p, qint64* iddocOut) {
    if (!Run(drawId_)) return false;
    const qint64 iddoc = sqlite3_last_insert_rowid(db_);
    const QString year = QString::number(p.date.year()), month = TwoDigits(p.date.month());
    const QString key = "F-" + p.supplier;
    sqlite3_bind_int64(giocon_, 1, iddoc);
    Date(giocon_, 2, p.date);
    Text(giocon_, 3, p.description);
    Text(giocon_, 4, year);
    Text(giocon_, 5, month);
    Text(giocon_, 6, "2011-06-15 12:00:00");
    if (!Run(giocon_)) return false;
    int i = 1;
    sqlite3_bind_int64(moviva_, i++, iddoc);
    Text(moviva_, i++, p.section);
    Text(moviva_, i++, year);
    Text(moviva_, i++, month);
    Date(moviva_, i++, p.date);
    sqlite3_bind_int(moviva_, i++, p.protocol);
    Date(moviva_, i++, p.date);
    Text(moviva_, i++, p.number);
    Text(moviva_, i++, key);
    Text(moviva_, i++, p.supplier);
    sqlite3_bind_double(moviva_, i++, p.total.ToDouble());
    if (!Run(moviva_)) return false;
    double vatDeductible = 0, vatNot = 0;
    for (size_t k = 0; k < p.lines.size(); ++k) {
      const TVatLine& l = p.lines[k];
      const double det = l.DET.ToDouble() / 100;
      const double impDet = Round2(l.IMP.ToDouble() * det), ivaDet = Round2(l.IVA.ToDouble() * det);
      vatDeductible += ivaDet;
      vatNot += l.IVA.ToDouble() - ivaDet;
      i = 1;
      sqlite3_bind_int64(rigiva_, i++, iddoc);
      sqlite3_bind_int(rigiva_, i++, int(k) + 1);
      Text(rigiva_, i++, year);
      Text(rigiva_, i++, month);
      Date(rigiva_, i++, p.date);
      Text(rigiva_, i++, l.CODIVA);
      Text(rigiva_, i++, l.DESIVA);
      sqlite3_bind_int(rigiva_, i++, l.TIVA);
      sqlite3_bind_double(rigiva_, i++, l.PERCIVA.ToDouble());
      for (double v : {l.IMP.ToDouble(), l.IVA.ToDouble(), l.DET.ToDouble(), impDet, ivaDet,
                       Round2(l.IMP.ToDouble() - impDet), Round2(l.IVA.ToDouble() - ivaDet)})
        sqlite3_bind_double(rigiva_, i++, v);
      if (!Run(rigiva_)) return false;
    }
    const struct {
      QString key;
      int kind;
      double debit, credit;
    } lines[] = {{key, 5, 0, p.total.ToDouble()},
                 {"80-02-01", 0, Round2(vatDeductible), 0},
                 {"80-02-04", 0, Round2(vatNot), 0},
                 {"80-03-01", 0, p.taxable.ToDouble(), 0}};
    for (int k = 0; k < 4; ++k) {
      i = 1;
      sqlite3_bind_int64(movcon_, i++, iddoc);
      sqlite3_bind_int(movcon_, i++, k + 1);
      Date(movcon_, i++, p.date);
      Text(movcon_, i++, year);
      Text(movcon_, i++, month);
      Text(movcon_, i++, lines[k].key);
      sqlite3_bind_double(movcon_, i++, lines[k].debit);
      sqlite3_bind_double(movcon_, i++, lines[k].credit);
      if (!Run(movcon_)) return false;
      if (!Balance(p.date.month(), lines[k].key, lines[k].kind, lines[k].debit, lines[k].credit)) return false;
      if (k == 0 && !Balance(p.date.month(), "40-01-01", 2, lines[k].debit, lines[k].credit)) return false;
    }
    for (const char* name : {"RED.SAVEFISC", "BIL.SAVEFISC"})
      if (!Flag(year, name)) return false;
    for (int period = p.date.month(); period <= 13; ++period)
      if (!Flag(year, "IVA.CALC." + TwoDigits(period))) return false;
    if (!Flag(year, "IVA.SAVEFISC")) return false;
    Text(progsez_, 1, p.section);
    Text(progsez_, 2, year);
    sqlite3_bind_int(progsez_, 3, p.protocol);
    Date(progsez_, 4, p.date);
    if (!Run(progsez_)) return false;
    sqlite3_bind_int64(newpart_, 1, iddoc);
    Text(newpart_, 2, key);
    Date(newpart_, 3, p.date);
    Text(newpart_, 4, p.number);
    sqlite3_bind_int(newpart_, 5, p.protocol);
    Text(newpart_, 6, p.section);
    sqlite3_bind_double(newpart_, 7, p.total.ToDouble());
    sqlite3_bind_double(newpart_, 8, p.taxable.ToDouble());
    sqlite3_bind_double(newpart_, 9, p.vat.ToDouble());
    if (!Run(newpart_)) return false;
    for (const TInstalment& n : p.instalments) {
      sqlite3_bind_int64(newscad_, 1, iddoc);
      sqlite3_bind_int(newscad_, 2, n.NRRATA);
      Text(newscad_, 3, key);
      sqlite3_bind_int(newscad_, 4, n.TIPORATA);
      sqlite3_bind_int(newscad_, 5, InstalmentClassOfPaymentType(n.TIPORATA));
      Date(newscad_, 6, n.DATSCAD);
      sqlite3_bind_double(newscad_, 7, n.TOTRATA.ToDouble());
      if (!Run(newscad_)) return false;
    }
    *iddocOut = iddoc;
    return true;
  }

  bool PostPayment(const Purchase& p, qint64 document) {
    if (!Run(drawId_)) return false;
    const qint64 iddoc = sqlite3_last_insert_rowid(db_);
    const TInstalment& n = p.instalments[p.paidInstalment - 1];
    const int kind = InstalmentClassOfPaymentType(n.TIPORATA);
    const QDate value = kind == 1 || kind == 2 || kind == 4 ? n.DATSCAD : p.paidOn;
    int i = 1;
    sqlite3_bind_int64(newpagrig_, i++, iddoc);
    sqlite3_bind_int64(newpagrig_, i++, document);
    sqlite3_bind_int(newpagrig_, i++, p.paidInstalment);
    Text(newpagrig_, i++, "F-" + p.supplier);
    Date(newpagrig_, i++, p.paidOn);
    Date(newpagrig_, i++, value);
    sqlite3_bind_double(newpagrig_, i++, p.paid.ToDouble());
    if (!Run(newpagrig_)) return false;
    sqlite3_bind_double(paidInstalment_, 1, p.paid.ToDouble());
    sqlite3_bind_int64(paidInstalment_, 2, document);
    sqlite3_bind_int(paidInstalment_, 3, p.paidInstalment);
    if (!Run(paidInstalment_)) return false;
    sqlite3_bind_double(paidItem_, 1, p.paid.ToDouble());
    sqlite3_bind_int64(paidItem_, 2, document);
    if (!Run(paidItem_)) return false;
    sqlite3_bind_int64(newpag_, 1, iddoc);
    Date(newpag_, 2, p.paidOn);
    sqlite3_bind_double(newpag_, 3, p.paid.ToDouble());
    Text(newpag_, 4, "F-" + p.supplier);
    return Run(newpag_);
  }

  sqlite3_stmt *drawId_ = nullptr, *giocon_ = nullptr, *moviva_ = nullptr, *rigiva_ = nullptr, *movcon_ = nullptr,
               *flag_ = nullptr, *progsez_ = nullptr, *newpart_ = nullptr, *newscad_ = nullptr,
               *newpagrig_ = nullptr, *paidInstalment_ = nullptr, *paidItem_ = nullptr, *newpag_ = nullptr;
  std::vector<qint64> ids_;
};

// ---- the company copies ----------------------------------------------------

struct Fixture {
  test::InstallationFixture installation;
  QString empty, large;
  test::BookAccounts accounts;
  test::VatBook book;
  std::vector<Purchase> purchases;
  QString error;
  int copies = 0;

  Fixture() {
    empty = installation.AddCompany("0001", "DITTA DI PROVA SRL", 2011);
    TMAdoConnection db;
    if (empty.isEmpty() || !db.Open(empty) || !EnsurePostingIndexes(db) ||
        !test::SeedBookAccounts(db, 200, 1000, &accounts) || !test::SeedVatBook(db, accounts, 200, &book)) {
      error = "company not created";
      return;
    }
    db.Close();
    purchases = MakePurchases(book, QDate(2011, 1, 1), kDocuments, "A", 20110615);
    large = installation.Root() + "/large.sqlite";
    QFile::copy(empty, large);
    RawPoster raw(large);
    if (!raw.PostDocuments(MakePurchases(book, QDate(2011, 1, 1), kPreloadDocuments, "B", 42)))
      error = "preload failed";
  }
  QString Copy(const QString& from) {
    const QString to = installation.Root() + QString("/copy%1.sqlite").arg(++copies);
    QFile::copy(from, to);
    return to;
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

// Rows the two copies do not share, audit columns aside and amounts at four
// decimals; empty when they agree.
QString Differences(const QString& writer, const QString& raw) {
  return bench::Differences(writer, raw, {
      {"GIOCON", "IDDOC, DATREG, ANNO, MESE, DESMOV, CODCENTRO, OKFISC, OKINI, OKIVA, OKPROVV"},
      {"MOVCON", "IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, round(DARE, 4), round(AVERE, 4), CODCENTRO, OKFISC"},
      {"MOVIVA", "IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, CODCAU, DESIVA, SEGNOOPE, DATDOC, NRDOC, "
                 "CODANA, CODFOR, round(TOTFATT, 4), OKGIOCON, OKRATE"},
      {"RIGIVA", "IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, DESIVA, TIVA, PERCIVA, round(IMP, 4), "
                 "round(IVA, 4), DET, round(IMPDET, 4), round(IVADET, 4), round(IMPIND, 4), round(IVAIND, 4), "
                 "SEGNOOPE"},
      {"SALDI", "KEYCONTO, TIPOCONTO, " + bench::RoundedBalanceColumns()},
      {"SALDICENTRO", "CODCENTRO, KEYCONTO, TIPOCONTO, " + bench::RoundedBalanceColumns()},
      {"FLAGVALUE", "ANNO, FLAGNAME, TIPO, VALNUM, VALSTR"},
      {"PROGSEZ", "CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG"},
      {"NEWPART", "IDDOC, KEYCONTO, TIPOPART, NRPROT, NRSEZ, round(TOTFATT, 4), round(TOTPART, 4), "
                  "round(TOTPAGAMENTI, 4), round(SALDO, 4), NRRATE, round(TOTIMP, 4), round(TOTIVA, 4)"},
      {"NEWSCAD", "IDDOC, NRRATA, KEYCONTO, TIPOPART, TIPORATA, CLASSE, DATSCAD, round(TOTRATA, 4), "
                  "round(PAGAMENTI, 4), round(SALDORATA, 4)"},
      {"NEWPAG", "IDDOC, DATPAG, TIPOOPE, CONTOPAG, KEYCONTO, round(TOTPAG, 4), ANTICIPO"},
      {"NEWPAGRIG", "IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, DATVAL, round(PAGAMENTI, 4)"},
      {"IDDOC", "ID"},
  });
}

void Skip(benchmark::State& state, const QString& why) {
  static std::string reason;
  reason = why.toStdString();
  state.SkipWithError(reason.c_str());
}

// Pages per batch of a posting, as counters named after the company.
void CountPages(benchmark::State& state, const char* company, const PageCounts& pages, int batches) {
  state.counters[std::string("pages_written_") + company] = double(pages.written) / batches;
  state.counters[std::string("pages_read_") + company] = double(pages.read) / batches;
}

// Operations posted a chunk at a time by each side in turns
// (bench::TimeInTurns).
constexpr size_t kChunk = 100;

// Writers and raw statements on the empty company; the argument is the
// number of operations per transaction.
void BM_WritersAgainstRaw(benchmark::State& state) {
  Fixture& f = F();
  if (!f.error.isEmpty()) {
    Skip(state, f.error);
    return;
  }
  const int perTransaction = int(state.range(0));
  double writerMs = 0, rawMs = 0;
  bool checked = false;
  for (auto _ : state) {
    const QString writerCopy = f.Copy(f.empty), rawCopy = f.Copy(f.empty);
    {
      WriterPoster writer(writerCopy);
      RawPoster raw(rawCopy);
      if (!writer.Ok()) return Skip(state, "writers not opened");
      std::vector<double> seconds;
      if (!bench::TimeInTurns(
              2, 2 * f.purchases.size(), kChunk,
              [&](int side, size_t from, size_t to) {
                return side == 0 ? writer.PostOps(f.purchases, perTransaction, from, to)
                                 : raw.PostOps(f.purchases, perTransaction, from, to);
              },
              &seconds))
        return Skip(state, "a side failed");
      writerMs += seconds[0] * 1000;
      rawMs += seconds[1] * 1000;
    }
    if (!checked) {
      const QString differences = Differences(writerCopy, rawCopy);
      if (!differences.isEmpty()) {
        Skip(state, differences);
        return;
      }
      checked = true;
    }
    QFile::remove(writerCopy);
    QFile::remove(rawCopy);
  }
  const double ops = 2.0 * kDocuments * double(state.iterations());
  const double writerRate = writerMs > 0 ? ops / (writerMs / 1000) : 0;
  const double rawRate = rawMs > 0 ? ops / (rawMs / 1000) : 0;
  bench::ReportRatio(state, writerRate, rawRate, rawRate > 0 ? writerRate / rawRate : 0,
                     // In batches of 500 at least 0.8; one per transaction 0.25.
                     bench::AtLeast(perTransaction >= 500 ? 0.8 : 0.25, "writers / raw documents and payments per s"));
}
BENCHMARK(BM_WritersAgainstRaw)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The writers on the empty company and on the one holding 50,000
// documents, with the page cache the program gives a company's connection;
// the raw statements on the same two with SQLite's own, the four sides in
// turns. Each keeps its fastest time over the iterations. Judged as the writers' growth
// over the raw statements' own (bench_goal.h).
void BM_LargeCompany(benchmark::State& state) {
  Fixture& f = F();
  if (!f.error.isEmpty()) {
    Skip(state, f.error);
    return;
  }
  const int perTransaction = int(state.range(0));
  const int batches = int((2 * f.purchases.size() + perTransaction - 1) / perTransaction);
  double fastestMs[4] = {};  // writer empty, large; raw empty, large
  for (auto _ : state) {
    // The four sides: the writers on the empty and on the large company,
    // then the raw statements on the same two.
    const QString copies[4] = {f.Copy(f.empty), f.Copy(f.large), f.Copy(f.empty), f.Copy(f.large)};
    {
      WriterPoster emptyWriter(copies[0], kCompanyPageCacheMb), largeWriter(copies[1], kCompanyPageCacheMb);
      RawPoster emptyRaw(copies[2]), largeRaw(copies[3]);
      if (!emptyWriter.Ok() || !largeWriter.Ok()) return Skip(state, "writers not opened");
      WriterPoster* writers[2] = {&emptyWriter, &largeWriter};
      RawPoster* raws[2] = {&emptyRaw, &largeRaw};
      if (!bench::FastestInTurns(
              2 * f.purchases.size(), kChunk,
              [&](int side, size_t from, size_t to) {
                return side < 2 ? writers[side]->PostOps(f.purchases, perTransaction, from, to)
                                : raws[side - 2]->PostOps(f.purchases, perTransaction, from, to);
              },
              fastestMs))
        return Skip(state, "a side failed");
      CountPages(state, "empty", emptyWriter.Pages(), batches);
      CountPages(state, "large", largeWriter.Pages(), batches);
    }
    for (const QString& copy : copies) QFile::remove(copy);
  }
  bench::ReportGrowth(state, fastestMs[1], fastestMs[0], fastestMs[3], fastestMs[2],
                      "growth on 50,000 documents / raw statements' growth");
}
BENCHMARK(BM_LargeCompany)->Arg(1)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
