/*
 * Tests saving, changing, deleting and guarding purchase documents against a real database. Most
 * tests save the sample invoice, then read the tables back with SQL or compare a text picture of
 * them taken before and after. That comparison proves two promises: a deletion undoes a save, and
 * a save that fails at any of the tables tried leaves no trace. A save writes the new id into the
 * document passed in, so saving the same object again is a change and not a second document.
 */
#include "entry/engine/purchase_save.h"

#include <QStringList>

#include "purchase_fixture.h"

namespace crv::test {
namespace {

// Adds two ways of looking at the whole database: a snapshot for equality before and after, and a
// cross-check of balances against the journal.
class PurchaseSave : public PurchaseTest {
 protected:
  // Every table a save touches, summed so that any change shows.
  QString Snapshot() {
    // Sums and lists over no rows are NULL in SQL, and joining text with NULL gives NULL, hence
    // the ifnull calls. Balances that are zero on both sides are left out, so an account that was
    // moved and fully reversed reads the same as one never touched.
    QStringList parts;
    for (const char* sql :
         {"SELECT count(*) || ':' || ifnull(sum(TOTFATT), 0) || ':' || ifnull(group_concat(NRPROT), '') FROM MOVIVA",
          "SELECT count(*) || ':' || ifnull(sum(IMP), 0) || ':' || ifnull(sum(IVA), 0) FROM RIGIVA",
          "SELECT count(*) FROM GIOCON",
          "SELECT count(*) || ':' || ifnull(sum(DARE), 0) || ':' || ifnull(sum(AVERE), 0) FROM MOVCON",
          "SELECT ifnull(group_concat(KEYCONTO || '=' || (DAREFISC - AVEREFISC)), '') FROM SALDI WHERE "
          "DAREFISC <> 0 OR AVEREFISC <> 0",
          "SELECT ifnull(group_concat(SEZ || ANNO || '=' || NRPROT), '') FROM PROGSEZ",
          "SELECT ifnull(group_concat(FLAGNAME || '=' || VALNUM || VALSTR), '') FROM FLAGVALUE WHERE FLAGNAME LIKE "
          "'LAST.IDDOC.IVA.%'"})
      parts << Value(QString::fromLatin1(sql)).toString();
    return parts.join(" | ");
  }
  // Balances equal the journal sums account by account.
  void ExpectBalancesMatchJournal() {
    // The left join also counts accounts that have journal rows but no balance row. The tolerance
    // of 0.001 absorbs rounding in sums of floating point amounts.
    EXPECT_EQ(Value("SELECT count(*) FROM (SELECT KEYCONTO, sum(DARE) D, sum(AVERE) A FROM MOVCON GROUP BY KEYCONTO) m "
                    "LEFT JOIN SALDI s ON s.KEYCONTO = m.KEYCONTO WHERE s.KEYCONTO IS NULL OR "
                    "abs(s.DAREFISC - m.D) > 0.001 OR abs(s.AVEREFISC - m.A) > 0.001")
                  .toInt(),
              0);
  }
};

TEST_F(PurchaseSave, WritesTheWholeDocumentAndDeletingTakesItAllBack) {
  // Taken before anything is saved; the end of the test has to come back to exactly this text.
  const QString empty = Snapshot();
  VatDocument d = Invoice();
  ASSERT_TRUE(ValidatePurchaseDocument(Company(), d));
  VatDocumentSaveResult result;
  const Outcome saved = SaveVatDocument(Company(), d, &result);
  ASSERT_TRUE(saved) << saved.Message().toStdString();
  ASSERT_GT(result.IDDOC, 0);
  // Several columns are run together to be checked at once: register 1, year 2011 and month 03
  // give 1201103, and CR, OKIVA and SEGNOOPE make up the remaining -11. The cast keeps a decimal
  // part out of the text. A NULL in any of them would make the whole value NULL and fail the test.
  EXPECT_EQ(Value("SELECT TIPOREG || ANNO || MESE || CR || OKIVA || CAST(SEGNOOPE AS INTEGER) FROM MOVIVA WHERE IDDOC = ?",
                  {result.IDDOC}).toString().toStdString(),
            "1201103-11");
  EXPECT_EQ(Value("SELECT count(*) FROM RIGIVA WHERE IDDOC = ? AND IMP = 1000 AND IVA = 220", {result.IDDOC}).toInt(),
            1);
  EXPECT_EQ(Value("SELECT count(*) FROM GIOCON WHERE IDDOC = ?", {result.IDDOC}).toInt(), 1);
  // One row each for supplier, cost and VAT, as the sample invoice lists them.
  EXPECT_EQ(Value("SELECT count(*) FROM MOVCON WHERE IDDOC = ?", {result.IDDOC}).toInt(), 3);
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '1' AND SEZ = 'A' AND "
                  "ANNO = '2011'").toInt(),
            1);
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE FLAGNAME = 'LAST.IDDOC.IVA.SYS'").toLongLong(), result.IDDOC);
  EXPECT_GT(Count("SALDICENTRO"), 0);
  ExpectBalancesMatchJournal();

  // A change rewrites the rows and moves the balances by the difference.
  VatDocument changed = Invoice(1, 500);
  // The id is what makes this a change. Without it the save would be a new document asking for
  // protocol 1, which is already taken.
  changed.IDDOC = result.IDDOC;
  ASSERT_TRUE(SaveVatDocument(Company(), changed, &result));
  EXPECT_EQ(Count("MOVIVA"), 1);
  EXPECT_EQ(Value("SELECT sum(IMP) FROM RIGIVA").toDouble(), 500);
  // 500 plus 110 of VAT. The 1,220 of the first version must be gone, not added to.
  EXPECT_EQ(Value("SELECT AVEREFISC FROM SALDI WHERE KEYCONTO = 'F-00001'").toDouble(), 610);
  ExpectBalancesMatchJournal();

  ASSERT_TRUE(DeletePurchaseDocument(Company(), result.IDDOC));
  EXPECT_EQ(Value("SELECT VALSTR FROM FLAGVALUE WHERE FLAGNAME = 'LAST.IDDOC.IVA.SYS'").toString(), "DELETE");
  // The deletion leaves its DELETE mark in this row, which did not exist at the start and which
  // the snapshot lists.
  Exec("DELETE FROM FLAGVALUE WHERE FLAGNAME = 'LAST.IDDOC.IVA.SYS'");
  // The progressives keep the protocol given: only they differ from the start.
  Exec("DELETE FROM PROGSEZ");
  EXPECT_EQ(Snapshot().toStdString(), empty.toStdString());
}

TEST_F(PurchaseSave, AProtocolHeldByAnotherDocumentRefusesTheSave) {
  VatDocument first = Invoice(7);
  ASSERT_TRUE(SaveVatDocument(Company(), first, nullptr));
  const QString before = Snapshot();
  VatDocument second = Invoice(7, 300);
  // The sample gives the first document number 107. Using 555 here means that a 107 in the message
  // can only come from the document holding the protocol.
  second.NRDOC = "555";
  VatDocumentSaveResult result;
  const Outcome r = SaveVatDocument(Company(), second, &result);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("Nr. prot. 7")) << r.Message().toStdString();
  EXPECT_TRUE(r.Message().contains("107")) << r.Message().toStdString();  // the holder's document number
  // The refusal also brings the next free number, 8 after 7, ready for another attempt.
  EXPECT_EQ(result.proposedProtocol, 8);
  // If a refused save left an id behind, the retry below would be treated as a change of a
  // document that does not exist.
  EXPECT_EQ(second.IDDOC, 0);  // the operator's document is left as it was
  EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
  EXPECT_FALSE(Db().InTransaction());
  second.NRPROT = result.proposedProtocol;
  ASSERT_TRUE(SaveVatDocument(Company(), second, &result));
}

TEST_F(PurchaseSave, AFailingTableLeavesEveryTableAsItWas) {
  VatDocument saved = Invoice(1);
  ASSERT_TRUE(SaveVatDocument(Company(), saved, nullptr));
  // Each table in turn is made to refuse writes, so the save breaks off at a different point each
  // time, for a new document and for a change.
  for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI", "SALDICENTRO", "PROGSEZ", "FLAGVALUE"}) {
    for (const bool modify : {false, true}) {
      SCOPED_TRACE(std::string(table) + (modify ? " change" : " new"));
      const QString before = Snapshot();
      const QString t = QString::fromLatin1(table);
      // The three kinds of write are blocked together, so the test does not depend on which of
      // them the save uses for a table.
      for (const char* when : {"INSERT", "UPDATE", "DELETE"})
        Exec(QString("CREATE TRIGGER FAIL_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(t, QString::fromLatin1(when)));
      // Protocols 2 and 5 are free, as the saved document holds 1, so a refusal cannot be put down
      // to a taken protocol.
      VatDocument d = modify ? Invoice(5, 400) : Invoice(2, 300);
      if (modify) d.IDDOC = saved.IDDOC;
      // 0 for a new document, the stored id for a change; a failed save must hand back the same
      // value.
      const qint64 given = d.IDDOC;
      EXPECT_FALSE(SaveVatDocument(Company(), d, nullptr));
      EXPECT_EQ(d.IDDOC, given);
      EXPECT_FALSE(Db().InTransaction());
      // The triggers must go before the next round, which creates them for another table or under
      // the same names again.
      for (const char* when : {"INSERT", "UPDATE", "DELETE"})
        Exec(QString("DROP TRIGGER FAIL_%1_%2").arg(t, QString::fromLatin1(when)));
      EXPECT_EQ(Snapshot().toStdString(), before.toStdString());
    }
  }
}

// Each faulty case spoils one thing and leaves the earlier checks satisfied, so its message shows
// which check caught it. For instance VAT rows of 1000 and 200 miss the total of 1220, while the
// unbalanced case keeps the VAT rows right and alters a journal row.
TEST_F(PurchaseSave, ChecksRefuseWithTheirMessagesInOrder) {
  struct Case {
    const char* name;
    std::function<void(VatDocument&)> change;
    const char* message;
    // Index from 0 of the journal row at fault, or -1 when the fault belongs to no single row.
    int wrongRow;
  } cases[] = {
      {"sound document", [](VatDocument&) {}, "", -1},
      {"VAT rows short of the total", [](VatDocument& d) { d.vatLines[0].IVA = C(200); },
       "Quanto indicato nel castelletto iva non corrisponde al totale documento", -1},
      {"mistyped account", [](VatDocument& d) { d.entryLines[1].KEYCONTO = "60-01-09"; },
       "Errori presenti nei righi movimenti di generale", 1},
      {"unknown supplier key", [](VatDocument& d) { d.entryLines[0].KEYCONTO = "F-00077"; },
       "Errori presenti nei righi movimenti di generale", 0},
      {"row without amounts",
       [](VatDocument& d) { d.entryLines.push_back({"01-01-01", "", Currency(), Currency(), "", "", ""}); },
       "Errori presenti nei righi movimenti di generale", 3},
      {"unbalanced", [](VatDocument& d) { d.entryLines[2].DARE = C(200); }, "La scrittura non quadra", -1},
      {"one side empty",
       [](VatDocument& d) {
         // 10 and -10 both stand in debit, so the entry balances and passes that check, yet both
         // totals are zero, which is what the next one refuses.
         d.entryLines = {{"60-01-01", "", C(10), Currency(), "", "", ""},
                         {"18-01-01", "", C(-10), Currency(), "", "", ""}};
       },
       "Totale dare e/o totale avere pari a zero", -1},
      {"year of the registration", [](VatDocument& d) { d.ANNO = "2010"; }, "Anno registrazione errato", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VatDocument d = Invoice();
    c.change(d);
    // Starts at -2, a value no case expects, so a check that forgot to write the row would show
    // even when it should report -1.
    int row = -2;
    const Outcome r = ValidatePurchaseDocument(Company(), d, &row);
    EXPECT_EQ(r.Message(), QString::fromUtf8(c.message));
    EXPECT_EQ(static_cast<bool>(r), *c.message == 0);
    EXPECT_EQ(row, c.wrongRow);
  }
}

TEST_F(PurchaseSave, GuardsRefuseAPrintedOrClosedDocument) {
  VatDocument d = Invoice();
  ASSERT_TRUE(SaveVatDocument(Company(), d, nullptr));
  // The last argument is true for a deletion and false for a change. This first call shows that
  // the document passes before anything is altered.
  EXPECT_TRUE(CheckPurchaseGuards(Company(), d.IDDOC, true));
  Exec("UPDATE MOVIVA SET OKBOLL = -1");
  EXPECT_EQ(CheckPurchaseGuards(Company(), d.IDDOC, true).Message(), "Movimento gia' stampato sul bollato");
  // The printed mark is taken off again, so the refusal below can come from the saved fiscal data
  // alone.
  Exec("UPDATE MOVIVA SET OKBOLL = 0");
  Company().MutableParacon().OKSAVEFISC = true;
  EXPECT_EQ(CheckPurchaseGuards(Company(), d.IDDOC, false).Message(),
            "E' stato gia' effettuato il salvataggio dati fiscale");
}

// A leasing instalment, a maximum leasing fee and an asset increment follow
// the document: written with it, taken off when a change drops them, gone
// with its deletion.
TEST_F(PurchaseSave, LeasingAndIncrementRowsFollowTheDocument) {
  // The asset that the documents below name in CODLEASING.
  Exec("INSERT INTO CESPITINEW (COD, DES, DATACQ, TOTACQ) VALUES ('0001', 'FURGONE', '2010-01-10', 20000)");
  struct Case {
    const char* name;
    void (*set)(PurchaseLinkFlags&);
    const char* table;
    const char* row;  // what the row holds
  };
  const Case cases[] = {
      {"instalment", [](PurchaseLinkFlags& f) { f.OKRATALEASING = true; }, "CESPITILEASING",
       "SELECT COD || '/' || TOTIMP || '/' || TOTIVADET || '/' || OKMAXCANONE FROM CESPITILEASING"},
      {"maximum fee", [](PurchaseLinkFlags& f) { f.OKMAXCAN = true; }, "CESPITILEASING",
       "SELECT COD || '/' || TOTIMP || '/' || TOTIVADET || '/' || OKMAXCANONE FROM CESPITILEASING"},
      {"increment", [](PurchaseLinkFlags& f) { f.OKINCRCESP = true; }, "MOVCESPNEW",
       "SELECT COD || '/' || INC || '/' || DES FROM MOVCESPNEW"},
  };
  // In the order of the cases. The first two share a table and differ in OKMAXCANONE alone, 0 for
  // an instalment and -1 for a maximum fee. Amounts read 1000.0 because SQLite writes real numbers
  // with a decimal part.
  const char* expected[] = {"0001/1000.0/220.0/0", "0001/1000.0/220.0/-1", "0001/1000.0/INCREMENTO"};
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    VatDocument d = Invoice(int(k) + 1);
    d.CODLEASING = "0001";
    c.set(d.flags);
    ASSERT_TRUE(SaveVatDocument(Company(), d, nullptr)) << c.name;
    EXPECT_EQ(Value(c.row).toString().toStdString(), expected[k]) << c.name;
    // A change that no longer calls for it takes it off.
    d.flags = PurchaseLinkFlags();
    // CODLEASING is still filled in; with the flags cleared the row must go all the same, so the
    // flags decide and not the code.
    ASSERT_TRUE(SaveVatDocument(Company(), d, nullptr)) << c.name;
    EXPECT_EQ(Count(c.table), 0) << c.name;
    // Saved again with it, the deletion takes it with the document.
    c.set(d.flags);
    ASSERT_TRUE(SaveVatDocument(Company(), d, nullptr)) << c.name;
    // Exactly one row also shows that the earlier saves left no second copy behind.
    EXPECT_EQ(Count(c.table), 1) << c.name;
    ASSERT_TRUE(DeletePurchaseDocument(Company(), d.IDDOC)) << c.name;
    EXPECT_EQ(Count(c.table), 0) << c.name;
  }
}

TEST_F(PurchaseSave, AFailingLeasingRowLeavesNothing) {
  // Lets the other tables accept their rows and stops the save at the leasing row.
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON CESPITILEASING BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
  VatDocument d = Invoice();
  d.CODLEASING = "0001";
  d.flags.OKRATALEASING = true;
  const Outcome r = SaveVatDocument(Company(), d, nullptr);
  EXPECT_TRUE(r.Message().startsWith("Errore durante la memorizzazione della rata leasing")) << r.Message().toStdString();
  // This document is the first of the test, so any row in these tables would be left over from the
  // failed save.
  for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI", "PROGSEZ"}) EXPECT_EQ(Count(table), 0) << table;
  EXPECT_EQ(d.IDDOC, 0);
}

TEST_F(PurchaseSave, GuardsRefuseADocumentWhoseOpenItemOrAssetsHaveMoved) {
  VatDocument d = Invoice();
  ASSERT_TRUE(SaveVatDocument(Company(), d, nullptr));
  const qint64 id = d.IDDOC;
  // The sample invoice carries no open item, so one is written by hand with its instalment and an
  // asset, tied to the document by its id. Nothing is paid, printed or depreciated yet, which is
  // the state the guards accept.
  Exec("INSERT INTO NEWPART (IDDOC, KEYCONTO, TOTPART, TOTPAGAMENTI) VALUES (?, 'F-00001', 1220, 0)", {id});
  Exec("INSERT INTO NEWSCAD (IDDOC, NRRATA, TOTRATA, OKSTP) VALUES (?, 1, 1220, 0)", {id});
  Exec("INSERT INTO CESPITINEW (COD, DES, IDDOC) VALUES ('0001', 'FURGONE', ?)", {id});
  struct Case {
    const char* name;
    // change brings about one reason to refuse and undo takes back exactly that, so the cases can
    // run in sequence on the same document.
    const char* change;
    const char* undo;
    const char* modifying;
    const char* deleting;
  };
  const Case cases[] = {
      {"paid", "UPDATE NEWPART SET TOTPAGAMENTI = 100", "UPDATE NEWPART SET TOTPAGAMENTI = 0",
       "Non è possibile modificare il documento poiché le scadenze risultano pagate o movimentate",
       "Non è possibile eliminare il documento poiché le scadenze risultano pagate o movimentate"},
      {"instalment printed", "UPDATE NEWSCAD SET OKSTP = -1", "UPDATE NEWSCAD SET OKSTP = 0",
       "Non è possibile modificare il documento poiché le scadenze risultano pagate o movimentate",
       "Non è possibile eliminare il documento poiché le scadenze risultano pagate o movimentate"},
      {"asset depreciated", "INSERT INTO MOVCESPNEW (COD, ANNO, NRIG) VALUES ('0001', '2011', 1)",
       "DELETE FROM MOVCESPNEW",
       "Non è possibile modificare il documento poiché i cespiti risultano movimentati",
       "Non è possibile eliminare il documento poiché i cespiti risultano movimentati"},
      // A check that cannot read refuses too.
      {"open items unreadable", "ALTER TABLE NEWSCAD RENAME TO NEWSCAD_", "ALTER TABLE NEWSCAD_ RENAME TO NEWSCAD",
       "Non è possibile modificare il documento poiché le scadenze risultano pagate o movimentate",
       "Non è possibile eliminare il documento poiché le scadenze risultano pagate o movimentate"},
  };
  // The guards look at open items only while this is false; left true, the paid and printed cases
  // would pass.
  Company().MutableParacon().openItemsOff = false;
  EXPECT_TRUE(CheckPurchaseGuards(Company(), id, false).Ok());
  for (const Case& c : cases) {
    Exec(c.change);
    EXPECT_EQ(CheckPurchaseGuards(Company(), id, false).Message(), c.modifying) << c.name;
    EXPECT_EQ(CheckPurchaseGuards(Company(), id, true).Message(), c.deleting) << c.name;
    Exec(c.undo);
    // Passing again after the undo shows that the refusal came from this change, and gives the
    // next case a fresh start.
    EXPECT_TRUE(CheckPurchaseGuards(Company(), id, true).Ok()) << c.name;
  }
  // A company without open items does not look at them.
  Exec("UPDATE NEWPART SET TOTPAGAMENTI = 100");
  // The payment of 100 set just above is what the first case was refused for; switching open items
  // off makes the same data acceptable.
  Company().MutableParacon().openItemsOff = true;
  EXPECT_TRUE(CheckPurchaseGuards(Company(), id, true).Ok());
}

}  // namespace
}  // namespace crv::test
