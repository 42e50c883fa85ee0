/*
 * Builds journal entries and VAT documents in memory, posts them to the company's database and
 * checks the rows, counters and balances they leave behind. An automatic entry is begun, given
 * lines and posted. A VAT document is begun from a causal, gets its counterparty, number, VAT
 * lines and total, then has its journal lines built, and is posted last. Most tests use the
 * fixture's shared document, which can be altered between building and posting. After successful
 * postings the stored balances are compared with the journal; after failed ones table dumps must
 * match those taken before.
 */
#include "ledger/engine/auto_postings.h"
#include "entry/engine/auto_vat_document.h"
#include "entry/engine/document_removal.h"
#include "support/document_removals.h"

#include <algorithm>
#include <random>

#include "data/mem_dataset.h"
#include "common/rounding.h"
#include "vat_book_poster.h"
#include "vat_fixture.h"

namespace crv::test {
namespace {

// Automatic entries and VAT documents on the fixture company: a few
// accounts, VAT codes and causals, one supplier (00001) and one customer
// (00012).
class AutoPostingsTest : public VatPostingTest {
 protected:
  // The extra takings causal has a description that does not begin with the word for takings,
  // which the description test below needs. It goes in after the base SetUp, which creates the
  // tables.
  void SetUp() override {
    VatPostingTest::SetUp();
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, IVASOSP, OKAUTOFT, "
         "KEYCONTO1) VALUES ('IN', 'INCASSI', 'Incassi giorno', '3', 1, 1, 0, 100, 1, 0, '05-01-01')");
  }

  // Side D is debit and A is credit. Amounts may be negative, and the posting then moves them to
  // the other side.
  struct Add {
    const char* account;
    const char* side;
    double amount;
  };
  qint64 Entry(const std::vector<Add>& lines, qint64 idwizar = 0, int codwizar = 0) {
    AutoEntry entry = BeginAutoEntry("AUTOMATICA", "*", idwizar, QDate(2011, 3, 10), codwizar);
    for (const Add& a : lines) AddAutoEntryLine(Company(), entry, a.account, a.side, "", C(a.amount));
    // The entry's IDDOC; 0 when nothing was written for its lines, -1 when
    // a write failed.
    qint64 id = 0;
    // A failed post has two meanings, told apart by the refusal text. With a text the lines
    // themselves were not acceptable, which gives 0; without one a database write failed, which
    // gives -1.
    if (!PostAutoEntry(Company(), entry, &id)) return AutoEntryRefusal(entry).isEmpty() ? -1 : 0;
    return id;
  }

  // A sale of customer 00012 or a purchase of supplier 00001, with the
  // given VAT lines (code, taxable, VAT) and its journal lines built.
  struct VatAdd {
    const char* code;
    double taxable;
    double vat;
  };
  // The causal decides the register type, and with it whether a supplier or a customer is set;
  // takings get neither. Counterparty and total have to be in place before the journal lines are
  // built, because those lines carry the party's account and the document's amount. A failing
  // ASSERT leaves just this helper, not the test that called it.
  void BeginDocument(const QString& causal, const std::vector<VatAdd>& vatLines, qint64 nrdoc = 15,
                     const QDate& date = QDate(2011, 4, 5)) {
    doc_ = BeginAutoVatDocument(Company(), "00001", "A", "", date, causal);
    const bool purchase = doc_.TIPOREG == "1";
    if (purchase) doc_.CODFOR = "00001";
    if (doc_.TIPOREG == "2") doc_.CODCLI = "00012";
    doc_.DATDOC = date;
    doc_.NRDOC = QString::number(nrdoc);
    Currency total;
    for (const VatAdd& v : vatLines) {
      AddAutoVatLine(Company(), doc_, v.code, "N", C(v.taxable), C(v.vat), C(100));
      total += C(v.taxable) + C(v.vat);
    }
    doc_.TOTFATT = total;
    ASSERT_TRUE(BuildAutoVatEntryLines(Company(), doc_, true));
  }
  qint64 Document(const QString& causal, const std::vector<VatAdd>& vatLines, qint64 nrdoc = 15,
                  QString* message = nullptr) {
    BeginDocument(causal, vatLines, nrdoc);
    return Post(doc_, message);
  }

  // The document written, or 0 with the reason in *message.
  qint64 Post(AutoVatDocument& d, QString* message = nullptr) {
    // The message is filled on success too, so a test can print it whatever the result.
    VatDocumentSaveResult saved;
    const Outcome r = PostAutoVatDocument(Company(), d, &saved);
    if (message) *message = r.Message();
    return r ? saved.IDDOC : 0;
  }

  // Table names are mixed in with the rows, so a difference shows which table it belongs to.
  // FLAGVALUE is not among them, and the test that needs it adds its dump separately.
  QStringList Snapshot() {
    QStringList all;
    for (const char* t : {"GIOCON", "MOVCON", "MOVIVA", "RIGIVA", "SALDI", "SALDICENTRO", "PROGSEZ"})
      all << QString(t) << DumpTable(Db(), t);
    return all;
  }

  // Replaced by each BeginDocument call, so nothing carries over from an earlier document. It
  // stays readable after posting, which lets tests check that Active has been cleared.
  AutoVatDocument doc_;
};

// A negative amount is turned into a positive one on the opposite side before the balance is
// judged. A debit of -40 on 01-01-01 becomes a credit of 40 and so balances the debit of 40 on
// 05-01-01. In the same way 150 in debit and -150 in credit on one account add up to 300 in debit.
TEST_F(AutoPostingsTest, EntryIsWrittenOnlyWhenItBalances) {
  const struct {
    const char* name;
    std::vector<Add> lines;
    bool written;
    double cassaDare, cassaAvere;
  } cases[] = {
      {"debit and credit", {{"01-01-01", "D", 100}, {"05-01-01", "A", 100}}, true, 100, 0},
      {"debit alone", {{"01-01-01", "D", 100}}, false, 0, 0},
      {"negative amounts change side", {{"01-01-01", "D", -50}, {"05-01-01", "A", -50}}, true, 0, 50},
      // A negative line cancels no positive line of its side: the journal
      // shows it on the other side.
      {"a negative line beside a positive one on the same side",
       {{"01-01-01", "D", 150}, {"05-01-01", "A", 150}, {"01-01-01", "A", -150}, {"05-01-01", "D", -150}},
       true, 300, 0},
      {"lines whose signed totals are zero on both sides",
       {{"01-01-01", "D", -40}, {"05-01-01", "D", 40}}, true, 0, 40},
      {"unbalanced", {{"01-01-01", "D", 100}, {"05-01-01", "A", 99.99}}, false, 0, 0},
      {"unknown account left out", {{"01-01-01", "D", 10}, {"77-77-77", "A", 10}, {"05-01-01", "A", 10}}, true, 10, 0},
      // Each half cent rounds up to a cent: the lines would carry 0.02
      // against 0.01.
      {"totals balance but rounded lines do not",
       {{"01-01-01", "D", 0.005}, {"01-01-01", "D", 0.005}, {"05-01-01", "A", 0.01}}, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case counts rows over the whole tables, so earlier entries have to go. The balances are
    // cleared along with the journal, or the comparison at the end of the loop would find amounts
    // without entries behind them.
    Exec("DELETE FROM MOVCON");
    Exec("DELETE FROM GIOCON");
    Exec("DELETE FROM SALDI");
    Exec("DELETE FROM SALDICENTRO");
    const qint64 id = Entry(c.lines);
    if (!c.written) {
      EXPECT_EQ(id, 0);
      EXPECT_EQ(Count("GIOCON"), 0);
      EXPECT_EQ(Count("MOVCON"), 0);
      continue;
    }
    ASSERT_GT(id, 0);
    EXPECT_EQ(Count("GIOCON", "IDDOC = ? AND OKIVA = 0 AND OKWIZAR = 0 AND IDWIZAR = 0", {id}), 1);
    // The product of the two sides differs from zero only when both are filled. The count thus
    // catches negative amounts and lines that carry debit and credit together.
    EXPECT_EQ(Count("MOVCON", "IDDOC = ? AND (DARE < 0 OR AVERE < 0 OR DARE * AVERE <> 0)", {id}), 0);
    EXPECT_EQ(Value("SELECT sum(DARE) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = '01-01-01'", {id}).toDouble(),
              c.cassaDare);
    EXPECT_EQ(Value("SELECT sum(AVERE) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = '01-01-01'", {id}).toDouble(),
              c.cassaAvere);
    EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
  }
}

// Three entries share operation 77 and one belongs to 78. Reversing 77 must take out all three
// with their lines and balances, 10 + 11 + 12 on each account, and leave the 5 of the other
// operation.
TEST_F(AutoPostingsTest, GuidedOperationEntriesAreLinkedAndReversedTogether) {
  std::vector<qint64> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(Entry({{"01-01-01", "D", 10.0 + i}, {"05-01-01", "A", 10.0 + i}}, 77, 22));
  const qint64 other = Entry({{"01-01-01", "D", 5}, {"05-01-01", "A", 5}}, 78, 22);
  for (qint64 id : ids) {
    ASSERT_GT(id, 0);
    EXPECT_EQ(Count("GIOCON", "IDDOC = ? AND OKWIZAR = -1 AND IDWIZAR = 77 AND CODWIZAR = 22 AND OKIVA = 0", {id}), 1);
  }

  // Zero is the value stored on entries that belong to no guided operation, so a reversal for it
  // could match every ordinary entry. The call refuses it and the four headers stay.
  EXPECT_FALSE(ReverseWizardOperation(Company(), 0));
  EXPECT_EQ(Count("GIOCON"), 4);

  EXPECT_TRUE(ReverseWizardOperation(Company(), 77));
  EXPECT_EQ(Count("GIOCON", "IDWIZAR = 77"), 0);
  EXPECT_EQ(Count("MOVCON", "IDDOC <> ?", {other}), 0);
  EXPECT_EQ(Count("GIOCON", "IDDOC = ?", {other}), 1);
  EXPECT_EQ(Balance("01-01-01", "DAREFISC"), 5);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

TEST_F(AutoPostingsTest, OpeningEntryMarksHeaderAndLines) {
  AutoEntry entry = BeginAutoEntry("APERTURA", "*", 90, QDate(2011, 1, 1), 5);
  AddAutoEntryLine(Company(), entry, "01-01-01", "D", "", C(70));
  AddAutoEntryLine(Company(), entry, "05-01-01", "A", "", C(70));
  EXPECT_EQ(entry.TotDare, C(70));
  // The mark is set after the lines were added and still reaches both of them, so it is applied
  // when the entry is posted. Flags are stored as -1 for true.
  entry.OKINI = true;
  qint64 id = 0;
  ASSERT_TRUE(PostAutoEntry(Company(), entry, &id));
  ASSERT_GT(id, 0);
  EXPECT_EQ(Count("GIOCON", "IDDOC = ? AND OKINI = -1", {id}), 1);
  EXPECT_EQ(Count("MOVCON", "IDDOC = ? AND OKINI = -1", {id}), 2);
}

// The two lines with code 20 merge into one of 100 + 50 taxable and 20 + 10 VAT, and the line with
// zero amounts leaves no row. The customer is debited 150 + 30 = 180. A sale uses its own number
// as protocol, so 42 also becomes the counter of the register's section.
TEST_F(AutoPostingsTest, SaleMergesLinesAndTakesItsNumberAsProtocol) {
  QString message;
  const qint64 id = Document("FV", {{"20", 100, 20}, {"20", 50, 10}, {"10", 0, 0}}, 42, &message);
  ASSERT_GT(id, 0) << message.toStdString() << " " << doc_.LineRefusal.toStdString();
  EXPECT_FALSE(doc_.Active);
  EXPECT_EQ(Count("RIGIVA", "IDDOC = ?", {id}), 1);
  EXPECT_EQ(Value("SELECT IMP FROM RIGIVA WHERE IDDOC = ?", {id}).toDouble(), 150);
  EXPECT_EQ(Value("SELECT IVA FROM RIGIVA WHERE IDDOC = ?", {id}).toDouble(), 30);
  EXPECT_EQ(Count("MOVIVA", "IDDOC = ? AND NRPROT = 42 AND CODANA = 'C-00012' AND OKIVA = -1 AND OKGIOCON = -1 "
                            "AND TIPOREG = '2' AND ANNO = '2011' AND MESE = '04' AND SEGNOOPE = 1",
                  {id}),
            1);
  EXPECT_EQ(Count("GIOCON", "IDDOC = ? AND OKIVA = -1", {id}), 1);
  EXPECT_EQ(Value("SELECT sum(DARE) - sum(AVERE) FROM MOVCON WHERE IDDOC = ?", {id}).toDouble(), 0);
  EXPECT_EQ(Value("SELECT DARE FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = 'C-00012'", {id}).toDouble(), 180);
  // The posting also records the IDDOC of the year's latest VAT document, which must be the one
  // just written.
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = '2011' AND FLAGNAME = 'LAST.IDDOC.IVA'").toLongLong(),
            id);
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '2' AND SEZ = 'A' AND "
                  "ANNO = '2011'")
                .toInt(),
            42);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

// Lines are added to the two documents in turn and the entries are built and posted in the
// opposite order. Amounts held outside the document object would mix here; instead the sale keeps
// 150 + 30 = 180 and the purchase 300 + 30 = 330.
TEST_F(AutoPostingsTest, DocumentsBuiltSideBySideKeepTheirOwnLines) {
  AutoVatDocument sale = BeginAutoVatDocument(Company(), "00001", "A", "", QDate(2011, 4, 5), "FV");
  AutoVatDocument purchase = BeginAutoVatDocument(Company(), "00001", "A", "", QDate(2011, 4, 6), "FA");
  sale.CODCLI = "00012";
  sale.NRDOC = "31";
  sale.DATDOC = QDate(2011, 4, 5);
  purchase.CODFOR = "00001";
  purchase.NRDOC = "77";
  purchase.DATDOC = QDate(2011, 4, 1);
  AddAutoVatLine(Company(), sale, "20", "N", C(100), C(20), C(100));
  AddAutoVatLine(Company(), purchase, "10", "N", C(300), C(30), C(100));
  AddAutoVatLine(Company(), sale, "20", "N", C(50), C(10), C(100));
  sale.TOTFATT = C(180);
  purchase.TOTFATT = C(330);
  ASSERT_TRUE(BuildAutoVatEntryLines(Company(), purchase, true));
  ASSERT_TRUE(BuildAutoVatEntryLines(Company(), sale, true));
  const qint64 bought = Post(purchase);
  const qint64 sold = Post(sale);
  ASSERT_GT(bought, 0);
  ASSERT_GT(sold, 0);
  EXPECT_EQ(Value("SELECT AVERE FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = 'F-00001'", {bought}).toDouble(), 330);
  EXPECT_EQ(Value("SELECT DARE FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = 'C-00012'", {sold}).toDouble(), 180);
  EXPECT_EQ(Value("SELECT sum(IMP) FROM RIGIVA WHERE IDDOC = ?", {sold}).toDouble(), 150);
  EXPECT_EQ(Value("SELECT sum(IMP) FROM RIGIVA WHERE IDDOC = ?", {bought}).toDouble(), 300);
  EXPECT_EQ(Value("SELECT DESMOV FROM GIOCON WHERE IDDOC = ?", {sold}).toString(), "Em Fatt. vendita 31 del 05/04/2011");
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

TEST_F(AutoPostingsTest, CostGoesToTheSuppliersOwnAccount) {
  // The account on the supplier's record takes precedence over 60-01-01, which must then receive
  // no line.
  Exec("UPDATE FORNITO SET CONTROPARTITA = '60-01-02' WHERE COD = '00001'");
  const qint64 id = Document("FA", {{"20", 100, 20}});
  ASSERT_GT(id, 0);
  EXPECT_EQ(Value("SELECT DARE FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = '60-01-02'", {id}).toDouble(), 100);
  EXPECT_EQ(Count("MOVCON", "IDDOC = ? AND KEYCONTO = '60-01-01'", {id}), 0);
}

// Purchases take the section's last protocol plus one, whatever number the supplier gave the
// document. Both documents here have number 15 and yet get 1 and 8, the second because the counter
// was moved to 7 in between.
TEST_F(AutoPostingsTest, PurchaseTakesNextProtocolOfItsSection) {
  const qint64 first = Document("FA", {{"20", 100, 20}});
  ASSERT_GT(first, 0);
  EXPECT_EQ(Value("SELECT NRPROT FROM MOVIVA WHERE IDDOC = ?", {first}).toInt(), 1);
  EXPECT_EQ(Value("SELECT CODANA FROM MOVIVA WHERE IDDOC = ?", {first}).toString(), "F-00001");
  Exec("UPDATE PROGSEZ SET NRPROT = 7 WHERE TIPOREG = '1'");
  const qint64 second = Document("FA", {{"10", 200, 20}});
  ASSERT_GT(second, 0);
  EXPECT_EQ(Value("SELECT NRPROT FROM MOVIVA WHERE IDDOC = ?", {second}).toInt(), 8);
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE TIPOREG = '1'").toInt(), 8);
  EXPECT_EQ(Value("SELECT AVERE FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = 'F-00001'", {second}).toDouble(), 220);
}

// The sale has number 10 and an April date, while the section already stands at 50 and 30 June.
// Posting late must leave both values alone, since lowering the counter would hand out protocols
// already used.
TEST_F(AutoPostingsTest, ProgressivesNeverGoBackwards) {
  Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG) VALUES "
       "('00001', '2', 'A', '2011', 50, '2011-06-30')");
  ASSERT_GT(Document("FV", {{"20", 100, 20}}, 10), 0);
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE TIPOREG = '2'").toInt(), 50);
  EXPECT_EQ(Value("SELECT DATULTREG FROM PROGSEZ WHERE TIPOREG = '2'").toDate(), QDate(2011, 6, 30));
}

// The second sale asks for protocol 10 in the same section and year. It has to fail as a whole,
// with an explanation, and leave the tables exactly as they were.
TEST_F(AutoPostingsTest, ProtocolHeldByAnotherDocumentFailsTheDocument) {
  ASSERT_GT(Document("FV", {{"20", 100, 20}}, 10), 0);
  const QStringList before = Snapshot();
  QString message;
  EXPECT_EQ(Document("FV", {{"20", 100, 20}}, 10, &message), 0);
  EXPECT_FALSE(message.isEmpty());
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(AutoPostingsTest, TakingsDescriptionStartsWithCorrispettivi) {
  const struct {
    const char* causal;
    const char* description;
  } cases[] = {{"CO", "Corrispettivi"}, {"IN", "CORRISPETTIVI Incassi giorno"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.causal);
    BeginDocument(c.causal, {{"20", 100, 20}});
    doc_.PAGONLINE = 1;
    // BeginDocument has already built the lines without the payment flag. They are built a second
    // time so that the flag set just above takes effect.
    ASSERT_TRUE(BuildAutoVatEntryLines(Company(), doc_, true));
    const qint64 id = Post(doc_);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Value("SELECT DESMOV FROM GIOCON WHERE IDDOC = ?", {id}).toString(), c.description);
  }
}

// Adding the line with the unknown code does not stop the document from being built; the refusal
// shows when it is posted. The document must not go in without that line, because its total would
// no longer match. Using number 3 again afterwards proves that the failed attempt did not hold on
// to the protocol.
TEST_F(AutoPostingsTest, RefusedVatLineFailsTheDocument) {
  const QStringList before = Snapshot();
  QString message;
  EXPECT_EQ(Document("FV", {{"20", 100, 20}, {"ZZ", 10, 0}}, 3, &message), 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc_.Active);
  // The next document starts clean.
  EXPECT_GT(Document("FV", {{"20", 100, 20}}, 3), 0);
}

// The sale has three journal lines: 120 on the customer, 20 of VAT and 100 of revenue. The
// tolerance is a cent per line, so a VAT line lowered by 0.03 to 19.97 is made up by revenue of
// 100.03, while 0.04 is too much and the document is refused.
TEST_F(AutoPostingsTest, LastLineAbsorbsOnlyRoundingDifferences) {
  const struct {
    const char* name;
    double missingCredit;  // off the VAT line of a sale
    bool posted;
    double lastCredit;  // the last line (the sale's revenue on 05-01-01)
    bool onCustomer = false;  // added to the customer's line instead
  } cases[] = {
      {"balanced", 0, true, 100},
      {"one cent", 0.01, true, 100.01},
      {"three cents over three lines", 0.03, true, 100.03},
      {"four cents over three lines", 0.04, false, 0},
      {"five euro", 5, false, 0},
      // The customer would owe a cent more than the invoice says: no
      // rounding makes the books disagree about the document.
      {"one cent on the customer's line", 0.01, false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BeginDocument("FV", {{"20", 100, 20}}, 20 + int(c.missingCredit * 100));
    TEntryLines& lines = doc_.entryLines;
    auto customer = std::find_if(lines.begin(), lines.end(), [](const TEntryLine& l) { return l.KEYCONTO == "C-00012"; });
    auto vat = std::find_if(lines.begin(), lines.end(), [](const TEntryLine& l) { return l.AVERE == C(20); });
    ASSERT_NE(customer, lines.end());
    ASSERT_NE(vat, lines.end());
    if (c.onCustomer)
      customer->DARE = C(120 + c.missingCredit);
    else
      vat->AVERE = C(20 - c.missingCredit);
    // The adjustment falls on the last line, so the expected credits hold only while revenue is
    // the one at the end.
    ASSERT_EQ(lines.back().KEYCONTO, "05-01-01");
    const qint64 id = Post(doc_);
    if (!c.posted) {
      EXPECT_EQ(id, 0);
      continue;
    }
    ASSERT_GT(id, 0);
    EXPECT_EQ(Value("SELECT AVERE FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = '05-01-01'", {id}).toDouble(),
              c.lastCredit);
    EXPECT_EQ(Value("SELECT sum(DARE) - sum(AVERE) FROM MOVCON WHERE IDDOC = ?", {id}).toDouble(), 0);
  }
}

// Each case makes inserts into one table fail, so the posting breaks off at a different stage each
// time. Whatever had been written up to that point must be taken back, counters included, and the
// message must belong to the stage that failed.
TEST_F(AutoPostingsTest, FailingWriterLeavesDatabaseUnchanged) {
  const struct {
    const char* table;
    const char* message;
  } cases[] = {
      {"MOVIVA", "Errore durante la memorizzazione del documento"},
      {"GIOCON", "Errore durante la memorizzazione della testata giornale"},
      {"RIGIVA", "Errore durante la memorizzazione dei righi iva"},
      {"MOVCON", "Errore durante la memorizzazione del testata giornale"},
      {"FLAGVALUE", nullptr},  // written by several writers: any of their messages
      {"PROGSEZ", "Errore durante l'aggiornamento dei progressivi del sezionale"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    Exec(QString("CREATE TRIGGER fail_insert BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'no'); END").arg(c.table));
    const QStringList before = Snapshot() << DumpTable(Db(), "FLAGVALUE");
    QString message;
    EXPECT_EQ(Document("FV", {{"20", 100, 20}}, 9, &message), 0);
    // Only the beginning is compared, which leaves room for further text after it.
    if (c.message) EXPECT_TRUE(message.startsWith(QString(c.message))) << message.toStdString();
    EXPECT_EQ(Snapshot() << DumpTable(Db(), "FLAGVALUE"), before);
    EXPECT_FALSE(doc_.Active);

    // An automatic entry reports -1; the caller's transaction takes it back.
    if (QString(c.table) == "GIOCON" || QString(c.table) == "MOVCON") {
      NestedTransaction tx(Db());
      EXPECT_EQ(Entry({{"01-01-01", "D", 10}, {"05-01-01", "A", 10}}), -1);
      tx.Rollback();
      EXPECT_EQ(Snapshot() << DumpTable(Db(), "FLAGVALUE"), before);
      // Without one, the entry takes itself back: no header without its lines.
      EXPECT_EQ(Entry({{"01-01-01", "D", 10}, {"05-01-01", "A", 10}}), -1);
      EXPECT_EQ(Snapshot() << DumpTable(Db(), "FLAGVALUE"), before);
    }
    // The trigger has the same name in every case, so it must go before the next one is created.
    // Leaving it would also make two tables fail at once.
    Exec("DROP TRIGGER fail_insert");
  }
}

TEST_F(AutoPostingsTest, RandomPostingsKeepBalancesAndEntriesWhole) {
  // The seed is fixed and the generator's output is set by the C++ standard, so the same postings
  // come up on every run. The remainder is used instead of a library distribution, whose results
  // may differ between implementations.
  std::mt19937 random(2011);
  auto below = [&](int n) { return int(random() % unsigned(n)); };
  const char* accounts[] = {"01-01-01", "05-01-01", "60-01-01", "01-02-01", "C-00012", "70-01-01"};
  const char* codes[] = {"20", "10", "N8", "E1"};
  int posted = 0;
  for (int i = 0; i < 300; ++i) {
    const QDate date = QDate(2011, 1, 1).addDays(below(365));
    if (below(3) == 0) {
      AutoEntry entry = BeginAutoEntry("CASUALE", below(2) ? "*" : "", 0, date);
      double total = 0;
      const int n = 1 + below(3);
      for (int k = 0; k < n; ++k) {
        // Amounts run from -5000.00 to 14999.99 in whole cents. Some debits are therefore negative
        // and change side, but no half cents arise that could unbalance the rounded lines.
        const double amount = (below(2000000) - 500000) / 100.0;
        total += amount;
        AddAutoEntryLine(Company(), entry, accounts[below(6)], "D", "", C(amount));
      }
      // One credit for the sum of the debits balances the entry. It may fall on an account already
      // debited, which is a case worth having in the mix.
      AddAutoEntryLine(Company(), entry, accounts[below(6)], "A", "", C(total));
      qint64 id = 0;
      ASSERT_TRUE(PostAutoEntry(Company(), entry, &id));
      // Success does not by itself mean that an entry was written, so the IDDOC decides whether it
      // counts.
      posted += id > 0;
    } else {
      const char* causals[] = {"FA", "FV", "CO", "NA"};
      AutoVatDocument doc = BeginAutoVatDocument(Company(), "00001", "A", "", date, causals[below(4)]);
      doc.CODFOR = "00001";
      doc.CODCLI = "00012";
      // The number differs for each document because sales use it as their protocol, and a
      // repeated one in the same section would be refused.
      doc.NRDOC = QString::number(1000 + i);
      doc.DATDOC = date;
      doc.PAGONLINE = doc.TIPOREG == "3";  // takings go to cash
      Currency total;
      for (int k = 0, n = 1 + below(3); k < n; ++k) {
        const double taxable = below(1000000) / 100.0;
        const char* code = codes[below(4)];
        const double vat = QString(code) == "20" ? taxable * 0.2 : QString(code) == "10" ? taxable * 0.1 : 0;
        AddAutoVatLine(Company(), doc, code, "N", C(taxable), C(vat), C(100));
        // The line receives the unrounded VAT, while the total takes it rounded to the cent. With
        // 0.13 taxable at 20 percent the VAT is 0.026, and the total grows by 0.13 + 0.03 = 0.16.
        total += C(taxable) + RoundHalfUp(2, C(vat));
      }
      doc.TOTFATT = total;
      ASSERT_TRUE(BuildAutoVatEntryLines(Company(), doc, true));
      QString message;
      const qint64 id = Post(doc, &message);
      EXPECT_GT(id, 0) << message.toStdString() << " " << doc.CODCAU.toStdString();
      posted += id > 0;
    }
  }
  // Guards the checks that follow: they would also hold on nearly empty books, so most of the 300
  // attempts must have been written.
  EXPECT_GT(posted, 250);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
  EXPECT_EQ(VatBookInvariantBreaches(Db()), QStringList());
  EXPECT_EQ(Count("GIOCON", "IDDOC NOT IN (SELECT IDDOC FROM MOVCON)"), 0);

  // Deleting every document, in a random order, empties the books again.
  QList<QVariantList> documents;
  // The second column is true when the entry has a VAT document as well, which decides the removal
  // function used for it below.
  ASSERT_TRUE(Db().Select("SELECT g.IDDOC, m.IDDOC IS NOT NULL FROM GIOCON g LEFT JOIN MOVIVA m ON m.IDDOC = g.IDDOC",
                          {}, &documents));
  std::shuffle(documents.begin(), documents.end(), random);
  for (const QVariantList& d : documents) {
    const qint64 id = d[0].toLongLong();
    EXPECT_TRUE(d[1].toBool() ? test::RemovedVatDocument(Company(), id) : test::RemovedJournalEntry(Company(), id)) << id;
  }
  for (const char* t : {"GIOCON", "MOVCON", "MOVIVA", "RIGIVA"}) EXPECT_EQ(Count(t), 0) << t;
  // Removal may leave balance rows behind with zero amounts, so the amounts are checked and not
  // the number of rows. Rounding to four decimals ignores the tiny remainders that adding and
  // subtracting floating-point values can leave.
  EXPECT_EQ(Count("SALDI", "round(DAREFISC, 4) <> 0 OR round(AVEREFISC, 4) <> 0 OR round(DAREPROG, 4) <> 0 OR "
                           "round(AVEREPROG, 4) <> 0"),
            0);
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

}  // namespace
}  // namespace crv::test
