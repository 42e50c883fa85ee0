// Two workstations on one company, each with its document window: this
// one here, the other in a separate process (tools/document_station.cpp).
// A document is changed only by one station at a time, and saved only over
// what its operator saw (a part written elsewhere meanwhile refuses the
// save: purchase_withholding_test.cpp).
#include <QDir>
#include <QFile>
#include <functional>

#include "../engine/purchase_documents.h"
#include "books/company_context.h"
#include "common/folders.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/save_vat_document.h"
#include "entry/windows/journal_window.h"
#include "entry/windows/sales_invoices_window.h"
#include "framework/mcombo_box.h"
#include "framework/window_list_services.h"
#include "locks_station_process.h"
#include "purchase_window_fixture.h"
#include "support/balanced_books.h"
#include "data/user_lock.h"
#include "platform/held_file.h"
#include "platform/station_id.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;

class DocumentStations : public testing::PurchaseWindow {
 protected:
  void SetUp() override {
    PurchaseWindow::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('28-01-01', 'IVA VENDITE', 0, ''), ('70-01-01', 'MERCI C/VENDITE', 0, ''), "
         "('20-01-01', 'CLIENTI ITALIA', 1, ''), ('C-00001', 'ROSSI SRL', 4, '20-01-01')");
    Exec("INSERT OR REPLACE INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '2', 'A', 'VENDITE')");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
         "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 0, 100, 100, 1, 0, 0, '70-01-01')");
    Exec("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'ROSSI SRL', 'IT', 'C-00001', 0)");
    Exec("UPDATE PARACON SET CASSA = '01-01-01', IVAVEN = '28-01-01', OKPARTITE = -1");
    ASSERT_TRUE(LoadParacon("01").Ok());
    LogInHere();
  }


  qint64 SavedPurchase(VatDocument d = test::PurchaseInvoice(1)) {
    CompanyContext company = CurrentCompanyContext();
    const Outcome r = SaveVatDocument(company, d);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return d.IDDOC;
  }
  qint64 SavedSale() { return SavedPurchase(test::SaleInvoice(1)); }
  qint64 SavedEntry() {
    JournalEntry e = test::StationeryEntry(QDate(2011, 4, 12));
    CompanyContext company = CurrentCompanyContext();
    const Outcome r = SaveJournalEntry(company, e);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return e.IDDOC;
  }

  // Shows the document in a window of this station.
  static bool Show(TWinDocument& w, qint64 iddoc) {
    SetCurrentLookupKey(QString::number(iddoc));
    return w.GotoSelectedKey() == 1;
  }
  QString Lock(const QString& table, qint64 iddoc) {
    return Value("SELECT STATMODE || ' ' || STATOP FROM " + table + " WHERE IDDOC = ?", {iddoc}).toString();
  }
  // The other station, changing the journal entry, saves a description:
  // the entry is free again, and Varia here shows what it saved.
  void SavedThereThenChangedHere(test::StationProcess& other, TWinDocGio& w, qint64 iddoc) {
    ASSERT_EQ(other.Send("set DESMOV Cancelleria e toner"), "true");
    ASSERT_EQ(other.Send("save"), "true") << other.errors().toStdString();
    EXPECT_EQ(Lock("GIOCON", iddoc), "0 ...");
    boxes.errors.clear();
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
    EXPECT_EQ(w.DESMOV->Value(), "Cancelleria e toner");
    Press(&w, Qt::Key_Escape);
  }
};

TEST_F(DocumentStations, AJournalEntryBeingChangedIsRefusedToTheOtherOperator) {
  const qint64 iddoc = SavedEntry();
  const QString id = QString::number(iddoc);
  TWinDocGio w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_TRUE(Show(w, iddoc));
  auto other = OtherStation();
  ASSERT_EQ(other->Send("window journal"), "ok");

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  EXPECT_EQ(Lock("GIOCON", iddoc), "1 SYS");
  EXPECT_EQ(other->Send("edit " + id), "false");
  EXPECT_EQ(other->errors(), "Record bloccato dall' operatore: SYS");
  EXPECT_EQ(other->Send("delete " + id), "false");
  EXPECT_EQ(other->errors(), "Record bloccato dall' operatore: SYS");

  // Esc frees it; the other station takes it and holds it against this one.
  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(Lock("GIOCON", iddoc), "0 ...");
  ASSERT_EQ(other->Send("edit " + id), "true") << other->errors().toStdString();
  boxes.errors.clear();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(Errors(), "Record bloccato dall' operatore: ROSSI");
  boxes.errors.clear();
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Errors(), "Record bloccato dall' operatore: ROSSI");
  EXPECT_EQ(Count("GIOCON", "IDDOC = ?", {iddoc}), 1);

  // Its lock files removed while it works (a tidy-up of the folder), it
  // still holds the entry, and ROSSI is not let in a second time.
  const QStringList files = QDir(ProgramFolder).entryList({"ACTIVEUSERROSSI*.lck"});
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) ASSERT_TRUE(QFile::remove(QDir(ProgramFolder).filePath(name)));
  boxes.errors.clear();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(Errors(), "Record bloccato dall' operatore: ROSSI");
  EXPECT_EQ(Lock("GIOCON", iddoc), "1 ROSSI");
  test::StationProcess third("0000EEEE");
  ASSERT_EQ(third.Send("folders " + ProgramFolder), "ok");
  EXPECT_EQ(third.Send("open " + Db().FileName() + " ROSSI"), "false");

  // Its save frees it too.
  ASSERT_NO_FATAL_FAILURE(SavedThereThenChangedHere(*other, w, iddoc));
}

// A station killed while its operator changes a document leaves the
// document as that station last saved it, marked by that operator. The next
// station to change it takes the mark as released and says whose it was;
// while the operator is connected again elsewhere, his mark stands.
TEST_F(DocumentStations, AStationKilledInVariaLeavesItsLastSaveWholeAndItsMarkToTheNextStation) {
  struct Case {
    const char* name;
    const char* window;  // at the killed station
    const char* table;   // the header that carries the mark
    std::function<qint64()> save;
    std::function<std::unique_ptr<TWinDocument>()> make;
    const char* thereControl;  // saved by the killed station, then typed over
    const char* thereColumn;
    const char* savedThere;
    const char* hereControl;  // changed here afterwards
    const char* hereColumn;
    const char* savedHere;
  };
  const Case cases[] = {
      {"journal entry", "journal", "GIOCON", [this] { return SavedEntry(); },
       [] { return std::make_unique<TWinDocGio>(); }, "DESMOV", "DESMOV", "Cancelleria e toner", "DESMOV", "DESMOV",
       "Cancelleria di aprile"},
      {"purchase", "purchase", "MOVIVA", [this] { return SavedPurchase(); },
       [] { return std::make_unique<TWinDOCACQ>(); }, "NOTE", "NOTE", "Merce resa in parte", "DESIVA", "DESIVA",
       "Fatt. rettif."},
  };
  // The notice names the killed station's computer, this one's here.
  const QString released = "Blocco del record lasciato da ROSSI su " + GetStationName() + ", non più connesso: liberato";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 iddoc = c.save();
    const QString id = QString::number(iddoc);
    const auto stored = [&](const char* column) {
      return Value(QString("SELECT %1 FROM %2 WHERE IDDOC = ?").arg(column, c.table), {iddoc})
          .toString()
          .trimmed()
          .toStdString();
    };
    QString seenThere;
    {
      auto killed = OtherStation();
      ASSERT_EQ(killed->Send(QString("window ") + c.window), "ok");
      ASSERT_EQ(killed->Send("edit " + id), "true") << killed->errors().toStdString();
      ASSERT_EQ(killed->Send(QString("set %1 %2").arg(c.thereControl, c.savedThere)), "true");
      ASSERT_EQ(killed->Send("save"), "true") << killed->errors().toStdString();
      seenThere = killed->Send("read " + id);
      ASSERT_EQ(killed->Send("edit " + id), "true") << killed->errors().toStdString();
      ASSERT_EQ(killed->Send(QString("set %1 Mai salvato").arg(c.thereControl)), "true");
      killed->Kill();
    }
    EXPECT_EQ(stored(c.thereColumn), c.savedThere);
    EXPECT_EQ(Lock(c.table, iddoc), "1 ROSSI");

    std::unique_ptr<TWinDocument> w = c.make();
    ASSERT_TRUE(testing::OpenWindow(*w));
    ASSERT_TRUE(Show(*w, iddoc));
    {
      // While ROSSI is logged in again somewhere, his mark stands.
      HeldFile rossi;
      ASSERT_TRUE(rossi.Open(SessionLockFile("ROSSI")));
      boxes.errors.clear();
      Press(w.get(), Qt::Key_Return, Qt::ControlModifier);
      EXPECT_EQ(w->Config->StatusForm(), sfNORMAL);
      EXPECT_EQ(Errors(), "Record bloccato dall' operatore: ROSSI");
    }
    boxes.errors.clear();
    Press(w.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w->Config->StatusForm(), sfVAR) << Errors().toStdString();
    EXPECT_EQ(Errors().toStdString(), released.toStdString());
    EXPECT_EQ(Lock(c.table, iddoc), "1 SYS");
    auto* there = w->findChild<TMEditStr*>(c.thereControl);
    ASSERT_NE(there, nullptr);
    EXPECT_EQ(there->Value().trimmed().toStdString(), c.savedThere);
    auto* here = w->findChild<TMEditStr*>(c.hereControl);
    ASSERT_NE(here, nullptr);
    testing::Retype(here, c.savedHere);
    Press(w.get(), Qt::Key_F2);
    ASSERT_EQ(w->Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    EXPECT_EQ(Lock(c.table, iddoc), "0 ...");
    EXPECT_EQ(stored(c.hereColumn), c.savedHere);
    // The killed station's last save stands whole under the change.
    if (std::string(c.thereColumn) != c.hereColumn) EXPECT_EQ(stored(c.thereColumn), c.savedThere);
    auto look = OtherStation();
    EXPECT_EQ(look->Send("read " + id), seenThere);
    CompanyContext company = CurrentCompanyContext();
    EXPECT_EQ(test::CompareBalancesWithJournal(Db(), company.YearStart()), QStringList());
  }
}

// Shown here, the document is changed and saved at the other station; Varia
// here shows it as it is now, and the change made here keeps the other's.
TEST_F(DocumentStations, VariaShowsWhatTheOtherStationSavedAndTheSaveKeepsIt) {
  struct Case {
    const char* name;
    const char* window;  // at the other station
    std::function<qint64()> save;
    std::function<std::unique_ptr<TWinDocument>()> make;
    const char* otherControl;  // changed there
    const char* otherText;
    const char* otherColumn;   // of the header, stored
    std::function<void(TWinDocument&)> changeHere;
    const char* hereColumn;
    const char* hereStored;
  };
  auto text = [](const char* control, const char* typed) {
    return [=](TWinDocument& w) {
      auto* edit = w.findChild<TMEditStr*>(control);
      ASSERT_NE(edit, nullptr);
      testing::Retype(edit, typed);
    };
  };
  const Case cases[] = {
      {"purchase", "purchase", [this] { return SavedPurchase(); },
       [] { return std::make_unique<TWinDOCACQ>(); }, "NOTE", "Merce resa in parte", "SELECT NOTE FROM MOVIVA",
       text("DESIVA", "Fatt. rettif."), "SELECT DESIVA FROM MOVIVA", "Fatt. rettif."},
      {"issued invoice", "sales", [this] { return SavedSale(); },
       [] { return std::make_unique<TWinDOCVEN>(); }, "NOTE", "Consegna a Milano", "SELECT NOTE FROM MOVIVA",
       text("DESIVA", "Fatt. rettif."), "SELECT DESIVA FROM MOVIVA", "Fatt. rettif."},
      {"journal entry", "journal", [this] { return SavedEntry(); },
       [] { return std::make_unique<TWinDocGio>(); }, "OKPROVV", "-1", "SELECT OKPROVV FROM GIOCON",
       text("DESMOV", "Cancelleria di aprile"), "SELECT DESMOV FROM GIOCON", "Cancelleria di aprile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 iddoc = c.save();
    const QString id = QString::number(iddoc);
    std::unique_ptr<TWinDocument> w = c.make();
    ASSERT_TRUE(testing::OpenWindow(*w));
    ASSERT_TRUE(Show(*w, iddoc));
    {
      auto other = OtherStation();
      ASSERT_EQ(other->Send(QString("window ") + c.window), "ok");
      ASSERT_EQ(other->Send("edit " + id), "true") << other->errors().toStdString();
      ASSERT_EQ(other->Send(QString("set %1 %2").arg(c.otherControl, c.otherText)), "true");
      ASSERT_EQ(other->Send("save"), "true") << other->errors().toStdString();
    }
    boxes.errors.clear();
    Press(w.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w->Config->StatusForm(), sfVAR) << Errors().toStdString();
    c.changeHere(*w);
    Press(w.get(), Qt::Key_F2);
    ASSERT_EQ(w->Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    EXPECT_EQ(Errors(), "");
    const QString ofIt = QStringLiteral(" WHERE IDDOC = ?");
    EXPECT_EQ(Value(c.otherColumn + ofIt, {iddoc}).toString().trimmed().toStdString(), c.otherText);
    EXPECT_EQ(Value(c.hereColumn + ofIt, {iddoc}).toString().trimmed().toStdString(), c.hereStored);
    // One station alone is never refused: Varia and save again and again.
    for (int again = 0; again < 3; ++again) {
      Press(w.get(), Qt::Key_Return, Qt::ControlModifier);
      ASSERT_EQ(w->Config->StatusForm(), sfVAR) << again << Errors().toStdString();
      c.changeHere(*w);
      Press(w.get(), Qt::Key_F2);
      ASSERT_EQ(w->Config->StatusForm(), sfNORMAL) << again << Errors().toStdString();
    }
    EXPECT_EQ(Errors(), "");
  }
}

}  // namespace
}  // namespace crv
