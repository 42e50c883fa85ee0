// A credit note whose causal reverses open items carries the reversal flag
// (OKSTORNI) and settles instalments through its reversal. The purchase and
// sales windows cannot save it without the reversal (their form validation
// opens the reversal dialog: purchase_due_dates_test); the writer they share
// with the installer and the automatic postings refuses it too, and a note
// left without its reversal by an older save is still deleted whole.
#include "../settlement_station_process.h"
#include "entry/engine/reversals.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/document_removal.h"
#include "common/dates.h"
#include "ledger/engine/open_items.h"
#include "sales_fixture.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

class CreditNoteReversalTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    Exec("UPDATE PARACON SET OKPARTITE = -1");
    Company().MutableParacon().openItemsOff = false;
    // A credit note of the sales register that reverses open items.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, MODAGGPART, KEYCONTO1) VALUES "
         "('NV', 'NOTA CREDITO', 'Nota credito', '2', 2, 1, 0, 100, 100, 1, 0, 0, 2, '70-01-01')");
  }

  // A credit note of 244.00 to customer 00001, number nr, its journal the
  // invoice's turned round.
  static VatDocument CreditNote(int nr) {
    VatDocument d = Sale(nr, 200);
    d.CODCAU = "NV";
    d.DESIVA = "Nota credito";
    for (TEntryLine& l : d.entryLines) std::swap(l.DARE, l.AVERE);
    d.flags.OKSTORNI = true;
    return d;
  }

  // An issued invoice of 1,220.00, number nr, due whole on 30 April 2011.
  static VatDocument InvoiceDueOnce(int nr) {
    VatDocument invoice = Sale(nr, 1000);
    invoice.flags.OKRATE = true;
    TRecNewPart item;
    item.OKMOVIVA = true;
    item.KEYCONTO = "C-00001";
    item.TIPOPART = OpenItemKind(item.KEYCONTO);
    item.NRDOC = invoice.NRDOC;
    item.DATDOC = invoice.DATDOC;
    item.TOTFATT = item.TOTPART = C(1220);
    item.NRRATE = 1;
    TInstalment due;
    due.NRRATA = 1;
    due.DATSCAD = QDate(2011, 4, 30);
    due.TOTRATA = due.SALDORATA = C(1220);
    invoice.sides.openItem = VatDocumentSides::OpenItem{item, {due}};
    return invoice;
  }

  QStringList Books() {
    QStringList all;
    for (const char* t : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "NEWPAG", "NEWPAGRIG", "NEWSCAD"})
      all << QString(t) << QString::number(Count(t));
    return all;
  }
};

TEST_F(CreditNoteReversalTest, ANoteWithTheReversalFlagAndNoReversalIsNotSaved) {
  const QStringList before = Books();
  VatDocument note = CreditNote(5);
  const Outcome r = SaveVatDocument(Company(), note);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.Message(), "Verificare e confermare dettagli scadenze da stornare");
  EXPECT_EQ(note.IDDOC, 0);
  EXPECT_EQ(Books(), before);
}

TEST_F(CreditNoteReversalTest, ANoteWithItsReversalIsSavedAndDeletedWithIt) {
  VatDocument invoice = InvoiceDueOnce(4);
  ASSERT_TRUE(SaveVatDocument(Company(), invoice));

  VatDocument note = CreditNote(5);
  VatDocumentSides::Reversal reversal;
  reversal.document = ReversalDocument{"C-00001", note.DATREG, "5", "5", "", "", "00001", "A", note.DATDOC, C(244)};
  SettledInstalment row;
  row.IDDOC = invoice.IDDOC;
  row.NRRATA = 1;
  ASSERT_TRUE(ReadSettledInstalment(Company(), row));
  row.amount = C(244);
  reversal.rows = {row};
  note.sides.reversal = reversal;
  const Outcome saved = SaveVatDocument(Company(), note);
  ASSERT_TRUE(saved) << saved.Message().toStdString();
  EXPECT_EQ(Value("SELECT printf('%.2f', SALDORATA) FROM NEWSCAD WHERE IDDOC = ?", {invoice.IDDOC}).toString(),
            "976.00");

  const Outcome deleted = DeleteEntryDocument(Company(), "2", note.IDDOC);
  ASSERT_TRUE(deleted) << deleted.Message().toStdString();
  EXPECT_EQ(Count("NEWPAG"), 0);
  EXPECT_EQ(Value("SELECT printf('%.2f', SALDORATA) FROM NEWSCAD WHERE IDDOC = ?", {invoice.IDDOC}).toString(),
            "1220.00");
}

// The operator of a credit note picks the invoice's instalment to reverse;
// before he saves, another workstation groups it into another instalment,
// prints it on a bill or changes what the reversal does not rest on. The
// note is saved over the instalment as he saw it, or refused whole.
TEST_F(CreditNoteReversalTest, ANoteReversesTheInstalmentAsItsOperatorSawItOrNothing) {
  struct Case {
    const char* name;
    const char* change;  // the other station's, on the invoice's instalment
    bool refused;
  };
  const Case cases[] = {
      {"grouped, its residual unchanged", "UPDATE NEWSCAD SET OKRAG = -1 WHERE IDDOC = %1", true},
      {"printed on a bill", "UPDATE NEWSCAD SET OKSTP = -1 WHERE IDDOC = %1", true},
      {"its bank named", "UPDATE NEWSCAD SET BANCA = '0306' WHERE IDDOC = %1", false},
  };
  int nr = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VatDocument invoice = InvoiceDueOnce(++nr);
    ASSERT_TRUE(SaveVatDocument(Company(), invoice));
    SettlementStation other;
    ASSERT_TRUE(other.Start(company_.DatabasePath(), {"sql", QString(c.change).arg(invoice.IDDOC)}))
        << other.Failure().toStdString();

    VatDocument note = CreditNote(++nr);
    VatDocumentSides::Reversal reversal;
    reversal.document = ReversalDocument{"C-00001", note.DATREG, "5", note.NRDOC, "", "", "00001", "A", note.DATDOC,
                                         C(244)};
    SettledInstalment row;
    row.IDDOC = invoice.IDDOC;
    row.NRRATA = 1;
    ASSERT_TRUE(ReadSettledInstalment(Company(), row));
    ASSERT_EQ(ReversalPickRefusal({}, C(244), row), "");
    row.amount = C(244);
    reversal.rows = {row};
    note.sides.reversal = reversal;

    ASSERT_EQ(other.Release().toStdString(), "done") << other.Failure().toStdString();
    const QStringList before = Books();
    const Outcome saved = SaveVatDocument(Company(), note);
    const QString residual =
        Value("SELECT printf('%.2f', SALDORATA) FROM NEWSCAD WHERE IDDOC = ?", {invoice.IDDOC}).toString();
    if (c.refused) {
      EXPECT_EQ(saved.kind(), FailureKind::Changed) << saved.Message().toStdString();
      EXPECT_TRUE(saved.Message().endsWith(QString("Un altro posto di lavoro ha modificato la rata 1 della fattura %1 "
                                                   "del %2: ricaricare i dati e ripetere l'operazione")
                                               .arg(invoice.NRDOC, DateToDMYText(invoice.DATDOC))))
          << saved.Message().toStdString();
      EXPECT_EQ(Books(), before) << "nothing of the note written";
      EXPECT_EQ(residual, "1220.00");
    } else {
      ASSERT_TRUE(saved) << saved.Message().toStdString();
      EXPECT_EQ(residual, "976.00");
    }
  }
}

// A note an older save left with the flag and no reversal: the window's
// deletion and the automatic deletion remove it whole, whatever the missing
// reversal.
TEST_F(CreditNoteReversalTest, ANoteLeftWithoutItsReversalIsDeletedWhole) {
  for (const bool byWindow : {true, false}) {
    SCOPED_TRACE(byWindow ? "entry window" : "automatic deletion");
    const QStringList before = Books();
    VatDocument note = CreditNote(byWindow ? 6 : 7);
    note.flags.OKSTORNI = false;
    ASSERT_TRUE(SaveVatDocument(Company(), note));
    Exec("UPDATE MOVIVA SET OKSTORNI = -1 WHERE IDDOC = ?", {note.IDDOC});
    const Outcome deleted =
        byWindow ? DeleteEntryDocument(Company(), "2", note.IDDOC) : test::RemovedVatDocument(Company(), note.IDDOC);
    ASSERT_TRUE(deleted) << deleted.Message().toStdString();
    EXPECT_EQ(Books(), before);
  }
}

}  // namespace
}  // namespace crv::test
