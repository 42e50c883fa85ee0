// A purchase and its self-invoice are one pair through the save routines:
// registered together or not at all, linked from the purchase when an
// earlier release left them apart, and kept true by every change or
// deletion of either side.
#include <gtest/gtest.h>

#include <functional>

#include "entry/engine/purchase_save.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/self_invoice_in_step.h"
#include "entry/engine/self_invoice_link.h"
#include "data/user_lock.h"
#include "platform/held_file.h"
#include "self_invoice_documents.h"
#include "support/company_context_fixture.h"
#include "support/database_dump.h"

namespace crv::test {
namespace {

// Drives the save, link and deletion routines for purchases and self-invoices, and compares what
// they answer with what the tables then hold. The usual path is a saved purchase, a reading of it
// by PurchaseAsSeen, and a save or link resting on that reading, after which LinkOf reads the link
// back. Where a refusal must write nothing, Dump is taken just before the call and compared after
// it. The steps of a test share the company's database, so pairs made in a loop need numbers of
// their own; gtest builds a new fixture object for each test.
class SelfInvoicePair : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test goes on with only part of the
  // setup rows.
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    for (const QString& sql : SelfInvoicePairSetup()) ASSERT_TRUE(Db().Execute(sql)) << Db().LastError().toStdString();
  }
  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Db().SelectValue(sql, params); }
  QString Dump() { return DatabaseDump(Db()); }

  // The purchase saved, as its window saves it.
  VatDocument SavedPurchase(int nr, double taxable = 1000, const QString& code = "22") {
    // The save fills in d.IDDOC, so the document returned is the saved one: Register, LinkOf and
    // the deletions find the purchase by that id.
    VatDocument d = IntraPurchase(nr, taxable, code);
    const Outcome r = SaveVatDocument(Company(), d);
    // ASSERT_TRUE cannot stand in a function that returns a value, so a failed save is recorded
    // here and the caller carries on with d.
    EXPECT_TRUE(r) << r.Message().toStdString();
    return d;
  }
  // Its self-invoice registered as the purchase window has it registered.
  Outcome Register(const VatDocument& purchase, int nr, VatDocument* issued = nullptr,
                   VatDocumentSaveResult* result = nullptr) {
    // The purchase is read at this moment, so the save rests on its present state. Tests that need
    // something to happen between the reading and the save call PurchaseAsSeen and SaveSelfInvoice
    // themselves.
    RowAsSeen seen;
    if (Outcome r = PurchaseAsSeen(Company(), purchase.IDDOC, &seen); !r) return r;
    VatDocument d = SelfInvoiceOf(purchase, nr);
    const Outcome r = SaveSelfInvoice(Company(), seen, d, result);
    // Handed out whether or not the save succeeded; the caller has to look at the outcome before
    // relying on its IDDOC.
    if (issued) *issued = d;
    return r;
  }
  // Purchase nr and its self-invoice nr, registered and linked.
  void RegisteredPair(int nr, VatDocument* purchase, VatDocument* issued) {
    *purchase = SavedPurchase(nr);
    // Register takes the purchase as const, so *purchase stays the copy from before the link, as a
    // window opened earlier would hold it. The assertion below leaves only this helper, which is
    // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const Outcome r = Register(*purchase, nr, issued);
    ASSERT_TRUE(r) << r.Message().toStdString();
  }
  // An id in IDDOCAUTOFT counts only while OKLINKAUTOFT is set. With the flag off the answer is 0,
  // which cannot be mistaken for a saved self-invoice, whose IDDOC is above 0.
  qint64 LinkOf(qint64 purchase) {
    return Value("SELECT CASE WHEN OKLINKAUTOFT <> 0 THEN IDDOCAUTOFT ELSE 0 END FROM MOVIVA WHERE IDDOC = ?",
                 {purchase})
        .toLongLong();
  }
  // Counts each document with TIPOREG '2', a plain sales invoice included, so it equals the number
  // of self-invoices only in a test that saves no other sales document.
  int SelfInvoices() { return Value("SELECT count(*) FROM MOVIVA WHERE TIPOREG = '2'").toInt(); }

  CompanyContextFixture company_;
};

TEST_F(SelfInvoicePair, TheSelfInvoiceAndItsLinkAreWrittenTogetherOrNotAtAll) {
  VatDocument issued;
  VatDocumentSaveResult result;
  VatDocument purchase = SavedPurchase(1);
  Outcome r = Register(purchase, 1, &issued, &result);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_GT(result.IDDOC, 0);
  EXPECT_EQ(LinkOf(purchase.IDDOC), result.IDDOC);
  EXPECT_TRUE(result.messages.isEmpty()) << "in step";
  // The two rows are the VAT taken off the supplier, 220 debited to F-00002, and the same 220
  // credited to 28-01-01.
  EXPECT_EQ(Value("SELECT count(*) FROM MOVCON WHERE IDDOC = ?", {result.IDDOC}).toInt(), 2);

  // Each refusal happens after the purchase window read the purchase, and
  // leaves the company as it was before the try.
  struct Case {
    const char* name;
    // Runs after the window's reading and before the save, playing the other station. Left empty
    // when nothing happens in between, so the loop tests it before calling.
    std::function<void(const VatDocument& purchase)> meanwhile;
    // Alters the self-invoice in memory only, after the dump is taken; empty when the document
    // goes in as SelfInvoiceOf built it.
    std::function<void(VatDocument& selfInvoice)> change;
    FailureKind kind;
    // A part of the expected message, not the whole. It is compared through fromUtf8 because some
    // of the texts hold accented letters.
    const char* says;
  };
  // Declared outside the lambda that opens it, so that the log-in file is still held when
  // SaveSelfInvoice meets ROSSI's mark. The later cases work on purchases of their own, which
  // carry no mark.
  HeldFile rossiLogIn;  // ROSSI logged in at the station changing the purchase
  // The first three cases spoil the purchase, the last two the self-invoice. In the unbalanced one
  // the supplier is debited 220 while the VAT account is credited 200.
  const Case cases[] = {
      {"the purchase changed meanwhile",
       [&](const VatDocument& p) {
         // The copy keeps p's IDDOC, so this save changes the same purchase instead of adding one.
         // Its figures agree among themselves, 2000 plus 22 % makes 2440, and it is accepted; only
         // the reading taken earlier has become out of date.
         VatDocument changed = p;
         changed.TOTFATT = Currency::FromUnits(2440);
         changed.vatLines = {SelfInvoicePairRow("22", 2000, 440)};
         changed.entryLines = {{"F-00002", "", Currency(), Currency::FromUnits(2440), "", "", ""},
                               {"60-01-01", "", Currency::FromUnits(2000), Currency(), "", "", ""},
                               {"18-01-01", "", Currency::FromUnits(440), Currency(), "", "", ""}};
         ASSERT_TRUE(SaveVatDocument(Company(), changed));
       },
       {}, FailureKind::Changed, "ha modificato l'acquisto da collegare all'autofattura"},
      {"the purchase deleted meanwhile",
       [&](const VatDocument& p) { ASSERT_TRUE(DeleteEntryDocument(Company(), "1", p.IDDOC)); }, {},
       FailureKind::Changed, "ha eliminato l'acquisto da collegare all'autofattura"},
      {"another station changing the purchase",
       [&](const VatDocument& p) {
         ASSERT_TRUE(rossiLogIn.Open(SessionLockFile("ROSSI")));
         ASSERT_TRUE(Db().Execute("UPDATE MOVIVA SET STATMODE = 1, STATOP = 'ROSSI' WHERE IDDOC = ?", {p.IDDOC}));
       },
       {}, FailureKind::Held, "Record bloccato dall' operatore: ROSSI"},
      {"its number taken", {}, [](VatDocument& s) {
         // Number 1 in section A belongs to the self-invoice registered at the start of this test.
         s.NRPROT = 1;
         s.NRDOC = "1";
       }, FailureKind::Other,
       "Nr. doc. 1 già assegnato"},
      {"its entry not balanced", {},
       [](VatDocument& s) { s.entryLines[1].AVERE = Currency::FromUnits(200); }, FailureKind::Refused,
       "La scrittura non quadra"},
  };
  // Starts from the number already used, and the loop counts up before saving, so the cases run on
  // pairs 2 to 6.
  int nr = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++nr;
    VatDocument p = SavedPurchase(nr);
    RowAsSeen seen;
    ASSERT_TRUE(PurchaseAsSeen(Company(), p.IDDOC, &seen));
    if (c.meanwhile) c.meanwhile(p);
    // Taken after meanwhile, because the other station's change is meant to stay; only what the
    // refused save might write should show as a difference.
    const QString before = Dump();
    VatDocument s = SelfInvoiceOf(p, nr);
    if (c.change) c.change(s);
    VatDocumentSaveResult refused;
    r = SaveSelfInvoice(Company(), seen, s, &refused);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.kind(), c.kind) << r.Message().toStdString();
    EXPECT_TRUE(r.Message().contains(QString::fromUtf8(c.says))) << r.Message().toStdString();
    // A refusal leaves both ids at 0, so neither the document nor the result can pass for a saved
    // self-invoice.
    EXPECT_EQ(s.IDDOC, 0);
    EXPECT_EQ(refused.IDDOC, 0);
    EXPECT_EQ(Dump(), before) << "nothing written";
  }
}

// A purchase left marked by a station that is gone does not keep its
// self-invoice out: the mark is freed with the link, and the save says whose
// it was.
TEST_F(SelfInvoicePair, APurchaseMarkedByAGoneStationIsLinkedAndFreed) {
  VatDocument purchase = SavedPurchase(1);
  RowAsSeen seen;
  ASSERT_TRUE(PurchaseAsSeen(Company(), purchase.IDDOC, &seen));
  // The same mark as in the held case above, but here no log-in file is opened for ROSSI, and that
  // alone turns a refusal into a save. It is set after the reading, so the mark by itself must not
  // count as a change of the purchase.
  ASSERT_TRUE(Db().Execute("UPDATE MOVIVA SET STATMODE = 1, STATOP = 'ROSSI' WHERE IDDOC = ?", {purchase.IDDOC}));
  VatDocument selfInvoice = SelfInvoiceOf(purchase, 1);
  VatDocumentSaveResult result;
  const Outcome r = SaveSelfInvoice(Company(), seen, selfInvoice, &result);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(LinkOf(purchase.IDDOC), selfInvoice.IDDOC);
  // A freed record has STATMODE 0 and three literal dots in STATOP, not an empty operator.
  EXPECT_EQ(Value("SELECT STATMODE || ' ' || STATOP FROM MOVIVA WHERE IDDOC = ?", {purchase.IDDOC}).toString(), "0 ...");
  EXPECT_TRUE(NoticeTexts(result.messages).contains("Blocco del record lasciato da ROSSI, non più connesso: liberato"))
      << NoticeTexts(result.messages).join("|").toStdString();
}

// Two stations registering a self-invoice for one purchase, the second
// resting on the purchase as it saw it before the first linked it.
TEST_F(SelfInvoicePair, ASecondSelfInvoiceForOnePurchaseIsRefused) {
  VatDocument purchase = SavedPurchase(1);
  RowAsSeen first, second;
  ASSERT_TRUE(PurchaseAsSeen(Company(), purchase.IDDOC, &first));
  // Both readings are taken before either save, so they show the purchase without a link.
  ASSERT_TRUE(PurchaseAsSeen(Company(), purchase.IDDOC, &second));
  VatDocument one = SelfInvoiceOf(purchase, 1), two = SelfInvoiceOf(purchase, 2);
  ASSERT_TRUE(SaveSelfInvoice(Company(), first, one));
  const QString before = Dump();
  const Outcome r = SaveSelfInvoice(Company(), second, two);
  ASSERT_FALSE(r);
  // Linking the first self-invoice altered the purchase, so the second reading is out of date and
  // the kind is Changed. A purchase read again after its link gets Refused instead, as the
  // LinkSelfInvoice test shows.
  EXPECT_EQ(r.kind(), FailureKind::Changed) << r.Message().toStdString();
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(SelfInvoices(), 1);
  EXPECT_EQ(LinkOf(purchase.IDDOC), one.IDDOC);
}

// A self-invoice an earlier release saved apart from its purchase is
// offered and linked from the purchase; what cannot be its pair is not.
TEST_F(SelfInvoicePair, ASelfInvoiceSavedApartIsLinkedFromItsPurchase) {
  VatDocument purchase = SavedPurchase(1);
  VatDocument apart = SelfInvoiceOf(purchase, 7);
  // 900 at 22 % gives 198 of VAT and a total of 1098: a document sound in itself that differs from
  // the purchase's 1000 and 220. Its entry has to follow with 198 on both sides, or it would not
  // balance.
  apart.vatLines[0].IMP = Currency::FromUnits(900);
  apart.vatLines[0].IVA = Currency::FromUnits(198);
  apart.TOTFATT = Currency::FromUnits(1098);
  apart.entryLines = {{"F-00002", "", Currency::FromUnits(198), Currency(), "", "", ""},
                      {"28-01-01", "", Currency(), Currency::FromUnits(198), "", "", ""}};
  // Built from the purchase without changes, so it is in step with it.
  VatDocument alone = SelfInvoiceOf(purchase, 8);
  // IntraPurchase(9) only serves as a pattern and is never saved. The supplier is then replaced in
  // all three places that carry it: the code, the account and the entry line.
  VatDocument other = SelfInvoiceOf(IntraPurchase(9), 9);
  other.CODFOR = "00003";
  other.CODANA = "F-00003";
  other.entryLines[0].KEYCONTO = "F-00003";
  for (VatDocument* d : {&apart, &alone, &other}) ASSERT_TRUE(SaveVatDocument(Company(), *d));

  std::vector<qint64> ids;
  QStringList names;
  ASSERT_TRUE(UnlinkedSelfInvoices(Company(), purchase.IDDOC, &ids, &names));
  // apart was saved before alone, yet is expected second: being in step comes before the order of
  // saving. The differing amounts do not keep it off the list.
  EXPECT_EQ(ids, (std::vector<qint64>{alone.IDDOC, apart.IDDOC})) << "the one in step first, none of another supplier";
  EXPECT_EQ(names, (QStringList{"nr. 8 sez. A del 10/03/2011", "nr. 7 sez. A del 10/03/2011"}));

  RowAsSeen seen;
  ASSERT_TRUE(PurchaseAsSeen(Company(), purchase.IDDOC, &seen));
  const QString before = Dump();
  // The id is passed directly, though the list above did not offer it: LinkSelfInvoice has to
  // check the supplier itself and not count on the caller having picked from the list.
  Outcome r = LinkSelfInvoice(Company(), seen, other.IDDOC);
  EXPECT_EQ(r.kind(), FailureKind::Refused);
  EXPECT_EQ(r.Message(), "L'autofattura è intestata al fornitore 00003, l'acquisto al fornitore 00002");
  // The purchase's own id stands for a document that exists but is no self-invoice.
  r = LinkSelfInvoice(Company(), seen, purchase.IDDOC);
  EXPECT_EQ(r.Message(), QString("Il documento rif. %1 non è un'autofattura").arg(purchase.IDDOC));
  EXPECT_EQ(Dump(), before);

  Notices said;
  // The reading is still good because the two refusals wrote nothing. Differing amounts do not
  // stop the link; they give one notice quoting the purchase's figures, 1000 and 220, against the
  // self-invoice's 900 and 198.
  r = LinkSelfInvoice(Company(), seen, apart.IDDOC, &said);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(LinkOf(purchase.IDDOC), apart.IDDOC);
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0].text(), "L'autofattura non corrisponde all'acquisto prot. 1 sez. A del 10/03/2011 "
                            "(imponibile 1.000,00, iva 220,00): modificare anche l'acquisto");
  // ids and names still hold the two entries of the first call, so a result of exactly one shows
  // that the call replaces their contents and does not append.
  ASSERT_TRUE(UnlinkedSelfInvoices(Company(), purchase.IDDOC, &ids, &names));
  EXPECT_EQ(ids, std::vector<qint64>{alone.IDDOC});

  // Linked once: neither the purchase nor the self-invoice takes another.
  ASSERT_TRUE(PurchaseAsSeen(Company(), purchase.IDDOC, &seen));
  // seen was read again after the link, so this refusal comes from the link itself and not from an
  // old reading.
  r = LinkSelfInvoice(Company(), seen, alone.IDDOC);
  EXPECT_EQ(r.kind(), FailureKind::Refused);
  EXPECT_EQ(r.Message(), "L'acquisto è già collegato all'autofattura nr. 7 sez. A del 10/03/2011");
  VatDocument second = SavedPurchase(2);
  ASSERT_TRUE(PurchaseAsSeen(Company(), second.IDDOC, &seen));
  // The other direction: the second purchase is free, but the self-invoice already belongs to the
  // first.
  r = LinkSelfInvoice(Company(), seen, apart.IDDOC);
  EXPECT_EQ(r.Message(), "L'autofattura è già collegata all'acquisto prot. 1 sez. A del 10/03/2011");
}

// Each change of one side, saved through the save routine: refused naming
// the other side (nothing written), or saved; once both sides changed,
// the pair is in step again.
TEST_F(SelfInvoicePair, EveryChangeOfEitherSideKeepsThePairTrue) {
  struct Case {
    const char* name;
    std::function<void(VatDocument&)> change;
    // nullptr means the purchase is saved straight away; the loop then ends that case early and
    // never reads selfInvoiceWarned.
    const char* purchaseRefused;  // what the purchase changed first is told
    // Names what the purchase still has, the old supplier or period, since the self-invoice has
    // moved away from it.
    const char* selfInvoiceWarned;  // what the self-invoice changed first is told
  };
  // Serves both sides. Only lines on the supplier's account are moved, so the cost and VAT lines
  // keep their accounts.
  const auto supplier = [](VatDocument& d) {
    d.CODFOR = "00003";
    d.CODANA = "F-00003";
    for (TEntryLine& l : d.entryLines)
      if (l.KEYCONTO == "F-00002") l.KEYCONTO = "F-00003";
  };
  // The inner lambda copies day: it runs long after the temporary date passed in is gone, so a
  // captured reference would dangle.
  const auto month = [](const QDate& day) {
    return [day](VatDocument& d) { d.DATREG = d.DATDOC = day; };
  };
  // The setup dates pairs 10 March 2011. 20 March stays in period 03/2011 and is saved at once,
  // while 2 April falls in 04/2011 and has to begin with the self-invoice. Both dates stay in
  // 2011, so ANNO needs no change.
  const Case cases[] = {
      {"another supplier", supplier, "(fornitore 00002)", "(fornitore 00002)"},
      {"another VAT period", month(QDate(2011, 4, 2)), "(periodo iva 03/2011)", "(periodo iva 03/2011)"},
      {"another day of the period", month(QDate(2011, 3, 20)), nullptr, nullptr},
      {"another supplier and period",
       [&](VatDocument& d) {
         supplier(d);
         d.DATREG = d.DATDOC = QDate(2011, 4, 2);
       },
       "(fornitore 00002, periodo iva 03/2011)", "(fornitore 00002, periodo iva 03/2011)"},
  };
  int nr = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++nr;
    VatDocument purchase, issued;
    ASSERT_NO_FATAL_FAILURE(RegisteredPair(nr, &purchase, &issued));
    // The purchase window's copy, read before the link.
    VatDocument bought = purchase;
    bought.flags.OKLINKAUTOFT = false;
    c.change(bought);
    QString before = Dump();
    VatDocumentSaveResult saved;
    Outcome r = SaveVatDocument(Company(), bought, &saved);
    if (c.purchaseRefused) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.kind(), FailureKind::Refused);
      EXPECT_EQ(r.Message(), QString("L'acquisto è collegato all'autofattura nr. %1 sez. A del 10/03/2011 %2: "
                                     "modificare prima l'autofattura")
                                 .arg(nr)
                                 .arg(c.purchaseRefused));
      EXPECT_EQ(Dump(), before);
    } else {
      ASSERT_TRUE(r) << r.Message().toStdString();
      EXPECT_TRUE(saved.messages.isEmpty());
      EXPECT_EQ(LinkOf(purchase.IDDOC), issued.IDDOC) << "the link kept whatever the window read";
      continue;
    }
    // The same change now goes in from the other side. The self-invoice may leave the step, with a
    // warning, where the purchase was refused: that gives the pair one order in which both can
    // change.
    c.change(issued);
    r = SaveVatDocument(Company(), issued, &saved);
    ASSERT_TRUE(r) << r.Message().toStdString();
    ASSERT_EQ(saved.messages.size(), 1);
    EXPECT_EQ(saved.messages[0].kind(), Notice::Warning);
    EXPECT_EQ(saved.messages[0].text(), QString("L'autofattura non corrisponde all'acquisto prot. %1 sez. A del "
                                                "10/03/2011 %2: modificare anche l'acquisto")
                                            .arg(nr)
                                            .arg(c.selfInvoiceWarned));
    QString notice;
    // The pair is linked but out of step at this point, so there is nothing left to change first.
    // In step, the same call gives a notice, as the Varia test below shows.
    ASSERT_TRUE(SelfInvoiceToChangeFirst(Company(), purchase.IDDOC, &notice));
    EXPECT_EQ(notice, "") << "the purchase is to follow";
    // The very document refused above is accepted now that the self-invoice already has its
    // supplier and period. Together they leave the supplier 1220 credited by the purchase less 220
    // debited by the self-invoice, that is 1000.
    r = SaveVatDocument(Company(), bought, &saved);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_TRUE(saved.messages.isEmpty());
    bool inStep = false;
    ASSERT_TRUE(PairInStep(Company(), purchase.IDDOC, issued.IDDOC, &inStep));
    EXPECT_TRUE(inStep);
    EXPECT_EQ(LinkOf(purchase.IDDOC), issued.IDDOC);
    // The supplier the pair stands on now is owed the taxable, the other
    // nothing.
    for (const char* supplierKey : {"F-00002", "F-00003"})
      EXPECT_EQ(Value("SELECT total(AVERE) - total(DARE) FROM MOVCON WHERE KEYCONTO = ? AND IDDOC IN (?, ?)",
                      {supplierKey, purchase.IDDOC, issued.IDDOC})
                    .toDouble(),
                bought.CODANA == supplierKey ? 1000.0 : 0.0)
          << supplierKey;
  }
}

// Another causal on either side: refused, nothing written, when it leaves
// the pair a purchase and a document that is no longer its self-invoice
// (or of another kind, or the other way round); saved when the pair stays
// sound.
TEST_F(SelfInvoicePair, ACausalChangeKeepsThePairSound) {
  // Each purchase causal is a variation on AU: AN has TIPOOPE 2, AC names no self-invoice causal,
  // AX names AJ of the same kind 9, AR names RC of kind 13, and NC turns SEGNO from 2 to 1. On the
  // sales side AJ matches AI, RC is of kind 13, AL has SOLOALL set and VE is no self-invoice
  // causal at all.
  ASSERT_TRUE(Db().Execute(
      "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, OKAUTOFT, "
      "TIPOAUTOFT, AUTOFTCOD, AUTOFTSEZ, MODAGGPART, KEYCONTO1, SOLOALL) VALUES "
      "('AC', 'ACQUISTO ESTERO', 'Acq. estero', '1', 2, 1, 0, 100, 100, 1, 0, 0, '', '', 0, '60-01-01', 0), "
      "('AN', 'ACQUISTO NON SOGG.', 'Acq. n.s.', '1', 2, 2, 0, 100, 100, 1, 0, 0, '', '', 0, '60-01-01', 0), "
      "('AX', 'ACQUISTO UE BIS', 'Acq. UE', '1', 2, 1, 0, 100, 100, 1, 0, 0, 'AJ', 'A', 0, '60-01-01', 0), "
      "('AR', 'ACQUISTO REV. CH.', 'Acq. r.c.', '1', 2, 1, 0, 100, 100, 1, 0, 0, 'RC', 'A', 0, '60-01-01', 0), "
      "('NC', 'NOTA CREDITO UE', 'N.c. UE', '1', 1, 1, 0, 100, 100, 1, 0, 0, 'AI', 'A', 0, '60-01-01', 0), "
      "('AJ', 'AUTOFATTURA UE BIS', 'Autofatt. UE', '2', 1, 1, 0, 100, 100, 1, -1, 9, '', '', 0, '60-01-01', 0), "
      "('RC', 'AUTOFATT. REV. CH.', 'Autofatt. r.c.', '2', 1, 1, 0, 100, 100, 1, -1, 13, '', '', 0, '60-01-01', 0), "
      "('AL', 'AUTOFATT. SOLO ALL.', 'Autofatt. all.', '2', 1, 1, 0, 100, 100, 1, -1, 9, '', '', 0, '60-01-01', -1), "
      "('VE', 'VENDITA', 'Vendita', '2', 1, 1, 0, 100, 100, 1, 0, 0, '', '', 0, '60-01-01', 0)"))
      << Db().LastError().toStdString();
  // Only the VE case needs these accounts and the customer below: a sales invoice is made out to a
  // customer, and the shared setup has none.
  ASSERT_TRUE(Db().Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
                           "('20-01-01', 'CLIENTI ITALIA', 1, ''), ('C-00001', 'ROSSI SRL', 4, '20-01-01')"));
  ASSERT_TRUE(Db().Execute("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES "
                           "('00001', 'ROSSI SRL', 'IT', 'C-00001', 0)"));
  // What else the window changes with the causal, beside what the pair is
  // told: a credit note's entry the other way round, an issued invoice's
  // customer.
  const auto creditNote = [](VatDocument& d) {
    // Each line swaps its sides, so the supplier's 1220 becomes a debit and the entry still
    // balances. The refusal expected is then about the pair and not about the entry.
    for (TEntryLine& l : d.entryLines) std::swap(l.DARE, l.AVERE);
  };
  // The supplier code is cleared as the customer is set, so the document does not name both. The
  // entry is replaced whole: 1220 debited to the customer against 1000 and 220 credited.
  const auto toCustomer = [](VatDocument& d) {
    d.CODFOR.clear();
    d.CODCLI = "00001";
    d.CODANA = "C-00001";
    d.entryLines = {{"C-00001", "", Currency::FromUnits(1220), Currency(), "", "", ""},
                    {"60-01-01", "", Currency(), Currency::FromUnits(1000), "", "", ""},
                    {"28-01-01", "", Currency(), Currency::FromUnits(220), "", "", ""}};
  };
  const QString purchaseRefused = "L'acquisto è collegato all'autofattura nr. %1 sez. A del 10/03/2011";
  const QString selfInvoiceRefused = "L'autofattura è collegata all'acquisto prot. %1 sez. A del 10/03/2011";
  struct Case {
    const char* name;
    // Chooses the document that gets the causal and, with it, whose name the expected refusal
    // begins with: that of the side left alone.
    bool purchaseSide;
    const char* causal;
    const char* refused;  // after the other side's name; nullptr: saved
    const char* warned;   // the saved self-invoice's warning, after the purchase's name
    std::function<void(VatDocument&)> also = {};
  };
  // AN and AC both name no self-invoice causal, yet only AN is refused: AC keeps AU's TIPOOPE 1
  // and the supplier is German. AX is saved because AJ has the same kind as the AI already linked,
  // while AR asks for kind 13 and is refused.
  const Case cases[] = {
      {"a purchase causal calling for no self-invoice", true, "AN", ": la causale AN non richiede l'autofattura",
       nullptr},
      {"a purchase credit note", true, "NC", " (fattura): modificare prima l'autofattura", nullptr, creditNote},
      {"a purchase causal naming another kind", true, "AR", " (autofattura tipo 9): modificare prima l'autofattura",
       nullptr},
      {"a purchase causal naming another causal of the kind", true, "AX", nullptr, nullptr},
      {"a purchase causal naming none, the supplier foreign", true, "AC", nullptr, nullptr},
      {"a sales causal", false, "VE", ": la causale VE non è di autofattura", nullptr, toCustomer},
      {"a self-invoice causal for the annual lists alone", false, "AL", ": la causale AL vale solo per gli allegati",
       nullptr},
      {"another self-invoice causal of the kind", false, "AJ", nullptr, nullptr},
      {"a self-invoice causal of another kind", false, "RC", nullptr,
       " (autofattura tipo 9): modificare anche l'acquisto"},
  };
  // Pairs of earlier cases stay in the database, so each case registers one under the next number.
  int nr = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++nr;
    VatDocument purchase, issued;
    ASSERT_NO_FATAL_FAILURE(RegisteredPair(nr, &purchase, &issued));
    VatDocument changed = c.purchaseSide ? purchase : issued;
    changed.flags.OKLINKAUTOFT = false;  // the window's copy, read before the link
    changed.CODCAU = c.causal;
    if (c.also) c.also(changed);
    const QString before = Dump();
    VatDocumentSaveResult saved;
    const Outcome r = SaveVatDocument(Company(), changed, &saved);
    if (c.refused) {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.kind(), FailureKind::Refused) << r.Message().toStdString();
      // The number is filled in before c.refused is added, so the case's own text never passes
      // through arg.
      const QString other = (c.purchaseSide ? purchaseRefused : selfInvoiceRefused).arg(nr);
      EXPECT_EQ(r.Message().toStdString(), (other + c.refused).toStdString());
      EXPECT_EQ(Dump(), before) << "nothing written";
      continue;
    }
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(Value("SELECT CODCAU FROM MOVIVA WHERE IDDOC = ?", {changed.IDDOC}).toString(), c.causal);
    EXPECT_EQ(LinkOf(purchase.IDDOC), issued.IDDOC);
    if (!c.warned) {
      EXPECT_TRUE(saved.messages.isEmpty());
      continue;
    }
    ASSERT_EQ(saved.messages.size(), 1);
    // The self-invoice is now of kind 13 and the purchase's AU still calls for kind 9. The warning
    // names the purchase's kind, as that is the side left to change.
    EXPECT_EQ(saved.messages[0].text(), QString("L'autofattura non corrisponde all'acquisto prot. %1 sez. A del "
                                                "10/03/2011%2")
                                            .arg(nr)
                                            .arg(c.warned));
    // The purchase follows with the causal naming the new kind.
    VatDocument follows = purchase;
    // AR names RC, so both sides are of kind 13 after this save. The same causal was refused in
    // its own case above, where the self-invoice was still of kind 9.
    follows.CODCAU = "AR";
    ASSERT_TRUE(SaveVatDocument(Company(), follows));
    bool inStep = false;
    ASSERT_TRUE(PairInStep(Company(), purchase.IDDOC, issued.IDDOC, &inStep));
    EXPECT_TRUE(inStep);
  }
}

TEST_F(SelfInvoicePair, VariaOnALinkedPurchaseSaysTheSelfInvoiceChangesFirst) {
  VatDocument purchase = SavedPurchase(1), issued;
  QString notice;
  ASSERT_TRUE(SelfInvoiceToChangeFirst(Company(), purchase.IDDOC, &notice));
  EXPECT_EQ(notice, "") << "not linked";
  // Number 4 differs from the purchase's 1, so the notice can only be naming the self-invoice.
  ASSERT_TRUE(Register(purchase, 4, &issued));
  ASSERT_TRUE(SelfInvoiceToChangeFirst(Company(), purchase.IDDOC, &notice));
  EXPECT_EQ(notice, "L'acquisto è collegato all'autofattura nr. 4 sez. A del 10/03/2011: per cambiarne fornitore, "
                    "periodo iva o righi iva modificare prima l'autofattura");
}

// A linked self-invoice goes only with its purchase; the purchase takes it
// along, told, unless the self-invoice's own guards hold it.
TEST_F(SelfInvoicePair, APairIsDeletedWhole) {
  VatDocument purchase = SavedPurchase(1), issued;
  ASSERT_TRUE(Register(purchase, 1, &issued));
  QString before = Dump();
  Outcome r = DeleteEntryDocument(Company(), "2", issued.IDDOC);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.kind(), FailureKind::Refused);
  EXPECT_EQ(r.Message(), "L'autofattura è collegata all'acquisto prot. 1 sez. A del 10/03/2011: si elimina insieme "
                         "all'acquisto");
  // The last argument tells a deletion, true, from a change, false. Asked about a deletion, the
  // guards give the message DeleteEntryDocument gave; asked about a change, they let the linked
  // self-invoice through.
  r = CheckEntryDocumentGuards(Company(), "2", issued.IDDOC, true);
  EXPECT_EQ(r.Message(), "L'autofattura è collegata all'acquisto prot. 1 sez. A del 10/03/2011: si elimina insieme "
                         "all'acquisto")
      << "said before the deletion is confirmed";
  EXPECT_TRUE(CheckEntryDocumentGuards(Company(), "2", issued.IDDOC, false)) << "a change is the in-step check's";
  EXPECT_EQ(Dump(), before);

  // Set on the self-invoice alone, so when the purchase's deletion is refused below, the cause is
  // its partner. The message puts the self-invoice's name before the guard's own words.
  ASSERT_TRUE(Db().Execute("UPDATE MOVIVA SET OKBOLL = -1 WHERE IDDOC = ?", {issued.IDDOC}));
  // Taken again because the UPDATE has itself changed the database since the first dump.
  before = Dump();
  r = DeleteEntryDocument(Company(), "1", purchase.IDDOC);
  EXPECT_EQ(r.Message(), "Autofattura collegata (l'autofattura nr. 1 sez. A del 10/03/2011): Movimento gia' stampato "
                         "sul bollato");
  EXPECT_EQ(Dump(), before);
  // Lifts the guard, so that the same deletion can go through.
  ASSERT_TRUE(Db().Execute("UPDATE MOVIVA SET OKBOLL = 0 WHERE IDDOC = ?", {issued.IDDOC}));

  Notices said;
  r = DeleteEntryDocument(Company(), "1", purchase.IDDOC, &said);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA").toInt(), 0);
  EXPECT_EQ(Value("SELECT count(*) FROM RIGIVA").toInt(), 0);
  EXPECT_EQ(Value("SELECT count(*) FROM MOVCON").toInt(), 0);
  // Before the deletion the pair left F-00002 with 1220 credited and 220 debited, so zero shows
  // that both entries were taken back out of the balances. SQLite's total() gives 0.0 over no rows
  // too, so the check holds whether the balance row is zeroed or removed.
  EXPECT_EQ(Value("SELECT total(DAREFISC) - total(AVEREFISC) FROM SALDI WHERE KEYCONTO = 'F-00002'").toDouble(), 0.0);
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said[0].kind(), Notice::Done);
  EXPECT_EQ(said[0].text(), "Eliminata anche l'autofattura nr. 1 sez. A del 10/03/2011");
}

// A purchase of goods not taxable (a code without VAT) is integrated all
// the same: its self-invoice, with no VAT to post, stands in the sales
// register beside the purchase's.
TEST_F(SelfInvoicePair, ANonTaxablePurchaseRegistersItsSelfInvoice) {
  VatDocument purchase = SavedPurchase(1, 1000, "N3"), issued;
  // The supplier and the cost only: without VAT, IntraPurchase adds no line on 18-01-01.
  ASSERT_EQ(purchase.entryLines.size(), 2u);
  // SelfInvoiceOf leaves entryLines empty when the VAT adds up to zero, so this asks whether a
  // document with no entry at all passes validation.
  Outcome r = ValidateEntryDocument(Company(), SelfInvoiceOf(purchase, 1));
  ASSERT_TRUE(r) << r.Message().toStdString();
  r = Register(purchase, 1, &issued);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(LinkOf(purchase.IDDOC), issued.IDDOC);
  EXPECT_EQ(Value("SELECT group_concat(M.TIPOREG || ' ' || R.TIPOREG || ' ' || R.CODIVA || ' ' || R.IMP || ' ' || "
                  "R.IVA, '|') FROM RIGIVA R JOIN MOVIVA M ON M.IDDOC = R.IDDOC ORDER BY M.TIPOREG")
                .toString(),
            "1 5 N3 1000.0 0.0|2 B N3 1000.0 0.0");
  // The VAT row is in the register but nothing is posted, as there was no VAT to take off the
  // supplier.
  EXPECT_EQ(Value("SELECT count(*) FROM MOVCON WHERE IDDOC = ?", {issued.IDDOC}).toInt(), 0);
  // A self-invoice with VAT still moves both sides.
  VatDocument taxed = SelfInvoiceOf(IntraPurchase(2), 2);
  // The rows still hold 220 of VAT, so the missing entry is refused: an empty entry passes only
  // when there is no VAT to post.
  taxed.entryLines.clear();
  EXPECT_EQ(ValidateEntryDocument(Company(), taxed).Message(), "Totale dare e/o totale avere pari a zero");
}

}  // namespace
}  // namespace crv::test
