// Intra-community and domestic reverse-charge purchases with their
// self-invoices, saved as the entry windows save them on the shipped
// standard company, read back from the books against what an Italian
// accountant expects: the VAT due whole through the self-invoice,
// recoverable in its deductible share through the purchase, the supplier
// owed (and, paid at once, paid) what he invoiced, the open item and his
// ledger in agreement, a credit note reversing what he gives back.
#include <QFile>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/company_paths.h"
#include "common/session.h"
#include "data/ado_connection.h"
#include "data/schema/standard_company.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/self_invoice_link.h"
#include "entry/engine/side_record_document.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/vat_lines.h"
#include "printing/engine/vat_register_print.h"
#include "printing/engine/vat_summary_register.h"
#include "support/installation_fixture.h"
#include "vat/engine/settlement_run.h"

namespace crv {
// Amounts in failure messages as text.
static void PrintTo(Currency c, std::ostream* os) { *os << c.ToPlainText(2).toStdString(); }
}  // namespace crv

namespace crv::test {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

// What the accountant computes by hand: 22 % VAT, the deductible share
// rounded to the cent.
Currency Vat(double taxable) { return C(taxable * 22 / 100); }
Currency Deductible(Currency vat, int nonDeductible) {
  return Currency::FromRaw((vat.Raw() * (100 - nonDeductible) + 50 * 100) / (100 * 100) * 100);
}

// An installation with the standard company keeping open items, its
// self-invoice causals of a kind that is settled: purchases AU
// (intra-community, self-invoice AI of kind 9) and RC (domestic reverse
// charge, RV of kind 13), their credit notes NU and NR with self-invoice
// credit notes NI and NW.
class StandardBooks {
 public:
  StandardBooks() {
    if (!inst_.Ok()) {
      Fail(inst_.Error());
      return;
    }
    QString standard, error;
    if (!CreateStandardCompany(StandardCompanySource(), &standard, &error)) {
      Fail(error);
      return;
    }
    const QString path = inst_.AddCompany("0001", "NUOVA SRL", 2026);
    if (path.isEmpty() || !QFile::remove(path) || !QFile::copy(GetCompanyDatabasePath(standard), path) ||
        !db_.Open(path)) {
      Fail("company not copied");
      return;
    }
    const char* const setup[] = {
        "UPDATE PARACON SET ANNOFISCALE = 2026, OKPARTITE = -1",
        "UPDATE CAUIVA SET OKAUTOFT = 0, TIPOAUTOFT = 0, AUTOFTCOD = 'AI', AUTOFTSEZ = 'A' WHERE COD = 'AU'",
        "UPDATE CAUIVA SET OKAUTOFT = 0, TIPOAUTOFT = 0, AUTOFTCOD = 'RV', AUTOFTSEZ = 'A' WHERE COD = 'RC'",
        "UPDATE CAUIVA SET OKAUTOFT = -1, TIPOAUTOFT = 9, MODAGGPART = 0 WHERE COD = 'AI'",
        "UPDATE CAUIVA SET OKAUTOFT = -1, TIPOAUTOFT = 13, MODAGGPART = 0 WHERE COD = 'RV'",
        "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPODOC, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
        "MODAGGPART, OKAUTOFT, TIPOAUTOFT, AUTOFTCOD, AUTOFTSEZ, KEYCONTO1) "
        "SELECT 'NU', 'Nota credito intra', 'N.C. intra', '1', 1, 2, 1, 0, 100, 100, 1, 2, 0, 0, 'NI', 'A', KEYCONTO1 "
        "FROM CAUIVA WHERE COD = 'AU' UNION ALL "
        "SELECT 'NR', 'Nota credito rev.ch.', 'N.C. rev.ch.', '1', 1, 2, 1, 0, 100, 100, 1, 2, 0, 0, 'NW', 'A', "
        "KEYCONTO1 FROM CAUIVA WHERE COD = 'RC' UNION ALL "
        "SELECT 'NI', 'Storno integr. UE', 'Storno intra', '2', 2, 2, 1, 0, 100, 100, 1, 0, -1, 9, '', '', KEYCONTO1 "
        "FROM CAUIVA WHERE COD = 'AI' UNION ALL "
        "SELECT 'NW', 'Storno integr. r.c.', 'Storno r.c.', '2', 2, 2, 1, 0, 100, 100, 1, 0, -1, 13, '', '', "
        "KEYCONTO1 FROM CAUIVA WHERE COD = 'RV'",
    };
    for (const char* sql : setup) {
      if (!db_.Execute(sql)) {
        Fail(db_.LastError());
        return;
      }
    }
    if (!ReadParacon(db_, "01", &paracon_)) {
      Fail("no parameters");
      return;
    }
    const Session session{"SYS", "AMMINISTRATORE", "0000ABCD", inst_.Root()};
    const QDateTime now(QDate(2026, 12, 31), QTime(12, 0));
    company_ = std::make_unique<CompanyContext>(db_, "0001", paracon_, CompanyDecimals(), session,
                                                [now] { return now; });
  }
  bool Ok() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }
  CompanyContext& Company() { return *company_; }
  TMAdoConnection& Db() { return db_; }

  // An invoice of taxable at 22 % to a customer of its own, kept out of the
  // open items.
  Outcome Sale(const QDate& date, double taxable, qint64* iddoc) {
    const QString key = "C-000001";
    EXPECT_TRUE(db_.Execute("INSERT OR IGNORE INTO CLIENTI (COD, DES, STATO, KEYCONTO, CONTORIEP) VALUES "
                            "('000001', 'CLIENTE 1', 'IT', 'C-000001', '04-01-01')"));
    EXPECT_TRUE(db_.Execute("INSERT OR IGNORE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
                            "('C-000001', 'CLIENTE 1', 4, '04-01-01')"));
    EXPECT_TRUE(db_.Execute("UPDATE CAUIVA SET MODAGGPART = 0 WHERE COD = 'FV'"));
    TRecCauiva causal;
    EXPECT_TRUE(LoadVatCausalOn(db_, "FV", causal));
    VatDocument d = Header("2", "FV", causal, QString(), date);
    d.CODFOR.clear();
    d.CODCLI = "000001";
    d.CODANA = key;
    d.vatLines = {Line(taxable, 100)};
    d.TOTFATT = d.vatLines[0].IMP + d.vatLines[0].IVA;
    Outcome built = Outcome::Success();
    d.entryLines = ProposeEntryLines(*company_, d, {}, &built);
    if (!built) return built;
    if (Outcome r = ValidateEntryDocument(*company_, d); !r) return r;
    VatDocumentSaveResult saved;
    if (Outcome r = SaveVatDocument(*company_, d, &saved); !r) return r;
    *iddoc = saved.IDDOC;
    return Outcome::Success();
  }

  // A supplier of its own for each case, so that his ledger is the case's.
  QString AddSupplier(int n, const QString& country) {
    const QString code = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    const QString key = "F-" + code;
    EXPECT_TRUE(db_.Execute("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, CONTORIEP) VALUES (?, ?, ?, ?, '13-02-01')",
                            {code, "FORNITORE " + code, country, key}));
    EXPECT_TRUE(db_.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 5, '13-02-01')",
                            {key, "FORNITORE " + code}));
    return code;
  }

  // A purchase (or its credit note) of taxable at 22 % with the deductible
  // share the case gives, its flags, lines and item or reversal as the
  // purchase window and its dialogs make them; saved, and kept in *kept.
  Outcome Purchase(const QString& causalCode, const QString& supplierCode, const QDate& date, double taxable,
                   int nonDeductible, bool paidAtOnce, qint64 reversed, qint64* iddoc, VatDocument* kept = nullptr) {
    TRecCauiva causal;
    TRecCodFor supplier;
    EXPECT_TRUE(LoadVatCausalOn(db_, causalCode, causal));
    EXPECT_TRUE(LoadSupplierOn(db_, supplierCode, supplier));
    VatDocument d = Header("1", causalCode, causal, supplierCode, date);
    d.PAGONLINE = paidAtOnce ? 1 : 0;
    d.vatLines = {Line(taxable, 100 - nonDeductible)};
    PurchaseFlagInputs in = FlagInputs(causal, d.PAGONLINE);
    in.STATO = supplier.STATO;
    in.NOINTRA = supplier.NOINTRA;
    in.NOAUTOFT = supplier.NOAUTOFT;
    const PurchaseFlagState state = DeriveDocumentFlags(in, PurchaseLinkFlags());
    d.flags = state.flags;
    d.PAGONLINE = state.PAGONLINE;
    reversed_ = reversed;
    Outcome r = Save(d, iddoc);
    if (kept) *kept = d;
    return r;
  }

  // The self-invoice the purchase window has the issued-invoices window
  // register for a purchase, its rows copied from the purchase's (their
  // deductibility too, as the window did), saved linked to it.
  Outcome SelfInvoice(qint64 purchase, const QString& causalCode, qint64* iddoc, VatDocument* kept = nullptr) {
    QList<QVariantList> h;
    EXPECT_TRUE(db_.Select("SELECT CODFOR, DATREG FROM MOVIVA WHERE IDDOC = ?", {purchase}, &h));
    TRecCauiva causal;
    EXPECT_TRUE(LoadVatCausalOn(db_, causalCode, causal));
    VatDocument d = Header("2", causalCode, causal, h[0][0].toString(), h[0][1].toDate());
    std::vector<TRigivaRow> rows;
    if (Outcome r = LoadRigivaRows(*company_, purchase, rows); !r) return r;
    for (const TRigivaRow& row : rows) d.vatLines.push_back(row.line);
    d.flags = DeriveDocumentFlags(FlagInputs(causal, 0), PurchaseLinkFlags()).flags;
    RowAsSeen purchaseSeen;
    if (Outcome read = PurchaseAsSeen(*company_, purchase, &purchaseSeen); !read) return read;
    Outcome r = Save(d, iddoc, &purchaseSeen);
    if (kept) *kept = d;
    return r;
  }

  // A document saved again as its window saves a change: the total of its
  // rows, its item proposed again, its lines rebuilt. With pairOf: a
  // self-invoice registered for that purchase.
  Outcome Save(VatDocument& d, qint64* iddoc = nullptr, const RowAsSeen* pairOf = nullptr) {
    TRecCauiva causal;
    EXPECT_TRUE(LoadVatCausalOn(db_, d.CODCAU, causal));
    d.TOTFATT = Currency();
    for (const TVatLine& l : d.vatLines) d.TOTFATT += l.IMP + l.IVA;
    TRecCodFor supplier;
    EXPECT_TRUE(LoadSupplierOn(db_, d.CODFOR, supplier));
    PurchaseFlagInputs in = FlagInputs(causal, d.PAGONLINE);
    in.STATO = supplier.STATO;
    in.NOAUTOFT = supplier.NOAUTOFT;
    const bool selfInvoiceNeeded = DeriveDocumentFlags(in, d.flags).selfInvoiceNeeded;
    const SideDialogDocument header = SideDialogDocumentOf(d, causal, selfInvoiceNeeded);
    if (d.flags.OKRATE) {
      DueDateDocument item = SideRecordDocumentOf(header);
      VatDocumentSides::OpenItem side;
      if (Outcome r = ProposeOpenItem(*company_, item, d.CODCAU, true, &side.item, &side.instalments); !r) return r;
      d.sides.openItem = std::move(side);
    }
    if (d.flags.OKSTORNI && d.IDDOC <= 0) {
      VatDocumentSides::Reversal side;
      side.document = ReversalDocumentOf(header);
      if (Outcome r = ReverseOldestFirst(reversed_, side.document.TOTDOC, &side.rows); !r) return r;
      d.sides.reversal = std::move(side);
    }
    Outcome built = Outcome::Success();
    d.entryLines = ProposeEntryLines(*company_, d, {}, &built);
    if (!built) return built;
    if (Outcome r = ValidateEntryDocument(*company_, d); !r) return r;
    VatDocumentSaveResult saved;
    said_.clear();
    if (Outcome r = pairOf ? SaveSelfInvoice(*company_, *pairOf, d, &saved) : SaveVatDocument(*company_, d, &saved); !r)
      return r;
    said_ = saved.messages;
    if (iddoc) *iddoc = saved.IDDOC;
    return Outcome::Success();
  }
  // What the last save or link told the operator.
  const Notices& Said() const { return said_; }
  // The VAT code of the rows of the purchases to come: "22", or "N3" (not
  // taxable, no VAT).
  QString vatCode = "22";

  // Debit less credit of the account over the documents.
  Currency Balance(const QString& account, const QList<qint64>& documents) {
    Currency total;
    for (qint64 iddoc : documents)
      total += C(db_.SelectValue("SELECT total(DARE) - total(AVERE) FROM MOVCON WHERE KEYCONTO = ? AND IDDOC = ?",
                                 {account, iddoc})
                     .toDouble());
    return total;
  }
  QString Parameter(const char* column) {
    return db_.SelectValue(QStringLiteral("SELECT %1 FROM PARACON").arg(QLatin1String(column))).toString().trimmed();
  }

 private:
  void Fail(const QString& e) { error_ = e.isEmpty() ? QStringLiteral("set-up failed") : e; }

  VatDocument Header(const QString& reg, const QString& causalCode, const TRecCauiva& causal, const QString& supplier,
                     const QDate& date) {
    VatDocument d;
    d.TIPOREG = reg;
    d.CODATT = "00001";
    d.NRSEZ = "A";
    d.ANNO = "2026";
    d.CODCAU = causalCode;
    d.DESIVA = causal.DESIVA;
    d.CODFOR = supplier;
    d.CODANA = "F-" + supplier;
    d.DATREG = d.DATDOC = date;
    d.NRPROT = ProposeProtocolNumber(*company_, d.CODATT, reg, d.NRSEZ, d.ANNO).value_or(0);
    d.NRDOC = QString::number(d.NRPROT);
    return d;
  }
  TVatLine Line(double taxable, int deductible) const {
    const bool taxed = vatCode == "22";
    TVatLine l;
    l.CODIVA = vatCode;
    l.DESIVA = taxed ? "Iva 22%" : "N.I. art.8";
    l.TIVA = taxed ? 1 : 2;
    l.PERCIVA = Currency::FromUnits(taxed ? 22 : 0);
    l.IMP = C(taxable);
    l.IVA = taxed ? Vat(taxable) : Currency();
    l.DET = Currency::FromUnits(deductible);
    l.TVENT = "N";
    return l;
  }
  PurchaseFlagInputs FlagInputs(const TRecCauiva& causal, int pagonline) const {
    PurchaseFlagInputs in = FlagInputsOfCausal(causal);
    in.keepsOpenItems = !paracon_.openItemsOff;
    in.PAGONLINE = pagonline;
    return in;
  }
  // The reversal dialog's rows: the item's instalments, oldest first, up
  // to the total to reverse.
  Outcome ReverseOldestFirst(qint64 item, Currency amount, SettledInstalments* rows) {
    TInstalments instalments;
    if (Outcome r = LoadNewscadLines(*company_, item, instalments); !r) return r;
    for (const TInstalment& i : instalments) {
      SettledInstalment row;
      row.IDDOC = item;
      row.NRRATA = i.NRRATA;
      if (Outcome r = ReadSettledInstalment(*company_, row); !r) return r;
      row.amount = std::min(amount, row.SALDORATA);
      amount -= row.amount;
      if (!row.amount.IsZero()) rows->push_back(row);
    }
    return Outcome::Success();
  }
  InstallationFixture inst_;
  TMAdoConnection db_;
  TRecParacon paracon_;
  std::unique_ptr<CompanyContext> company_;
  QString error_;
  qint64 reversed_ = 0;
  Notices said_;
};

// The settlement of a month of 2026: its debit and credit.
struct MonthSettled {
  Currency debit, credit;
};
MonthSettled Settle(CompanyContext& company, int month) {
  SettlementRun run(company);
  EXPECT_TRUE(run.LoadActivities());
  const Outcome r = run.RunSettlement("2026", "00001", false, month);
  EXPECT_TRUE(r) << r.Message().toStdString();
  return {run.Sheet.Value("L3"), run.Sheet.Value("L4")};
}

// The register of a month of 2026, section A, as a trial print.
VatRegisterChoice MonthOfRegister(int kind, int month) {
  VatRegisterChoice c;
  c.kind = kind;
  c.CODATT = "00001";
  c.NRSEZ = "A";
  c.ANNO = "2026";
  c.DAT1 = QDate(2026, month, 1);
  c.DAT2 = c.DAT1.addMonths(1).addDays(-1);
  c.company.name = "NUOVA SRL";
  return c;
}

// The register's VAT summary of the month: the row of the code.
TRecTotali RegisterSummary(CompanyContext& company, int kind, int month, const QString& code = "22") {
  TVatRegisterPrint run(company, MonthOfRegister(kind, month));
  VatRegisterPages pages;
  bool any = false;
  EXPECT_TRUE(BuildVatRegister(run, VatRegisterOutput{}, &pages, &any));
  for (const TRecTotali& t : run.VatSummary())
    if (t.CODIVA.trimmed() == code) return t;
  ADD_FAILURE() << "no row of code " << code.toStdString() << " in the summary of register " << kind;
  return {};
}

TEST(ReverseChargeBooks, TheVatIsDueWholeRecoverableInItsShareAndTheSupplierOwedWhatHeInvoiced) {
  struct Kind {
    const char* name;
    const char* country;
    const char *purchase, *selfInvoice, *creditNote, *selfCreditNote;
  } kinds[] = {{"intra-community", "DE", "AU", "AI", "NU", "NI"}, {"reverse charge", "IT", "RC", "RV", "NR", "NW"}};
  struct Case {
    int nonDeductible;
    bool paidAtOnce, creditNote;
  } cases[] = {{0, false, false}, {40, false, false}, {100, false, false}, {0, true, false},   {40, true, false},
               {100, true, false}, {0, false, true},   {40, false, true},   {100, false, true}};
  for (const Kind& kind : kinds) {
    StandardBooks books;
    ASSERT_TRUE(books.Ok()) << books.Error().toStdString();
    CompanyContext& company = books.Company();
    const QString cash = books.Parameter("CASSA"), purchaseVat = books.Parameter("IVAACQ"),
                  salesVat = books.Parameter("IVAVEN");
    int month = 0;
    for (const Case& c : cases) {
      ++month;
      SCOPED_TRACE(QString("%1, %2 % non deductible%3%4")
                       .arg(kind.name)
                       .arg(c.nonDeductible)
                       .arg(c.paidAtOnce ? ", paid at once" : "")
                       .arg(c.creditNote ? ", with a credit note" : "")
                       .toStdString());
      const QString supplier = books.AddSupplier(month, kind.country);
      const QDate date(2026, month, 10);
      qint64 purchase = 0, self = 0, credit = 0, selfCredit = 0;
      Outcome r = books.Purchase(kind.purchase, supplier, date, 1000, c.nonDeductible, c.paidAtOnce, 0, &purchase);
      ASSERT_TRUE(r) << r.Message().toStdString();
      r = books.SelfInvoice(purchase, kind.selfInvoice, &self);
      ASSERT_TRUE(r) << r.Message().toStdString();
      QList<qint64> documents{purchase, self};
      if (c.creditNote) {
        r = books.Purchase(kind.creditNote, supplier, date.addDays(5), 500, c.nonDeductible, false, purchase, &credit);
        ASSERT_TRUE(r) << r.Message().toStdString();
        r = books.SelfInvoice(credit, kind.selfCreditNote, &selfCredit);
        ASSERT_TRUE(r) << r.Message().toStdString();
        documents << credit << selfCredit;
      }

      // The model: what was invoiced, given back, due and recoverable.
      const Currency taxable = C(1000) - (c.creditNote ? C(500) : Currency());
      const Currency vat = Vat(1000) - (c.creditNote ? Vat(500) : Currency());
      const Currency recoverable = Deductible(Vat(1000), c.nonDeductible) -
                                   (c.creditNote ? Deductible(Vat(500), c.nonDeductible) : Currency());
      const Currency owed = c.paidAtOnce ? Currency() : taxable;

      // Journal: the supplier, cash, the two VAT accounts, and the cost
      // with the VAT not recovered (once).
      EXPECT_EQ(-books.Balance("F-" + supplier, documents), owed);
      EXPECT_EQ(-books.Balance(cash, documents), c.paidAtOnce ? taxable : Currency());
      EXPECT_EQ(-books.Balance(salesVat, documents), vat);
      EXPECT_EQ(books.Balance(purchaseVat, documents), recoverable);
      Currency everything;
      for (qint64 iddoc : documents)
        everything += C(books.Db().SelectValue("SELECT total(DARE) FROM MOVCON WHERE IDDOC = ?", {iddoc}).toDouble());
      const Currency posted = everything - (c.paidAtOnce ? taxable : Currency());
      // Each document's debit side: purchase cost + VAT (or the credit
      // note's supplier line), the self-invoices' supplier line.
      EXPECT_EQ(posted, C(1000) + Vat(1000) + Vat(1000) +
                            (c.creditNote ? Vat(500) + C(500) + Vat(500) : Currency()))
          << "every line once";

      // The open item against the supplier's ledger.
      QList<QVariantList> item;
      ASSERT_TRUE(books.Db().Select("SELECT TOTPART, ACCONTO, SALDO FROM NEWPART WHERE IDDOC = ?", {purchase}, &item));
      ASSERT_EQ(item.size(), 1);
      EXPECT_EQ(C(item[0][0].toDouble()), C(1000));
      EXPECT_EQ(C(item[0][1].toDouble()), c.paidAtOnce ? C(1000) : Currency());
      EXPECT_EQ(C(item[0][2].toDouble()), owed);

      // The registers of the month, rows and summaries.
      const TRecTotali sales = RegisterSummary(company, 2, month);
      EXPECT_EQ(sales.d[2], vat) << "the sales register's due VAT";
      const TRecTotali purchases = RegisterSummary(company, 1, month);
      EXPECT_EQ(purchases.d[2], recoverable);
      EXPECT_EQ(purchases.d[4], vat - recoverable);
      EXPECT_EQ(C(books.Db().SelectValue("SELECT total(IVADET) FROM RIGIVA WHERE IDDOC IN (?, ?)", {self, selfCredit})
                      .toDouble()),
                vat)
          << "the self-invoices' rows owe their VAT whole";

      // The month's settlement: debit, credit and payable.
      SettlementRun run(company);
      ASSERT_TRUE(run.LoadActivities());
      r = run.RunSettlement("2026", "00001", false, month);
      ASSERT_TRUE(r) << r.Message().toStdString();
      EXPECT_EQ(run.Sheet.Value("L3"), vat) << "debit";
      EXPECT_EQ(run.Sheet.Value("L4"), recoverable) << "credit";
      EXPECT_EQ(run.Sheet.Value("L5D"), vat - recoverable) << "payable";
      EXPECT_EQ(run.Sheet.Value("L5C"), Currency());
    }
  }
}

// Self-invoices an earlier release stored with the purchase's
// deductibility (60 %: 132,00 of 220,00 in the due column, 88,00 apart)
// are read as owing their VAT whole by the settlement and both registers,
// whether in the register of EU self-invoices (kind 9) or among the issued
// invoices (kind 0, an Italian supplier); nothing of theirs is rewritten.
TEST(ReverseChargeBooks, SelfInvoicesStoredWithThePurchasesDeductibilityAreReadAsDueWhole) {
  struct Case {
    const char* country;
    const char *purchase, *selfInvoice;
    int kind;
    const char* summaryKind;  // the summary register's name of the rows' register
  } cases[] = {{"DE", "AU", "AI", 9, "AutoFt per acq.UEE"}, {"IT", "RC", "RV", 0, "Fatt.emesse"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selfInvoice);
    StandardBooks books;
    ASSERT_TRUE(books.Ok()) << books.Error().toStdString();
    ASSERT_TRUE(books.Db().Execute("UPDATE CAUIVA SET TIPOAUTOFT = ? WHERE COD = ?", {c.kind, c.selfInvoice}));
    CompanyContext& company = books.Company();
    const QString supplier = books.AddSupplier(1, c.country);
    qint64 purchase = 0, self = 0;
    Outcome r = books.Purchase(c.purchase, supplier, QDate(2026, 3, 10), 1000, 40, false, 0, &purchase);
    ASSERT_TRUE(r) << r.Message().toStdString();
    r = books.SelfInvoice(purchase, c.selfInvoice, &self);
    ASSERT_TRUE(r) << r.Message().toStdString();
    ASSERT_TRUE(books.Db().Execute("UPDATE RIGIVA SET DET = 60, IMPDET = 600, IVADET = 132, IMPIND = 400, IVAIND = 88 "
                                   "WHERE IDDOC = ?",
                                   {self}));
    const QString stored = "SELECT group_concat(DET || ' ' || IVADET || ' ' || IVAIND) FROM RIGIVA WHERE IDDOC = ?";
    const QString before = books.Db().SelectValue(stored, {self}).toString();

    SettlementRun run(company);
    ASSERT_TRUE(run.LoadActivities());
    r = run.RunSettlement("2026", "00001", false, 3);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(run.Sheet.Value("L3"), C(220)) << "debit";
    EXPECT_EQ(run.Sheet.Value("L4"), C(132)) << "credit";
    EXPECT_EQ(run.Sheet.Value("L5D"), C(88)) << "payable";
    EXPECT_EQ(RegisterSummary(company, 2, 3).d[2], C(220));

    SummaryRegisterChoice choice;
    choice.ANNO = "2026";
    choice.period = 3;
    QStringList lines;
    ASSERT_TRUE(BuildSummaryRegisterLines(company, choice, &lines));
    const QStringList rows = lines.filter(QString::fromLatin1(c.summaryKind));
    ASSERT_EQ(rows.size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(rows[0].count("220,00"), 2) << "VAT and due VAT: " << rows[0].toStdString();
    EXPECT_EQ(books.Db().SelectValue(stored, {self}).toString(), before) << "read, not rewritten";
  }
}

// A purchase and its self-invoice stay in step: a purchase whose taxable
// changes under its linked self-invoice is refused, naming the
// self-invoice, with nothing written; the self-invoice changed first is
// saved with a warning naming the purchase, which then follows; the
// supplier's ledger and the open item agree again.
TEST(ReverseChargeBooks, APurchaseAndItsSelfInvoiceChangeInStep) {
  StandardBooks books;
  ASSERT_TRUE(books.Ok()) << books.Error().toStdString();
  const QString supplier = books.AddSupplier(1, "DE");
  qint64 purchase = 0, self = 0;
  VatDocument bought, issued;
  Outcome r = books.Purchase("AU", supplier, QDate(2026, 3, 10), 1000, 0, false, 0, &purchase, &bought);
  ASSERT_TRUE(r) << r.Message().toStdString();
  r = books.SelfInvoice(purchase, "AI", &self, &issued);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_TRUE(books.Said().isEmpty()) << "linked in step";
  const auto dump = [&] {
    return books.Db().SelectValue("SELECT group_concat(IDDOC || ' ' || KEYCONTO || ' ' || DARE || ' ' || AVERE) FROM "
                                  "MOVCON")
               .toString() +
           books.Db().SelectValue("SELECT group_concat(IDDOC || ' ' || IMP || ' ' || IVA) FROM RIGIVA").toString() +
           books.Db().SelectValue("SELECT group_concat(TOTPART || ' ' || SALDO) FROM NEWPART").toString();
  };
  const QString before = dump();

  VatDocument changed = bought;
  changed.vatLines[0].IMP = C(1100);
  changed.vatLines[0].IVA = Vat(1100);
  r = books.Save(changed);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.kind(), FailureKind::Refused);
  EXPECT_TRUE(r.Message().contains(QString("collegato all'autofattura nr. %1 sez. A del 10/03/2026 (imponibile "
                                           "1.000,00, iva 220,00): modificare prima l'autofattura")
                                       .arg(issued.NRDOC)))
      << r.Message().toStdString();
  EXPECT_EQ(dump(), before) << "nothing written";

  issued.vatLines[0].IMP = C(1100);
  issued.vatLines[0].IVA = Vat(1100);
  r = books.Save(issued);
  ASSERT_TRUE(r) << r.Message().toStdString();
  ASSERT_EQ(books.Said().size(), 1);
  EXPECT_EQ(books.Said()[0].kind(), Notice::Warning);
  EXPECT_EQ(books.Said()[0].text(),
            QString("L'autofattura non corrisponde all'acquisto prot. %1 sez. A del 10/03/2026 (imponibile 1.000,00, "
                    "iva 220,00): modificare anche l'acquisto")
                .arg(bought.NRPROT));

  changed = bought;
  changed.vatLines[0].IMP = C(1100);
  changed.vatLines[0].IVA = Vat(1100);
  r = books.Save(changed);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_TRUE(books.Said().isEmpty());
  EXPECT_EQ(-books.Balance("F-" + supplier, {purchase, self}), C(1100));
  EXPECT_EQ(C(books.Db().SelectValue("SELECT SALDO FROM NEWPART WHERE IDDOC = ?", {purchase}).toDouble()), C(1100));
}

// Two stations register a self-invoice for the same purchase: the one that
// links second rests on the purchase as it saw it, not yet linked, and is
// refused as a row changed since it was seen; the first link stays.
TEST(ReverseChargeBooks, ALinkOverAPurchaseLinkedMeanwhileIsRefused) {
  StandardBooks books;
  ASSERT_TRUE(books.Ok()) << books.Error().toStdString();
  const QString supplier = books.AddSupplier(1, "DE");
  qint64 purchase = 0, first = 0;
  Outcome r = books.Purchase("AU", supplier, QDate(2026, 3, 10), 1000, 0, false, 0, &purchase);
  ASSERT_TRUE(r) << r.Message().toStdString();
  RowAsSeen seenBySecond;
  ASSERT_TRUE(PurchaseAsSeen(books.Company(), purchase, &seenBySecond));
  r = books.SelfInvoice(purchase, "AI", &first);
  ASSERT_TRUE(r) << r.Message().toStdString();

  r = LinkSelfInvoice(books.Company(), seenBySecond, first + 1000);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.kind(), FailureKind::Changed) << r.Message().toStdString();
  EXPECT_EQ(books.Db().SelectValue("SELECT IDDOCAUTOFT FROM MOVIVA WHERE IDDOC = ?", {purchase}).toLongLong(), first);
}

// A purchase of goods not taxable (code N3, no VAT) from an EU supplier is
// integrated all the same: its self-invoice, with no VAT to post, stands in
// the sales register as the purchase stands in the purchase register, and
// nothing is settled.
TEST(ReverseChargeBooks, ANonTaxablePurchaseIsIntegratedInBothRegisters) {
  StandardBooks books;
  ASSERT_TRUE(books.Ok()) << books.Error().toStdString();
  CompanyContext& company = books.Company();
  books.vatCode = "N3";
  const QString supplier = books.AddSupplier(1, "DE");
  qint64 purchase = 0, self = 0;
  Outcome r = books.Purchase("AU", supplier, QDate(2026, 3, 10), 1000, 0, false, 0, &purchase);
  ASSERT_TRUE(r) << r.Message().toStdString();
  r = books.SelfInvoice(purchase, "AI", &self);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(books.Db().SelectValue("SELECT IDDOCAUTOFT FROM MOVIVA WHERE IDDOC = ?", {purchase}).toLongLong(), self);

  const TRecTotali sales = RegisterSummary(company, 2, 3, "N3");
  EXPECT_EQ(sales.d[0], C(1000));
  EXPECT_EQ(sales.d[1], C(1000)) << "the sales register's taxable";
  EXPECT_EQ(sales.d[2], Currency());
  const TRecTotali purchases = RegisterSummary(company, 1, 3, "N3");
  EXPECT_EQ(purchases.d[0], C(1000));
  EXPECT_EQ(purchases.d[1], C(1000));
  EXPECT_EQ(-books.Balance("F-" + supplier, {purchase, self}), C(1000)) << "the supplier is owed his invoice";
  EXPECT_EQ(C(books.Db().SelectValue("SELECT SALDO FROM NEWPART WHERE IDDOC = ?", {purchase}).toDouble()), C(1000));
  const MonthSettled march = Settle(company, 3);
  EXPECT_EQ(march.debit, Currency());
  EXPECT_EQ(march.credit, Currency());
}

// The issued invoices' register sums in its summary every VAT row its page
// totals sum, self-invoices included: the summary's total is the print's
// progressive totals, and each code's gross is its taxable and VAT.
TEST(ReverseChargeBooks, TheSalesRegisterSummaryAddsUpToItsPageTotals) {
  StandardBooks books;
  ASSERT_TRUE(books.Ok()) << books.Error().toStdString();
  CompanyContext& company = books.Company();
  const QString supplier = books.AddSupplier(1, "DE");
  for (const auto& [taxable, nonDeductible] : {std::pair{1000.0, 0}, {4000.0, 40}}) {
    qint64 purchase = 0, self = 0;
    Outcome r = books.Purchase("AU", supplier, QDate(2026, 3, 10), taxable, nonDeductible, false, 0, &purchase);
    ASSERT_TRUE(r) << r.Message().toStdString();
    r = books.SelfInvoice(purchase, "AI", &self);
    ASSERT_TRUE(r) << r.Message().toStdString();
  }
  qint64 sale = 0;
  Outcome r = books.Sale(QDate(2026, 3, 20), 14772.5, &sale);
  ASSERT_TRUE(r) << r.Message().toStdString();

  TVatRegisterPrint run(company, MonthOfRegister(2, 3));
  VatRegisterPages pages;
  bool any = false;
  ASSERT_TRUE(BuildVatRegister(run, VatRegisterOutput{}, &pages, &any));
  std::array<Currency, 6> summed{};
  for (const TRecTotali& t : run.VatSummary()) {
    EXPECT_EQ(t.d[0], t.d[1] + t.d[2] + t.d[5]) << t.CODIVA.toStdString();
    for (int k = 0; k < 6; ++k) summed[k] += t.d[k];
  }
  const std::array<Currency, 5>& progressive = run.ProgressiveTotals();
  EXPECT_EQ(progressive[1], C(1000 + 4000 + 14772.5));
  EXPECT_EQ(summed[0], progressive[0]);
  EXPECT_EQ(summed[1], progressive[1]);
  EXPECT_EQ(summed[2] + summed[5], progressive[2]);

  // As printed: the summary's total line against the last progressive
  // totals before it.
  QStringList progressiveCells, summaryTotal;
  bool inSummary = false;
  for (const TRegisterPage& page : pages.pages)
    for (const TRegisterLine& line : page.lines) {
      if (!inSummary && line.cells.join(' ').contains("Tot.progr.")) {
        progressiveCells.clear();
        for (const QString& cell : line.cells) progressiveCells << cell.trimmed();
      }
      if (line.whole && line.text.contains("* RIEPILOGO TOTALI IVA *")) inSummary = true;
      if (inSummary && summaryTotal.isEmpty() && line.whole && line.text.size() > 36 &&
          line.text.mid(25, 11).trimmed().isEmpty() && line.text.contains(','))
        summaryTotal = line.text.split(' ', Qt::SkipEmptyParts);
    }
  ASSERT_EQ(summaryTotal.size(), 4) << "gross, taxable, VAT, suspended VAT";
  for (int k : {0, 1, 2}) {
    const QString shown = summaryTotal[k];
    EXPECT_TRUE(progressiveCells.contains(shown))
        << shown.toStdString() << " not among " << progressiveCells.join('|').toStdString();
  }
}

// VAT on a cash basis: a purchase registered with its VAT suspended, 40 %
// of it deductible, is paid the next month; the release moves only the
// deductible VAT from the suspended account to the purchase VAT (the rest
// was the cost's when the invoice was registered), and the month of the
// payment recovers it.
TEST(ReverseChargeBooks, APerCassaReleaseMovesOnlyTheSuspendedDeductibleVat) {
  StandardBooks books;
  ASSERT_TRUE(books.Ok()) << books.Error().toStdString();
  CompanyContext& company = books.Company();
  ASSERT_TRUE(books.Db().Execute(
      "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPODOC, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
      "MODAGGPART, OKAUTOFT, TIPOAUTOFT, KEYCONTO1) "
      "SELECT 'CS', 'Fattura iva per cassa', 'Fatt. cassa', '1', 2, 1, 1, 0, 100, 40, 2, 0, 0, 0, KEYCONTO1 "
      "FROM CAUIVA WHERE COD = 'FA' UNION ALL "
      "SELECT 'CP', 'Pagamento iva per cassa', 'Pag. cassa', '1', 2, 1, 1, 0, 100, 40, 3, 0, 0, 0, KEYCONTO1 "
      "FROM CAUIVA WHERE COD = 'FA'"));
  const QString supplier = books.AddSupplier(1, "IT");
  qint64 invoice = 0, release = 0;
  Outcome r = books.Purchase("CS", supplier, QDate(2026, 3, 10), 1000, 60, false, 0, &invoice);
  ASSERT_TRUE(r) << r.Message().toStdString();
  r = books.Purchase("CP", supplier, QDate(2026, 4, 10), 1000, 60, false, 0, &release);
  ASSERT_TRUE(r) << r.Message().toStdString();

  const Currency deductible = Deductible(Vat(1000), 60);
  EXPECT_EQ(books.Balance(books.Parameter("IVASOSP"), {invoice, release}), Currency()) << "nothing left suspended";
  EXPECT_EQ(books.Balance(books.Parameter("IVAACQ"), {invoice, release}), deductible);
  EXPECT_EQ(books.Balance(books.Parameter("IVAIND"), {invoice, release}), Vat(1000) - deductible) << "once";
  EXPECT_EQ(-books.Balance("F-" + supplier, {invoice, release}), C(1000) + Vat(1000));
  for (const auto& [month, credit] : {std::pair{3, Currency()}, {4, deductible}})
    EXPECT_EQ(Settle(company, month).credit, credit) << "credit of month " << month;
}

// A purchase registered under the wrong supplier: its self-invoice is moved
// first, then the purchase; the old supplier is left with nothing, the new
// one owes what the open item says, and the month's VAT stays whole.
TEST(ReverseChargeBooks, APairMovedToAnotherSupplierLeavesEveryFigureInAgreement) {
  StandardBooks books;
  ASSERT_TRUE(books.Ok()) << books.Error().toStdString();
  CompanyContext& company = books.Company();
  const QString wrong = books.AddSupplier(1, "DE"), right = books.AddSupplier(2, "DE");
  qint64 purchase = 0, self = 0;
  VatDocument bought, issued;
  Outcome r = books.Purchase("AU", wrong, QDate(2026, 3, 10), 1000, 0, false, 0, &purchase, &bought);
  ASSERT_TRUE(r) << r.Message().toStdString();
  r = books.SelfInvoice(purchase, "AI", &self, &issued);
  ASSERT_TRUE(r) << r.Message().toStdString();
  const auto moved = [&](VatDocument d) {
    d.CODFOR = right;
    d.CODANA = "F-" + right;
    return d;
  };
  VatDocument changed = moved(bought);
  r = books.Save(changed);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("(fornitore " + wrong + "): modificare prima l'autofattura")) << r.Message().toStdString();
  VatDocument selfMoved = moved(issued);
  r = books.Save(selfMoved);
  ASSERT_TRUE(r) << r.Message().toStdString();
  ASSERT_EQ(books.Said().size(), 1);
  changed = moved(bought);
  r = books.Save(changed);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_TRUE(books.Said().isEmpty());

  EXPECT_EQ(books.Balance("F-" + wrong, {purchase, self}), Currency());
  EXPECT_EQ(-books.Balance("F-" + right, {purchase, self}), C(1000));
  QList<QVariantList> item;
  ASSERT_TRUE(books.Db().Select("SELECT KEYCONTO, SALDO FROM NEWPART WHERE IDDOC = ?", {purchase}, &item));
  ASSERT_EQ(item.size(), 1);
  EXPECT_EQ(item[0][0].toString().trimmed(), "F-" + right);
  EXPECT_EQ(C(item[0][1].toDouble()), C(1000));
  EXPECT_EQ(books.Db().SelectValue("SELECT IDDOCAUTOFT FROM MOVIVA WHERE IDDOC = ? AND OKLINKAUTOFT <> 0", {purchase})
                .toLongLong(),
            self);
  const MonthSettled march = Settle(company, 3);
  EXPECT_EQ(march.debit, Vat(1000));
  EXPECT_EQ(march.credit, Vat(1000));
}

}  // namespace
}  // namespace crv::test
