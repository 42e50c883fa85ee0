/*
 * Checks that deleting a posted VAT document or journal entry takes away what belongs to it, side
 * records and balance amounts included, and leaves other documents alone. The usual path is to
 * post some earlier documents, take a snapshot with Books(), post the document under test, attach
 * side records through the helpers or plain SQL, remove it and compare a second snapshot with the
 * first. The snapshot has to precede the document under test, or equality would prove nothing.
 * Other cases cover a zero id, a header already gone and a delete that fails partway, after which
 * the tables must read as they did before the attempt.
 */
#include "entry/engine/document_removal.h"
#include "support/document_removals.h"

#include "ledger/engine/accrual_margin_records.h"
#include "entry/engine/auto_vat_document.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/engine/maintenance_runs.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/withholding_records.h"
#include "../../ledger/engine/vat_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Documents posted through the automatic postings and deleted whole.
class DocumentDeletionTest : public VatPostingTest {
 protected:
  // A sale ("FV", customer 00012) or a purchase ("FA", supplier 00001) of
  // 100 + 20 VAT; adjust may set link fields before the post.
  qint64 Document(const QString& causal, qint64 nrdoc, const std::function<void(AutoVatDocument&)>& adjust = {}) {
    AutoVatDocument d = BeginAutoVatDocument(Company(), "00001", "A", "", QDate(2011, 5, 10), causal);
    // The causal decides the register, and the register decides which party code is filled: "FA"
    // gives register 1 and a supplier, "FV" register 2 and a customer.
    if (d.TIPOREG == "1") d.CODFOR = "00001";
    if (d.TIPOREG == "2") d.CODCLI = "00012";
    d.DATDOC = QDate(2011, 5, 10);
    d.NRDOC = QString::number(nrdoc);
    d.TOTFATT = C(120);
    AddAutoVatLine(Company(), d, "20", "N", C(100), C(20), C(100));
    // Runs once the VAT line is in and before the entry lines are built, so both the build and the
    // post see the flags a test sets.
    if (adjust) adjust(d);
    EXPECT_TRUE(BuildAutoVatEntryLines(Company(), d, true));
    VatDocumentSaveResult saved;
    const Outcome posted = PostAutoVatDocument(Company(), d, &saved);
    EXPECT_TRUE(posted) << posted.Message().toStdString();
    return saved.IDDOC;
  }
  // A balanced two-line entry: the amount in debit on 01-01-01 and in credit on customer 00012.
  // Entries posted with the same idwizar form one group, which a document's IDTABPAG can point to.
  qint64 WizardEntry(qint64 idwizar, double amount) {
    AutoEntry entry = BeginAutoEntry("TABELLA PAGAMENTI", "*", idwizar, QDate(2011, 5, 10), 22);
    AddAutoEntryLine(Company(), entry, "01-01-01", "D", "", C(amount));
    AddAutoEntryLine(Company(), entry, "C-00012", "A", "", C(amount));
    // Starts at 0 so that a caller's check for an id above 0 also catches a post that returned
    // none.
    qint64 id = 0;
    EXPECT_TRUE(PostAutoEntry(Company(), entry, &id));
    return id;
  }
  // Writes one open item of 120 with a single instalment for the whole sum. It leaves the header's
  // OKRATE alone: callers set that flag themselves, or leave it off on purpose.
  void OpenItem(qint64 iddoc, const QString& key) {
    TRecNewPart item;
    item.OKMOVIVA = true;
    item.KEYCONTO = key;
    item.TIPOPART = OpenItemKind(key);
    item.TOTFATT = item.TOTPART = C(120);
    item.NRRATE = 1;
    ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return WriteNewPart(edit, item); }));
    TInstalment rata;
    rata.NRRATA = 1;
    rata.DATSCAD = QDate(2011, 6, 30);
    rata.TOTRATA = C(120);
    ASSERT_TRUE(test::WithEdit(Company(), iddoc,
                               [&](DocumentEdit& edit) { return WriteNewscadRows(edit, key, {rata}, false); }));
  }

  // Every posting and side table, the balances as amounts (a row left at
  // zero by a deletion counts as no row).
  QStringList Books() {
    // Tables outside this list, such as AUTONUM, VERSTRIB and FLAGVALUE, are not covered; a test
    // that depends on one appends its dump to both snapshots.
    QStringList all;
    for (const char* t : {"GIOCON", "MOVCON", "MOVIVA", "RIGIVA", "INTRAACQ", "INTRAVEN", "NEWPART", "NEWSCAD",
                          "NEWPAG", "NEWPAGRIG", "RATEI", "COMPTER", "CESPITINEW", "CESPITILEASING", "MOVIVAMARG"})
      all << QString(t) << DumpTable(Db(), t);
    for (const char* t : {"SALDI", "SALDICENTRO"}) {
      QList<QVariantList> rows;
      // Amounts are rounded to four decimals so that binary residue from adding and then
      // subtracting a posting does not make equal balances compare as different.
      EXPECT_TRUE(Db().Select(QString("SELECT KEYCONTO, round(DAREFISC, 4), round(AVEREFISC, 4), "
                                      "round(DAREPROG, 4), round(AVEREPROG, 4) FROM %1 WHERE DAREFISC <> 0 OR "
                                      "AVEREFISC <> 0 OR DAREPROG <> 0 OR AVEREPROG <> 0 ORDER BY 1").arg(t),
                              {}, &rows));
      for (const QVariantList& r : rows) {
        QStringList cells;
        for (const QVariant& v : r) cells << v.toString();
        all << cells.join('|');
      }
    }
    return all;
  }
};

TEST_F(DocumentDeletionTest, ZeroIddocDeletesNothing) {
  // A real document is on the books, so a removal that took id 0 to mean anything wider would show
  // up in the comparison.
  Document("FV", 1);
  const QStringList before = Books();
  EXPECT_TRUE(test::RemovedVatDocument(Company(), 0));
  EXPECT_TRUE(test::RemovedJournalEntry(Company(), 0));
  EXPECT_EQ(Books(), before);
}

TEST_F(DocumentDeletionTest, DeletionReturnsTheBooksToTheirRowsBefore) {
  // Earlier postings on the same accounts, so the balance rows exist.
  Document("FV", 1);
  Document("FA", 1);
  const QStringList before = Books();

  // The flags are set before the post, so the header already announces Intrastat rows, instalments
  // and accruals when the matching records are written below.
  const qint64 sale = Document("FV", 2, [](AutoVatDocument& d) {
    d.flags.OKINTRA = true;
    d.flags.OKRATE = true;
    d.flags.OKRATEI = true;
  });
  Exec("INSERT INTO INTRAVEN (IDDOC, IDRIG, CODCLI, TOT) VALUES (?, 1, '00012', 100), (?, 2, '00012', 20)",
       {sale, sale});
  OpenItem(sale, "C-00012");
  TRecRatei accrual;
  accrual.DES = "RISCONTO";
  accrual.DATINI = QDate(2011, 5, 1);
  accrual.DATEND = QDate(2012, 4, 30);
  accrual.IMPORTO = C(100);
  ASSERT_TRUE(test::WithEdit(Company(), sale, [&](DocumentEdit& edit) { return WriteRatei(edit, accrual); }));
  // The payment table of the invoice: two entries of its guided operation.
  ASSERT_GT(WizardEntry(500, 60), 0);
  ASSERT_GT(WizardEntry(500, 60), 0);
  // Ties the two entries of group 500 to the sale. The earlier snapshot holds neither, so the
  // removal has to take both of them along with the invoice.
  Exec("UPDATE MOVIVA SET IDTABPAG = 500, OKTABPAG = -1 WHERE IDDOC = ?", {sale});
  ASSERT_NE(Books(), before);

  EXPECT_TRUE(test::RemovedVatDocument(Company(), sale));
  EXPECT_EQ(Books(), before);
  // Compares the balances with the journal itself, a check that does not rest on the snapshot; an
  // empty list means no differences.
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
  // The removal also leaves a trace for the year: the id of the deleted document as the number and
  // "DELETE" as the text. Books() does not include this table, so the trace does not upset the
  // comparison above.
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = '2011' AND FLAGNAME = 'LAST.IDDOC.IVA'").toLongLong(),
            sale);
  EXPECT_EQ(Value("SELECT VALSTR FROM FLAGVALUE WHERE ANNO = '2011' AND FLAGNAME = 'LAST.IDDOC.IVA'").toString(),
            "DELETE");
}

TEST_F(DocumentDeletionTest, PurchaseTakesItsAssetsLeasingAndIntrastat) {
  // Asset number 1 starts free and number 2 in use. Number 1 is marked used after the snapshot, so
  // equality at the end requires the removal to free it again, while number 2 must stay marked
  // even though the leasing row with code 0002 goes.
  Exec("INSERT INTO AUTONUM (IDGROUP, ID, USATO) VALUES ('CESPITI', 1, ''), ('CESPITI', 2, 'X')");
  Document("FA", 1);
  const QStringList before = Books() << DumpTable(Db(), "AUTONUM");
  const qint64 id = Document("FA", 2, [](AutoVatDocument& d) {
    d.flags.OKCESP = true;
    d.flags.OKINTRA = true;
  });
  Exec("UPDATE MOVIVA SET OKRATALEASING = -1 WHERE IDDOC = ?", {id});
  Exec("UPDATE AUTONUM SET USATO = 'X' WHERE ID = 1");
  Exec("INSERT INTO CESPITINEW (COD, DES, IDDOC, TOTACQ) VALUES ('0001', 'FURGONE', ?, 100)", {id});
  Exec("INSERT INTO CESPITILEASING (IDDOC, COD, TOTIMP) VALUES (?, '0002', 100)", {id});
  Exec("INSERT INTO INTRAACQ (IDDOC, IDRIG, CODFOR, TOT) VALUES (?, 1, '00001', 100)", {id});
  EXPECT_TRUE(test::RemovedVatDocument(Company(), id));
  EXPECT_EQ(Books() << DumpTable(Db(), "AUTONUM"), before);
}

TEST_F(DocumentDeletionTest, PurchaseTakesItsWithholdingWithItsPaymentRecordAndItsUsedGoods) {
  Document("FA", 1);
  const QStringList before = Books() << DumpTable(Db(), "VERSTRIB");
  const qint64 id = Document("FA", 2);
  // Its side records written on their own, their flags set after.
  Exec("UPDATE MOVIVA SET OKCOMPTER = -1, OKBENIUSATI = -1 WHERE IDDOC = ?", {id});
  // A fee paid, its withholding on a payment record of its own.
  TRecCompter withholding;
  // The figures agree with each other: 20 percent of the 100 fee is 20 withheld, and 120 invoiced
  // less 20 leaves 100 net.
  withholding.OKMOVIVA = true;
  withholding.TIPOMOV = "F";
  withholding.CODANA = "F-00001";
  withholding.CODRIT = "1040";
  withholding.DATREG = withholding.DATDOC = withholding.DATPAG = QDate(2011, 5, 10);
  withholding.TOTFATT = C(120);
  withholding.ONORARI = C(100);
  withholding.IMPIRPEF = C(100);
  withholding.PERCRIT = C(20);
  withholding.TOTRIT = C(20);
  withholding.NETTO = C(100);
  Notices messages;
  ASSERT_TRUE(test::WithEdit(Company(), id,
                             [&](DocumentEdit& edit) { return WriteCompter(edit, true, &messages, withholding); }));
  // Proves the payment record exists before the removal; without it the final comparison would
  // pass even if nothing had been linked.
  ASSERT_EQ(Count("VERSTRIB", "IDCOMPTER = ?", {id}), 1);
  TRecMovivaMarg usedGoods;
  usedGoods.TIPOREG = "1";
  usedGoods.CODATT = "00001";
  usedGoods.DATREG = QDate(2011, 5, 10);
  usedGoods.TOTFATT = C(120);
  usedGoods.ANATOT = C(120);
  ASSERT_TRUE(test::WithEdit(Company(), id, [&](DocumentEdit& edit) { return WriteMovivaMarg(edit, usedGoods); }));
  ASSERT_EQ(Count("MOVIVAMARG", "IDDOC = ?", {id}), 1);

  EXPECT_TRUE(test::RemovedVatDocument(Company(), id));
  EXPECT_EQ(Books() << DumpTable(Db(), "VERSTRIB"), before);
}

TEST_F(DocumentDeletionTest, IntrastatOfTheDocumentsRegisterOnly) {
  const struct {
    const char* causal;
    const char* removed;
    const char* kept;
  } cases[] = {{"FV", "INTRAVEN", "INTRAACQ"}, {"FA", "INTRAACQ", "INTRAVEN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.causal);
    // Each document gets a row in both Intrastat tables, so the test sees which one the removal
    // picks: a sale loses its INTRAVEN row and keeps the INTRAACQ one, a purchase the reverse.
    const qint64 id = Document(c.causal, 7, [](AutoVatDocument& d) { d.flags.OKINTRA = true; });
    Exec("INSERT INTO INTRAACQ (IDDOC, IDRIG, TOT) VALUES (?, 1, 100)", {id});
    Exec("INSERT INTO INTRAVEN (IDDOC, IDRIG, TOT) VALUES (?, 1, 100)", {id});
    EXPECT_TRUE(test::RemovedVatDocument(Company(), id));
    EXPECT_EQ(Count(c.removed, "IDDOC = ?", {id}), 0);
    EXPECT_EQ(Count(c.kept, "IDDOC = ?", {id}), 1);
  }
}

TEST_F(DocumentDeletionTest, PaidAtOnceLosesItsOpenItemWithoutTheFlag) {
  const qint64 id = Document("FV", 3, [](AutoVatDocument& d) { d.PAGONLINE = 1; });
  OpenItem(id, "C-00012");
  // Confirms the precondition: the stored header has OKRATE off although an open item exists, so a
  // removal guided by that flag alone would leave NEWPART and NEWSCAD rows behind.
  ASSERT_EQ(Count("MOVIVA", "IDDOC = ? AND OKRATE = 0", {id}), 1);
  EXPECT_TRUE(test::RemovedVatDocument(Company(), id));
  EXPECT_EQ(Count("NEWPART", "IDDOC = ?", {id}), 0);
  EXPECT_EQ(Count("NEWSCAD", "IDDOC = ?", {id}), 0);
}

TEST_F(DocumentDeletionTest, MissingHeaderStillClearsTheDocumentsRows) {
  const qint64 keep = Document("FV", 1);
  const qint64 id = Document("FV", 2);
  // Only the header goes; the VAT rows, journal entry and movements stay behind under the same id,
  // and the removal has to find them by that id.
  Exec("DELETE FROM MOVIVA WHERE IDDOC = ?", {id});
  EXPECT_TRUE(test::RemovedVatDocument(Company(), id));
  for (const char* t : {"RIGIVA", "MOVCON", "GIOCON"}) {
    EXPECT_EQ(Count(t, "IDDOC = ?", {id}), 0) << t;
    EXPECT_GT(Count(t, "IDDOC = ?", {keep}), 0) << t;
  }
  // The balances must still match the journal, so the amounts of the orphaned movements have to be
  // taken off the accounts, not just their rows deleted.
  EXPECT_EQ(CompareBalancesWithJournal(Db(), Company().YearStart()), QStringList());
}

TEST_F(DocumentDeletionTest, JournalEntryTakesItsLinkedRecords) {
  // Both entries carry group number 0, meaning that a removal which followed this number as a link
  // would wrongly take this one too.
  const qint64 keep = WizardEntry(0, 30);
  const QStringList before = Books();
  const qint64 id = WizardEntry(0, 45);
  ASSERT_GT(id, 0);
  Exec("UPDATE GIOCON SET OKRATEI = -1, OKRATE = -1 WHERE IDDOC = ?", {id});
  TRecRatei accrual;
  accrual.DES = "RATEO";
  accrual.DATINI = QDate(2011, 5, 1);
  accrual.DATEND = QDate(2011, 12, 31);
  accrual.IMPORTO = C(45);
  ASSERT_TRUE(test::WithEdit(Company(), id, [&](DocumentEdit& edit) { return WriteRatei(edit, accrual); }));
  OpenItem(id, "C-00012");
  QStringList told;
  const RunProgress progress{[&](const QString& text, int) { told << text; }, [&] { told << "step"; }};
  EXPECT_TRUE(test::RemovedJournalEntry(Company(), id, &progress));
  // Pins the exact sequence reported to the caller: one message, then one step.
  EXPECT_EQ(told, QStringList({"Storno operazione precedente ...", "step"}));
  EXPECT_EQ(Books(), before);
  EXPECT_EQ(Count("GIOCON", "IDDOC = ?", {keep}), 1);
}

TEST_F(DocumentDeletionTest, FailingDeleterLeavesEverything) {
  const struct {
    const char* table;
    bool journalOnly;
  } cases[] = {{"RIGIVA", false},  {"MOVIVA", false},  {"MOVCON", false}, {"GIOCON", false},
               {"INTRAVEN", false}, {"NEWSCAD", false}, {"NEWPART", false}, {"RATEI", false},
               {"MOVCON", true},    {"GIOCON", true},   {"RATEI", true},   {"NEWPART", true}};
  // The trigger below fires per deleted row, so each table in the cases needs a row of the
  // document being removed; this setup provides them for both the sale and the journal entry.
  const qint64 sale = Document("FV", 4, [](AutoVatDocument& d) {
    d.flags.OKINTRA = true;
    d.flags.OKRATE = true;
    d.flags.OKRATEI = true;
  });
  Exec("INSERT INTO INTRAVEN (IDDOC, IDRIG, CODCLI, TOT) VALUES (?, 1, '00012', 100)", {sale});
  OpenItem(sale, "C-00012");
  TRecRatei accrual;
  accrual.DES = "RISCONTO";
  accrual.DATINI = QDate(2011, 5, 1);
  accrual.DATEND = QDate(2012, 4, 30);
  accrual.IMPORTO = C(100);
  ASSERT_TRUE(test::WithEdit(Company(), sale, [&](DocumentEdit& edit) { return WriteRatei(edit, accrual); }));
  const qint64 entry = WizardEntry(0, 45);
  Exec("UPDATE GIOCON SET OKRATEI = -1, OKRATE = -1 WHERE IDDOC = ?", {entry});
  ASSERT_TRUE(test::WithEdit(Company(), entry, [&](DocumentEdit& edit) { return WriteRatei(edit, accrual); }));
  OpenItem(entry, "C-00012");

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + (c.journalOnly ? " journal" : " vat"));
    // Makes the delete on one table fail while the others still work. The cases thus stop the
    // removal at different points, and whatever it had done by then must be undone.
    Exec(QString("CREATE TRIGGER fail_delete BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'no'); END").arg(c.table));
    // FLAGVALUE joins the snapshot because a failed removal must not record itself as the last
    // deletion either.
    const QStringList before = Books() << DumpTable(Db(), "FLAGVALUE");
    EXPECT_FALSE(c.journalOnly ? test::RemovedJournalEntry(Company(), entry) : test::RemovedVatDocument(Company(), sale));
    EXPECT_EQ(Books() << DumpTable(Db(), "FLAGVALUE"), before);
    Exec("DROP TRIGGER fail_delete");
  }
  // With the triggers gone the same two documents can be removed, which shows that the failed
  // attempts left them whole and still deletable.
  EXPECT_TRUE(test::RemovedVatDocument(Company(), sale));
  EXPECT_TRUE(test::RemovedJournalEntry(Company(), entry));
  EXPECT_EQ(Count("GIOCON"), 0);
}

}  // namespace
}  // namespace crv::test
