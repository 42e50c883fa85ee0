// The receiving side's windows: the import window with its lists and the
// questions of a company that lacks the sender's codes, the consultation
// of the transfers sent, and the choice of the received package.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include "common/company_paths.h"
#include "entry/windows/import_code_dialog.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/windows/transfer_consult_window.h"
#include "exchange/windows/transfer_import_window.h"
#include "exchange/windows/transfer_source_dialog.h"
#include "framework/db_grid.h"
#include "framework/window_run_values.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::Press;

// Takes hand-made transfer packages through the receiving windows: chosen, checked, imported,
// consulted and deleted. MakePackage builds the package; callbacks set on the windows replace the
// file choice, the note and the register windows, while boxes records messages and questions.
// ConfirmNew blocks while a code chooser is open, so the key press that answers it is queued
// beforehand. The last test needs no company and works on the source dialog alone. Shot saves a
// picture only when CRV_EXCHANGE_SHOTS names a folder.
void Shot(QWidget& w, const char* name) {
  const QString folder = qEnvironmentVariable("CRV_EXCHANGE_SHOTS");
  if (!folder.isEmpty()) w.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

class TransferImportWindows : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    savedCompany_ = CurrentCompanyCode;
    CurrentCompanyCode = "0001";
    // The same VAT number as in the package's ANADITTA row, so that the import accepts the package
    // as this company's own. The refusal test overwrites it.
    Exec("UPDATE ANADITTA SET PIVA = '01234567890' WHERE COD = '01'");
  }
  void TearDown() override {
    CurrentCompanyCode = savedCompany_;
    LedgerWindowTest::TearDown();
  }

  // A head office's transfer of one sale to a customer outside VAT, with a
  // causal and an account this company lacks; packed as the sender would.
  QString MakePackage(const QString& folder) {
    const QString database = QDir(folder).filePath("T-SEDE-00003.mdb");
    // Creates the tables that the inserts below fill. The checks here are EXPECT because gtest's
    // ASSERT returns without a value, which does not compile in a function returning QString.
    EXPECT_TRUE(WriteTransferTemplate(Db().FileName(), database));
    TMAdoConnection t;
    EXPECT_TRUE(t.Open(database));
    // Read from the company rather than written out, so that the package carries the same base
    // currency whatever the fixture's data holds.
    const QString currency = Value("SELECT MONETABASE FROM PARACON WHERE COD = '01'").toString();
    // IDDOC 40 ties the sale together: the MOVIVA row with total 122, its GIOCON entry, and two
    // MOVCON lines that balance, 122 debit on C-000009 and 122 credit on 77-01-01. Customer
    // 000009, causal Z9 and account 77-01-01 travel with it, for the import to find them missing
    // here.
    const QStringList rows = {
        "INSERT INTO INFO (COD, MONETABASE, VERSIONE, SEDE, SERIAL, NOTE, MOV_DAL, MOV_AL, DATAORA, NOMEPROC) VALUES "
        "('01', '" + currency + "', '6.8', '00', 'SEDE', 'Fatture di marzo', '2011-03-01', '2011-03-31', "
        "'2011-04-01 09:00:00', 'CORVELAWIN')",
        "INSERT INTO ANADITTA (COD, RAGSOC, PIVA) VALUES ('01', 'ROSSI SRL', '01234567890')",
        "INSERT INTO MASTRI (COD, DES) VALUES ('77', 'RICAVI')",
        "INSERT INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('77-01', '77', '01', 'RICAVI')",
        "INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES) VALUES ('77-01-01', '77', '01', '01', 'RICAVI SEDE')",
        "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('77-01-01', 'RICAVI SEDE', 0)",
        "INSERT INTO CLIENTI (COD, DES, PIVA, VARDAT) VALUES ('000009', 'CLIENTE SEDE', '11111111111', "
        "'2011-03-01 08:00:00')",
        // An operation outside VAT: a total without VAT rows.
        "INSERT INTO CAUIVA (COD, DES, TIPOREG, TIPOOPE, KEYCONTO1) VALUES ('Z9', 'CAUSALE NUOVA', '2', 2, "
        "'77-01-01')",
        "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODCAU, CODCLI, CODANA, DATREG, ANNO, MESE, DATDOC, NRDOC, TOTFATT, "
        "VARDAT) VALUES (40, '2', 'Z9', '000009', 'C-000009', '2011-03-04', '2011', '03', '2011-03-04', '7', 122, "
        "'2011-03-04 10:00:00')",
        "INSERT INTO GIOCON (IDDOC, DATREG, ANNO, MESE, DESMOV, OKIVA, OKFISC, VARDAT) VALUES (40, '2011-03-04', "
        "'2011', '03', 'FATTURA 7', -1, -1, '2011-03-04 10:00:00')",
        "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, OKFISC) VALUES "
        "(40, 1, '2011-03-04', '2011', '03', 'C-000009', 122, 0, -1), "
        "(40, 2, '2011-03-04', '2011', '03', '77-01-01', 0, 122, -1)",
    };
    for (const QString& sql : rows) EXPECT_TRUE(t.Execute(sql)) << sql.toStdString() << t.LastError().toStdString();
    // Closed before the file is zipped and removed: an open connection could hold back data, and
    // Windows does not delete a file in use.
    t.Close();
    const QString package = QDir(folder).filePath("T-SEDE-00003.zip");
    EXPECT_TRUE(ZipTransferFile(database, package));
    QFile::remove(database);
    return package;
  }

  // Presses "Inserisci" in the next code chooser, after checking its title.
  void InsertInNextChooser(const QString& title, QStringList* seen) {
    // A zero timer fires at the next turn of an event loop, which is the chooser's own modal loop
    // if the chooser opens first. It must therefore be queued just before the step that opens the
    // chooser. The title found goes into seen, which the test compares once the import is over.
    QTimer::singleShot(0, [this, title, seen] {
      auto* chooser = qobject_cast<TWinImpAutoIns*>(QApplication::activeModalWidget());
      if (!chooser) {
        *seen << "no chooser";
        return;
      }
      *seen << chooser->LAB_TIT->text();
      Shot(*chooser, "import_chooser");
      Press(chooser->ListaVoci, Qt::Key_F8);
    });
  }

  QString savedCompany_;
};

TEST_F(TransferImportWindows, AnImportAsksForWhatTheCompanyLacksAndWritesTheDocument) {
  QTemporaryDir received;
  const QString package = MakePackage(received.path());
  // QPointer turns null if the window deletes itself, so the delete at the end of the test cannot
  // free it twice. The reference w is good only while the window lives.
  QPointer<TWinImpMovcon> window = new TWinImpMovcon();
  TWinImpMovcon& w = *window;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Importa contabilità cliente"));
  // Nothing chosen yet.
  EXPECT_FALSE(w.ConfirmNew());
  EXPECT_EQ(Errors(), "Occorre selezionare il file da importare");
  boxes.errors.clear();

  QString note;
  w.ShowNote = [&](const QString& text) { note = text; };
  w.ChoosePackage = [&] { return package; };
  Press(&w, Qt::Key_F11);
  ASSERT_TRUE(w.FileChosen) << Errors().toStdString();
  EXPECT_EQ(note, "Fatture di marzo");
  EXPECT_EQ(w.LAB_IMPFILE->text(), " T-SEDE-00003.mdb");
  // Empty because this package has not been imported here yet; after ConfirmNew the same label
  // must be filled.
  EXPECT_EQ(w.LAB_DATIMP->text(), "");
  EXPECT_EQ(w.SEDE->text(), "00");
  EXPECT_EQ(w.MOV_DAL->text(), "01/03/2011");
  EXPECT_EQ(w.TabControl->count(), 14);
  EXPECT_EQ(w.Query.RecordCount(), 1);  // "&1 Ven"
  EXPECT_EQ(w.Query.FieldByName("DITTA")->AsString(), "CLIENTE SEDE");
  EXPECT_EQ(w.Query.FieldByName("DITTA")->DisplayLabel, "Ragione sociale  ");
  EXPECT_EQ(w.Query.FieldByName("TOTFATT")->DisplayWidth, 16);
  Shot(w, "import_window");
  w.TabControl->setCurrentIndex(5);  // "&6 Cli"
  // Lets the events of the tab change run before Query is read, as the same Query then holds the
  // rows of the new tab.
  testing::Settle();
  EXPECT_EQ(w.Query.FieldByName("DES")->AsString(), "CLIENTE SEDE");
  w.TabControl->setCurrentIndex(1);  // purchases: none
  testing::Settle();
  EXPECT_EQ(w.Query.RecordCount(), 0);

  // The register windows as the operator fills them: each starts from
  // the incoming row and saves it.
  QStringList opened, choosers;
  // Plays the operator: takes the incoming row from PresetDataSet, inserts it in the company and
  // leaves the saved code in LastPostedKey, where the import picks it up.
  w.OpenRegisterWindow = [&](int procedure, int mode) {
    opened << QString("%1/%2").arg(procedure).arg(mode);
    ASSERT_NE(PresetDataSet, nullptr);
    TDataSet& in = *PresetDataSet;
    const QString code = in.FieldByName("COD")->AsString();
    if (procedure == 260) {
      // The group and the account came from the transfer first.
      EXPECT_EQ(Count("CONTI", "COD = '77-01'"), 1);
      Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES) VALUES (?, '77', '01', '01', ?)",
           {code, in.FieldByName("DES")->AsString()});
      Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES (?, 'RICAVI SEDE', 0)", {code});
    } else if (procedure == 271) {
      // Saved under 000100 although the transfer says 000009, so the test can tell whether the
      // document follows the code chosen here.
      Exec("INSERT INTO CLIENTI (COD, DES, PIVA) VALUES ('000100', ?, ?)",
           {in.FieldByName("DES")->AsString(), in.FieldByName("PIVA")->AsString()});
      Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('C-000100', 'CLIENTE SEDE', 4)");
      LastPostedKey = "000100";
      // Queued here because the causal is asked for after the customer is saved. Queued before
      // ConfirmNew, it would fire in the first chooser's loop instead.
      InsertInNextChooser("Non esiste la causale iva", &choosers);
      // Leaves before the common assignment below, which would put the incoming 000009 over
      // 000100.
      return;
    } else if (procedure == 269) {
      // The causal refers to the account, so the account has to be in the company before this
      // window opens.
      EXPECT_EQ(in.FieldByName("KEYCONTO1")->AsString(), "77-01-01");
      Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG, KEYCONTO1) VALUES (?, ?, '2', '77-01-01')",
           {code, in.FieldByName("DES")->AsString()});
    }
    LastPostedKey = code;
  };
  // Queued before ConfirmNew, which does not return until the chooser it opens has been answered.
  InsertInNextChooser("Non esiste il sottoconto", &choosers);
  ASSERT_TRUE(w.ConfirmNew()) << Errors().toStdString();
  EXPECT_EQ(choosers, (QStringList{"Non esiste il sottoconto", "Non esiste la causale iva"}));
  // Three windows but two choosers: the customer's window opens without a question first. The
  // order is account, customer, causal.
  EXPECT_EQ(opened, (QStringList{"260/1", "271/1", "269/1"}));
  EXPECT_TRUE(Errors().startsWith("Importazione terminata.")) << Errors().toStdString();
  // The document under a company id, on the inserted customer and causal.
  const qint64 id = Value("SELECT DESTID FROM IMP_IDDOC WHERE ORIGID = 40").toLongLong();
  // IMP_IDDOC maps the sender's id 40 to the id given here. A missing row would read as 0, so this
  // check comes before the id is used.
  EXPECT_NE(id, 0);
  // CODCLI and CODANA must both move from 000009 to 000100, while the causal keeps its code.
  EXPECT_EQ(Value("SELECT CODCLI || ' ' || CODANA || ' ' || CODCAU FROM MOVIVA WHERE IDDOC = ?", {id}).toString(),
            "000100 C-000100 Z9");
  EXPECT_EQ(Value("SELECT FLAGTRASF FROM CAUIVA WHERE COD = 'Z9'").toInt(), 3);
  EXPECT_EQ(Value("SELECT FLAGTRASF FROM CLIENTI WHERE COD = '000100'").toInt(), 3);
  // The balance comes from the credit line of the document: 122 on 77-01-01.
  EXPECT_EQ(Value("SELECT AVEREPROG FROM SALDI WHERE KEYCONTO = '77-01-01'").toDouble(), 122);
  EXPECT_FALSE(w.LAB_DATIMP->text().isEmpty());
  delete window.data();

  // The same package again: asked, answered, and nothing doubled.
  QPointer<TWinImpMovcon> again = new TWinImpMovcon();
  ASSERT_TRUE(testing::OpenWindow(*again));
  again->ChoosePackage = [&] { return package; };
  again->ShowNote = [](const QString&) {};
  Press(again.data(), Qt::Key_F11);
  EXPECT_FALSE(again->LAB_DATIMP->text().isEmpty());
  // Drops what choosing the package may have asked or shown, so that the count below covers
  // ConfirmNew alone.
  boxes.questions.clear();
  boxes.errors.clear();
  ASSERT_TRUE(again->ConfirmNew()) << Errors().toStdString();
  ASSERT_EQ(boxes.questions.size(), 2);
  EXPECT_TRUE(boxes.questions[1].startsWith(QString::fromUtf8("Disco T-SEDE-00003.mdb già importato il ")));
  EXPECT_TRUE(boxes.questions[1].endsWith("\rRiesegui l'importazione?"));
  // The same counts as after one import: one VAT document and two lines. A second copy would give
  // 2 and 4.
  EXPECT_EQ(Count("MOVIVA"), 1);
  EXPECT_EQ(Count("MOVCON"), 2);
  delete again.data();
}

TEST_F(TransferImportWindows, AForeignPackageIsRefusedWithTheChecksMessages) {
  QTemporaryDir received;
  const QString package = MakePackage(received.path());
  // The package still carries 01234567890, so the two VAT numbers now differ.
  Exec("UPDATE ANADITTA SET PIVA = '99999999999' WHERE COD = '01'");
  QPointer<TWinImpMovcon> window = new TWinImpMovcon();
  ASSERT_TRUE(testing::OpenWindow(*window));
  window->ChoosePackage = [&] { return package; };
  window->ShowNote = [](const QString&) {};
  Press(window.data(), Qt::Key_F11);
  boxes.errors.clear();
  EXPECT_FALSE(window->ConfirmNew());
  EXPECT_EQ(boxes.errors, (QStringList{"Ditta da importare ->ROSSI SRL\rcon partita IVA diversa da quella corrente",
                                       QString::fromUtf8("Non è possibile eseguire l'importazione")}));
  // A refused package must leave no row in IMP_DISCH.
  EXPECT_EQ(Count("IMP_DISCH"), 0);
  delete window.data();
}

TEST_F(TransferImportWindows, TheConsultationListsSendsAgainAndDeletesStoredTransfers) {
  const QString folder = GetCompanyFolder("0001");
  QTemporaryDir made;
  const QString package = MakePackage(made.path());
  QString database;
  // The window lists what is stored in the company folder, so the database and its archive are put
  // there before it opens. The path returned in database is used later to check the deletion.
  ASSERT_TRUE(UnzipTransferFile(package, folder, &database));
  ASSERT_TRUE(QFile::copy(package, QDir(folder).filePath("T-SEDE-00003.zip")));

  QPointer<TWinConsCont> window = new TWinConsCont();
  TWinConsCont& w = *window;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.windowTitle(), " Consultazione movimenti contabili");
  ASSERT_EQ(w.SCEPERIODO->count(), 2);
  EXPECT_EQ(w.SCEPERIODO->itemText(0), "<scegli il trasferimento>");
  // "Copia" on the first line does nothing.
  QStringList sent;
  w.SendAgain = [&](const QString& path) { sent << QFileInfo(path).fileName(); };
  Press(&w, Qt::Key_F11);
  EXPECT_TRUE(sent.isEmpty());
  // "Ritrasferisci" on the first line says why it does nothing.
  Press(&w, Qt::Key_F10);
  EXPECT_EQ(boxes.errors, QStringList{"Nessun trasferimento scelto: scegliere prima il trasferimento da ritrasferire"});
  EXPECT_TRUE(boxes.questions.isEmpty());
  w.SCEPERIODO->setCurrentIndex(1);
  testing::Settle();
  EXPECT_EQ(w.QueryMov.RecordCount(), 1);
  // The package does hold a GIOCON row, but it belongs to VAT document 40, which is already listed
  // in QueryMov.
  EXPECT_EQ(w.QueryGio.RecordCount(), 0);
  EXPECT_EQ(w.TOTRECPANEL->text(), " Rec: 1");
  // The lists carry the export window's captions, not the column names.
  const auto headers = [](QAbstractItemView* grid) {
    QStringList shown;
    for (int i = 0; i < grid->model()->columnCount(); ++i)
      shown << grid->model()->headerData(i, Qt::Horizontal).toString();
    return shown;
  };
  EXPECT_EQ(headers(w.ListaMovIVA),
            (QStringList{"Id", "Causale", "Data reg.", "Nr.doc.", "Data doc.", "Ragione sociale", "Totale"}));
  EXPECT_EQ(headers(w.ListaGioCon), (QStringList{"Id", "Descrizione", "Data reg."}));
  Shot(w, "consultation_window");
  Press(&w, Qt::Key_F11);
  EXPECT_EQ(sent, QStringList{"T-SEDE-00003.mdb"});
  // Sending takes the choice back to the first line, which is why the transfer is chosen again
  // before it is deleted.
  EXPECT_EQ(w.SCEPERIODO->currentIndex(), 0);

  w.SCEPERIODO->setCurrentIndex(1);
  testing::Settle();
  // The answer is set before the key press, because the question is asked while the key is being
  // handled.
  boxes.answers = {true};
  Press(&w, Qt::Key_F7);
  EXPECT_EQ(boxes.questions.value(0), "Vuoi eliminare il trasferimento corrente?");
  // Deleting must take away both the database and the archive beside it, leaving the prompt as the
  // one line in the list.
  EXPECT_FALSE(QFile::exists(database));
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath("T-SEDE-00003.zip")));
  EXPECT_EQ(w.SCEPERIODO->count(), 1);
  delete window.data();
}

TEST(TransferSource, ArchivesOfAFolderAreListedAndTheFolderRemembered) {
  QTemporaryDir operatorFolder, archives;
  ScriptedBoxes boxes;
  // Two names should pass, in upper and lower case; altro.zip lacks the T- prefix and
  // T-C-00003.mdb is not an archive. The files are empty, so the listing has to go by name alone.
  for (const char* name : {"T-A-00001.ZIP", "t-b-00002.zip", "altro.zip", "T-C-00003.mdb"}) {
    QFile f(QDir(archives.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  TWinSelDiscoAcq dialog(operatorFolder.path());
  EXPECT_FALSE(dialog.SCELTA_DISK->isChecked());
  EXPECT_FALSE(dialog.SCELTA_PATH->isChecked());
  EXPECT_FALSE(dialog.PERCORSO->isEnabled());
  dialog.Choose(TWinSelDiscoAcq::Folder);
  dialog.PERCORSO->setText(archives.path() + "/");
  QStringList listed = dialog.Listed();
  // Sorted here so that the comparison does not depend on the order in which the dialog lists the
  // files.
  listed.sort(Qt::CaseInsensitive);
  EXPECT_EQ(listed, (QStringList{"T-A-00001.ZIP", "t-b-00002.zip"}));
  Shot(dialog, "source_dialog");
  // Confirmed without a selection: no path.
  dialog.BoxListaDitte->clearSelection();
  dialog.BOKClick();
  // Confirmed can be true with an empty ChosenPath, so a caller has to look at both.
  EXPECT_TRUE(dialog.Confirmed);
  EXPECT_TRUE(dialog.ChosenPath.isEmpty());
  // Given the same operator folder but not the archives' path: the path must come from what the
  // first dialog saved there, with its final slash as typed.
  TWinSelDiscoAcq next(operatorFolder.path());
  EXPECT_EQ(next.PERCORSO->text(), archives.path() + "/");
}

}  // namespace
}  // namespace crv
