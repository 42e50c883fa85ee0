// Issued invoices and takings through the entry documents' save.
#include <QStringList>

#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/purchase_save.h"
#include "sales_fixture.h"
#include "support/balanced_books.h"

namespace crv::test {
namespace {

class SalesSave : public SalesTest {
 protected:
  // Compares the stored account balances with the journal from the start of 2011. Joining the
  // differences into one string makes a failure print all of them, and an empty string means they
  // agree.
  void ExpectBooksAgree() {
    EXPECT_EQ(CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).join("\n").toStdString(), "");
  }
  // Takes the document by value, so the id assigned by the save reaches the caller only through
  // the return value. To save the same document again, the caller must store that id in its own
  // copy first, or the save is treated as a new document. A refused save marks the test as failed
  // but does not stop it.
  qint64 Save(VatDocument d, VatDocumentSaveResult* result = nullptr) {
    VatDocumentSaveResult local;
    const Outcome r = SaveVatDocument(Company(), d, result ? result : &local);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return d.IDDOC;
  }
  // Gives the last number and last registration date of section A for 2011 as one string, such as
  // "7 2011-03-10".
  QString Progsez(const QString& reg) {
    return Value("SELECT NRPROT || ' ' || DATULTREG FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = ? AND "
                 "SEZ = 'A' AND ANNO = '2011'",
                 {reg})
        .toString();
  }
};

TEST_F(SalesSave, EachRegisterWritesItsOwnRowsAndDeletingTakesThemBack) {
  struct Case {
    const char* name;
    VatDocument document;
    // Takings() leaves section, document date and year blank. The saved header must have them
    // filled in: section A, the registration date and 2011.
    const char* header;       // TIPOREG NRSEZ NRPROT DATDOC ANNO
    const char* description;  // GIOCON
    const char* progsez;
  };
  const Case cases[] = {
      {"sale", Sale(7), "2 A 7 2011-03-10 2011", "Em Fatt. vendita 7 del 10/03/2011", "7 2011-03-10"},
      {"takings", Takings(), "3 A 0 2011-03-12 2011", "Corrispettivi", "0 2011-03-12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 id = Save(c.document);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Value("SELECT TIPOREG || ' ' || NRSEZ || ' ' || NRPROT || ' ' || DATDOC || ' ' || ANNO FROM MOVIVA "
                    "WHERE IDDOC = ?",
                    {id})
                  .toString(),
              c.header);
    // Also checks that there is a single VAT row, since a second one would make the list read
    // "2,2".
    EXPECT_EQ(Value("SELECT group_concat(TIPOREG) FROM RIGIVA WHERE IDDOC = ?", {id}).toString(),
              c.document.TIPOREG);
    EXPECT_EQ(Value("SELECT DESMOV FROM GIOCON WHERE IDDOC = ?", {id}).toString().toStdString(), c.description);
    EXPECT_EQ(Progsez(c.document.TIPOREG), c.progsez);
    ExpectBooksAgree();
    ASSERT_TRUE(DeleteEntryDocument(Company(), c.document.TIPOREG, id));
    EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA WHERE IDDOC = ?", {id}).toInt(), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM MOVCON WHERE IDDOC = ?", {id}).toInt(), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM RIGIVA WHERE IDDOC = ?", {id}).toInt(), 0);
    // Deleting must take the amounts back out of the balances as well as remove the rows, or the
    // two would differ here.
    ExpectBooksAgree();
  }
}

TEST_F(SalesSave, TheSectionFollowsTheIssuedNumbersAndNeverGoesBack) {
  Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG) VALUES "
       "('00001', '2', 'A', '2011', 120, '2011-03-01')");
  EXPECT_EQ(ProposeProtocolNumber(Company(), "00001", "2", "A", "2011"), 121);
  Save(Sale(121));
  EXPECT_EQ(Progsez("2"), "121 2011-03-10");
  // Both the number (95 after 121) and the date (20 February after 10 March) lie behind the
  // section, and neither may pull it back.
  VatDocument correction = Sale(95);
  correction.DATREG = correction.DATDOC = QDate(2011, 2, 20);
  Save(correction);
  EXPECT_EQ(Progsez("2"), "121 2011-03-10");
  // Takings move only the date, forward.
  Save(Takings(QDate(2011, 3, 20)));
  // An earlier day saved after a later one leaves the date at the 20th, and the number stays 0
  // throughout.
  Save(Takings(QDate(2011, 3, 15)));
  EXPECT_EQ(Progsez("3"), "0 2011-03-20");
}

TEST_F(SalesSave, ANumberAlreadyIssuedRefusesTheSaveAndProposesTheNextOne) {
  Save(Sale(5));
  Save(Sale(6));
  VatDocument again = Sale(5);
  // The customer is changed in the header, the account and the first entry line, so the clash can
  // come only from the number. The message names customer 00001, who holds the number already.
  again.CODCLI = "00002";
  again.CODANA = "C-00002";
  again.entryLines[0].KEYCONTO = "C-00002";
  VatDocumentSaveResult result;
  const Outcome r = SaveVatDocument(Company(), again, &result);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.Message().startsWith("Nr. doc. 5 già assegnato alla fattura del 10/03/2011 (cliente 00001"))
      << r.Message().toStdString();
  // Numbers 5 and 6 are taken, so 7 is the next one. The refused document keeps id 0 and adds no
  // header row.
  EXPECT_EQ(result.proposedProtocol, 7);
  EXPECT_EQ(again.IDDOC, 0);
  EXPECT_EQ(Count("MOVIVA"), 2);
  // A purchase with the same protocol in the same section is another register.
  Save(Invoice(5));
  ExpectBooksAgree();
}

TEST_F(SalesSave, AnInvoiceForTheCustomerListsOnlyHasNoJournalEntry) {
  VatDocument d = Sale(3);
  // Keeping the id makes the second save an update of the same invoice, which must then remove the
  // journal entry written by the first.
  d.IDDOC = Save(d);
  ASSERT_EQ(Value("SELECT count(*) FROM GIOCON WHERE IDDOC = ?", {d.IDDOC}).toInt(), 1);
  d.CODCAU = "SA";
  d.entryLines.clear();
  // The "SA" causal has SOLOALL set, so an invoice with no entry lines passes validation.
  ASSERT_TRUE(ValidateEntryDocument(Company(), d));
  Save(d);
  EXPECT_EQ(Value("SELECT count(*) FROM GIOCON WHERE IDDOC = ?", {d.IDDOC}).toInt(), 0);
  EXPECT_EQ(Value("SELECT count(*) FROM MOVCON WHERE IDDOC = ?", {d.IDDOC}).toInt(), 0);
  EXPECT_EQ(Value("SELECT SOLOALL || ' ' || OKGIOCON FROM MOVIVA WHERE IDDOC = ?", {d.IDDOC}).toString(), "-1 0");
  EXPECT_EQ(Value("SELECT SOLOALL FROM RIGIVA WHERE IDDOC = ?", {d.IDDOC}).toInt(), -1);
  ExpectBooksAgree();
}

// An invoice issued in February and registered in March belongs to the
// VAT period of its date, unless the activity is of the type that counts
// by registration.
TEST_F(SalesSave, TheActivityDecidesTheVatPeriodOfAnInvoiceRegisteredLater) {
  // All are registered on 10 March 2011. An invoice issued on 25 February falls in "2011 02" for
  // activity type 1 and in "2011 03" for type 2. Type 0 keeps the date of issue even across the
  // year end, giving "2010 12".
  struct Case {
    int activityType;
    QDate issued;
    const char* period;  // RIGIVA ANNO MESE
  } cases[] = {
      {1, QDate(2011, 2, 25), "2011 02"},
      {2, QDate(2011, 2, 25), "2011 03"},
      {1, QDate(2011, 3, 10), "2011 03"},
      {2, QDate(2010, 12, 30), "2011 03"},
      {0, QDate(2010, 12, 30), "2010 12"},
  };
  int nr = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.activityType << " " << c.issued.toString(Qt::ISODate).toStdString());
    Exec("UPDATE CODATT SET TIPOATT = ? WHERE COD = '00001'", {c.activityType});
    // Each case needs a fresh number, because the invoices stay in the same section and a repeated
    // one would be refused.
    VatDocument d = Sale(++nr);
    d.DATDOC = c.issued;
    const qint64 id = Save(d);
    EXPECT_EQ(Value("SELECT group_concat(ANNO || ' ' || MESE) FROM RIGIVA WHERE IDDOC = ?", {id}).toString(),
              c.period);
  }
}

TEST_F(SalesSave, ChecksDifferByRegister) {
  // Both helpers work on a copy, so each case starts from a complete document and differs only in
  // what is taken away.
  auto without = [](VatDocument d) {
    d.entryLines.clear();
    return d;
  };
  // A sale of zero needs no entry lines, whereas takings of zero are still refused for lacking
  // them.
  auto zero = [](VatDocument d) {
    d.TOTFATT = Currency();
    d.vatLines.clear();
    d.entryLines.clear();
    return d;
  };
  VatDocument soloall = without(Sale());
  soloall.CODCAU = "SA";
  VatDocument wrongYear = Sale();
  wrongYear.ANNO = "2010";
  VatDocument takingsShort = Takings();
  // Only the total changes; the VAT rows still add up to 1,220.00 and no longer match it.
  takingsShort.TOTFATT = Currency::FromUnits(1000);
  struct Case {
    const char* name;
    VatDocument document;
    const char* message;
  };
  const Case cases[] = {
      {"sale", Sale(), ""},
      {"sale without entry", without(Sale()), "Totale dare e/o totale avere pari a zero"},
      {"sale of total zero", zero(Sale()), ""},
      {"customer lists only", soloall, ""},
      {"sale of another year", wrongYear, "Anno registrazione errato"},
      {"takings", Takings(), ""},
      {"takings of total zero", zero(Takings()), "Totale dare e/o totale avere pari a zero"},
      {"takings off their VAT rows", takingsShort,
       "Quanto indicato nel castelletto iva non corrisponde al totale documento"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValidateEntryDocument(Company(), c.document).Message(), c.message);
  }
}

TEST_F(SalesSave, GuardsKeepToTheirRegister) {
  const qint64 sale = Save(Sale());
  const Outcome other = CheckEntryDocumentGuards(Company(), "3", sale, false);
  EXPECT_FALSE(other);
  // Asking for a sale under the takings register is refused with no message, so callers must test
  // the outcome and not the text.
  EXPECT_EQ(other.Message(), "");
  EXPECT_TRUE(CheckEntryDocumentGuards(Company(), "2", sale, false));
  Exec("UPDATE MOVIVA SET OKBOLL = -1 WHERE IDDOC = ?", {sale});
  // The same sale passed the guards just above; OKBOLL set to -1 is what blocks it now.
  EXPECT_EQ(CheckEntryDocumentGuards(Company(), "2", sale, true).Message(), "Movimento gia' stampato sul bollato");
}

TEST_F(SalesSave, ASaleAfterASanMarinoPurchaseIsRecordedInTheSalesRegister) {
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('F-00002', 'TITANO SRL', 5, '40-01-01')");
  Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00002', 'TITANO SRL', 'SM', 'F-00002', 0)");
  VatDocument purchase = Invoice(1);
  purchase.CODFOR = "00002";
  purchase.CODANA = "F-00002";
  purchase.entryLines[0].KEYCONTO = "F-00002";
  const qint64 bought = Save(purchase);
  // A supplier from SM moves the purchase's VAT row out of register 1. The sale saved next must
  // still land in register 2, so nothing of that choice may carry over between saves.
  EXPECT_NE(Value("SELECT TIPOREG FROM RIGIVA WHERE IDDOC = ?", {bought}).toString(), "1");
  const qint64 sold = Save(Sale(1));
  EXPECT_EQ(Value("SELECT TIPOREG FROM RIGIVA WHERE IDDOC = ?", {sold}).toString(), "2");
}

TEST_F(SalesSave, AnIssuedInvoiceIsFoundAgainWhateverItsRegister) {
  Save(Sale(9));
  std::optional<QString> warning;
  PurchaseDocumentKey key{0, "C-00001", QDate(2011, 3, 10), "9", "", "2"};
  // A duplicate does not fail the check: the outcome is still true and the finding comes back
  // through the warning.
  ASSERT_TRUE(CheckDuplicateDocument(Company(), key, &warning));
  // Stops the test when there is no warning, since the next line dereferences the optional.
  ASSERT_TRUE(warning);
  EXPECT_EQ(*warning, "Documento già registrato:\rdata registrazione: 10/03/2011\rtot.doc.: 1.220,00");
}

}  // namespace
}  // namespace crv::test
