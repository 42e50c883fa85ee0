// The Intrastat dialog of a sale: proposals of a new document, the rows it
// writes and reads back, the values it remembers, and a stale services
// invoice asking to be confirmed again.
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "books/company_values.h"
#include "common/folders.h"
#include "common/program_identity.h"
#include "framework/dataset_model.h"
#include "framework/grids/mdb_grid.h"
#include "data/nested_transaction.h"
#include "entry/windows/intrastat_dialog.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "vat_side_records.h"

namespace crv {
namespace {

using testing::Press;
using testing::Settle;

// Takes the Intrastat dialog through its whole round: a sale is handed over, the dialog proposes
// values, the operator's part is played from a timer, and the confirmed data is written to
// INTRAVEN and read back. Execute returns only when the dialog closes, so the keys are queued
// before it is called. Confirming stores nothing by itself; the rows appear when the test saves
// them under a document id. Some tests then open a second dialog object to see what was remembered
// outside the first, such as the nature or the services page.
class IntrastatDialog : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    // The customer's state DE is where the proposed destination comes from.
    Exec("INSERT INTO CLIENTI (COD, DES, STATO) VALUES ('00001', 'MULLER GMBH', 'DE')");
    // CompanyProvince is shared by the whole program, so it is kept here and put back in TearDown.
    // MI becomes the proposed origin.
    savedProvince_ = CompanyProvince;
    CompanyProvince = "MI";
  }
  void TearDown() override {
    CompanyProvince = savedProvince_;
    LedgerWindowTest::TearDown();
  }
  static SideDialogDocument Sale(const QString& nr = "15") {
    SideDialogDocument d;
    d.TIPOREG = "2";
    d.CODCLIFOR = "00001";
    d.NRDOC = nr;
    d.SERIE = "B";
    // The two dates differ on purpose: a check on a stored date can tell which of them was used.
    d.DATREG = QDate(2011, 6, 10);
    d.DATDOC = QDate(2011, 6, 9);
    d.TOTIMP = Currency::FromUnits(2500);
    return d;
  }
  // Shows the dialog for a new sale; during the showing, change runs, then
  // OK (F2) confirms.
  bool ConfirmNew(TWinDlgIntra& dialog, const SideDialogDocument& d, const std::function<void()>& change) {
    // Clearing comes first so that a dialog used for an earlier sale brings nothing of it into the
    // new one.
    dialog.ClearDocument();
    dialog.SetDocument(d);
    // The callback holds references to this method's arguments. They stay valid because Execute
    // does not return until F2, pressed inside the callback, has closed the dialog.
    QTimer::singleShot(0, &dialog, [&] {
      Settle();
      change();
      Press(&dialog, Qt::Key_F2);
    });
    return dialog.Execute(true, sfNEW);
  }
  void Save(TWinDlgIntra& dialog, qint64 iddoc) {
    NestedTransaction tx(Db());
    // Only the OKINTRA flag is set, so the Intrastat side alone is written. The register type must
    // match the one the dialog was built with.
    ASSERT_TRUE(testing::WriteHandedSides(dialog, iddoc, "2", testing::OnlyFlag(&PurchaseLinkFlags::OKINTRA)));
    ASSERT_TRUE(tx.Commit());
  }
  // The named columns of the document's INTRAVEN rows, "|" between
  // columns and ";" between rows.
  QString Rows(qint64 iddoc, const QStringList& columns) {
    QStringList parts;
    // In SQLite, joining text with a NULL gives NULL, and group_concat skips NULLs, so one empty
    // column would make the whole row vanish. With ifnull, the values 1, NULL and DE give 1||DE.
    for (const QString& c : columns) parts << QString("ifnull(%1, '')").arg(c);
    return Value(QString("SELECT group_concat(%1, ';') FROM (SELECT * FROM INTRAVEN WHERE IDDOC = ? ORDER BY IDRIG)")
                     .arg(parts.join(" || '|' || ")),
                 {iddoc})
        .toString();
  }
  QString savedProvince_;
};

TEST_F(IntrastatDialog, NewSaleIsProposedFromTheDocumentAndTheLastOne) {
  TWinDlgIntra dialog("2");
  // Starts at a value the dialog is not expected to show, so the 0 checked later proves that the
  // callback ran.
  int shownNature = -1;
  ASSERT_TRUE(ConfirmNew(dialog, Sale(), [&] {
    EXPECT_EQ(dialog.windowTitle(), " Operazioni intracomunitarie: Cessioni");
    EXPECT_EQ(dialog.TabControl->currentIndex(), 0) << "goods page";
    EXPECT_EQ(dialog.DEST->Value(), "DE");
    EXPECT_EQ(dialog.ORIG->Value(), "MI");
    EXPECT_EQ(dialog.MOVINTRA_MEM.RecordCount(), 1);
    EXPECT_EQ(dialog.MOVINTRA_MEM.FieldByName("TOT")->AsFloat(), 2500.0);
    shownNature = dialog.NAT->Value();
    dialog.NAT->SetValue(1);
    dialog.TRASPORTO->SetValue(3);
  }));
  EXPECT_EQ(shownNature, 0) << "nothing remembered yet";
  EXPECT_TRUE(dialog.ConfirmedFor(Sale()));
  Save(dialog, 40);
  // The column names are pasted into the SQL as text, so an expression works as well. Here printf
  // fixes the total at two decimals, making the comparison independent of how the number is
  // stored.
  EXPECT_EQ(Rows(40, {"IDRIG", "CODCLI", "NAT", "TRASP", "COD", "DEST", "ORIG", "OKSERVIZI", "printf('%.2f', TOT)"}),
            "1|00001|1|3||DE|MI||2500.00");
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = '2011' AND FLAGNAME = 'INTRA.TRASF.06'").toInt(), -1);

  // The next new sale proposes the nature just used; a sale saved without
  // one leaves it remembered.
  TWinDlgIntra next("2");
  // This dialog object never saw the first sale, so a proposed nature of 1 has to come from what
  // was remembered outside it.
  ASSERT_TRUE(ConfirmNew(next, Sale("16"), [&] {
    shownNature = next.NAT->Value();
    next.NAT->SetValue(0);
  }));
  EXPECT_EQ(shownNature, 1);
  Save(next, 41);
  // Counted first because Rows gives an empty text both for a row without a nature and for no row
  // at all.
  EXPECT_EQ(Count("INTRAVEN", "IDDOC = 41"), 1);
  EXPECT_EQ(Rows(41, {"NAT"}), "");
  ASSERT_TRUE(ConfirmNew(next, Sale("17"), [&] { shownNature = next.NAT->Value(); }));
  EXPECT_EQ(shownNature, 1);

  // Read back, the stored rows give the dialog's values again.
  TWinDlgIntra read("2");
  ASSERT_TRUE(read.LoadForDocument(40));
  EXPECT_EQ(read.NAT->Value(), 1);
  EXPECT_EQ(read.TRASPORTO->Value(), 3);
  EXPECT_EQ(read.DEST->Value(), "DE");
  EXPECT_EQ(read.MOVINTRA_MEM.RecordCount(), 1);
  {
    NestedTransaction tx(Db());
    ASSERT_TRUE(testing::RemoveSides(40, "2", testing::OnlyFlag(&PurchaseLinkFlags::OKINTRA)));
    ASSERT_TRUE(tx.Commit());
  }
  EXPECT_EQ(Count("INTRAVEN", "IDDOC = 40"), 0);
}

TEST_F(IntrastatDialog, ServicesInvoiceEncodingsAndAStaleNumber) {
  TWinDlgIntra dialog("2");
  ASSERT_TRUE(ConfirmNew(dialog, Sale(), [&] {
    dialog.OKSERVIZI->SetValue(true);
    Settle();
    // The number 15 and the series B of the document are joined into one invoice number.
    EXPECT_EQ(dialog.NRFATT->Value(), "15B");
    EXPECT_EQ(dialog.DEST->Value(), "") << "goods data cleared";
    dialog.MODEROG->SetValue(2);
    dialog.MODINC->SetValue(1);
    dialog.PP->SetValue("DE");
  }));
  Save(dialog, 50);
  // The choices are stored as letters: MODEROG 2 as R in ME, MODINC 1 as A in MI, which here is a
  // column and not the province. DATFATT is the document date, 9 June, and not the registration
  // date, 10 June.
  EXPECT_EQ(Rows(50, {"OKSERVIZI", "NRFATT", "date(DATFATT)", "ME", "MI", "PP", "NAT", "DEST"}),
            "X|15B|2011-06-09|R|A|DE||");

  // Changing the document number after confirming asks for the dialog again.
  EXPECT_TRUE(dialog.ConfirmedFor(Sale()));
  // Only the number differs from the confirmed sale, which is enough to make the confirmation
  // stale.
  EXPECT_FALSE(dialog.ConfirmedFor(Sale("16")));
  EXPECT_EQ(dialog.RevalidateMessage(), "Verificare e confermare dettagli IntraStat");

  // The next new sale to that customer opens on the services page.
  TWinDlgIntra next("2");
  int page = -1;
  ASSERT_TRUE(ConfirmNew(next, Sale("16"), [&] {
    page = next.TabControl->currentIndex();
    EXPECT_EQ(next.MODEROG->Value(), 2);
    // The way of supply is carried over from the last services sale, but the invoice number is
    // built from the new document: 16B, not 15B.
    EXPECT_EQ(next.NRFATT->Value(), "16B");
  }));
  EXPECT_EQ(page, 1);
}

TEST_F(IntrastatDialog, CancelGivesTheLinesBack) {
  TWinDlgIntra dialog("2");
  // A first confirmation leaves one line in the dialog, the state that the cancel below must
  // restore.
  ASSERT_TRUE(ConfirmNew(dialog, Sale(), [] {}));
  QTimer::singleShot(0, &dialog, [&] {
    Settle();
    dialog.MOVINTRA_MEM.Append();
    dialog.MOVINTRA_MEM.FieldByName("TOT")->SetAsFloat(10);
    // The extra line is posted before Esc, so the cancel has to take back a completed row and not
    // just an edit in progress.
    dialog.MOVINTRA_MEM.Post();
    Press(&dialog, Qt::Key_Escape);
  });
  // ClearDocument is not called this time: the confirmed line has to be there when the dialog
  // opens for a change.
  dialog.SetDocument(Sale());
  EXPECT_FALSE(dialog.Execute(true, sfVAR));
  EXPECT_EQ(dialog.MOVINTRA_MEM.RecordCount(), 1);
}

TEST_F(IntrastatDialog, TheLinesShowTheirTitlesAndTheNomenclatureTinted) {
  TWinDlgIntra dialog("1");
  QStringList titles;
  QColor nomenclature;
  for (const TGridColumn& c : dialog.ListaIntra->Model()->Columns()) {
    // The number of titles gathered so far is also the index of the current column, since one is
    // added per turn.
    titles << dialog.ListaIntra->Model()->headerData(int(titles.size()), Qt::Horizontal, Qt::DisplayRole).toString();
    if (c.FieldName == "NOMENC") nomenclature = c.Color;
  }
  EXPECT_EQ(titles, QStringList({"Totale", "Totale in valuta", "Nomenclatura", "Massa netta", "Unità suppl.",
                                 "Valore statist."}));
  EXPECT_EQ(nomenclature, QColor(0xE2, 0xE4, 0xDA));
}

// The documentation button works only where the year's documents are.
TEST_F(IntrastatDialog, TheDocumentationButtonNeedsTheYearsFolder) {
  QTemporaryDir root;
  const QString saved = DataRoot;
  DataRoot = root.path();
  // Built before the folder exists and still disabled after it is created: the button's state is
  // settled when the dialog is constructed.
  TWinDlgIntra without("1");
  ASSERT_TRUE(QDir().mkpath(root.filePath(QString("FISCALI/FISC%1/DOCUMENTI/STA").arg(ProgramYear))));
  TWinDlgIntra with("1");
  DataRoot = saved;
  EXPECT_FALSE(without.BHELP->isEnabled());
  EXPECT_TRUE(with.BHELP->isEnabled());
  EXPECT_EQ(with.BHELP->text(), "Consulta documentaz.");
}

}  // namespace
}  // namespace crv
