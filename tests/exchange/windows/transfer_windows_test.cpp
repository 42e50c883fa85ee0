// The transfer windows driven by keys: the standing parameters, and the
// export from extraction to the package.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <tuple>

#include "common/company_paths.h"
#include "common/folders.h"
#include "exchange/engine/installation_site.h"
#include "exchange/engine/transfer_numbers.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/windows/transfer_dialogs.h"
#include "exchange/windows/transfer_export_window.h"
#include "exchange/windows/transfer_import_window.h"
#include "exchange/windows/transfer_param_window.h"
#include "exchange/windows/transfer_sending.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "ledger/windows/register_window_fixture.h"
#include "platform/inifile.h"

namespace crv {
namespace {

using testing::Press;

// With CRV_EXCHANGE_SHOTS set, the windows are saved there as pictures to
// look at.
void Shot(QWidget& w, const char* name) {
  // An unset or empty variable gives an empty folder name, so an ordinary run takes no picture.
  // The result of save is not looked at: a folder that does not exist costs the picture, not the
  // test.
  const QString folder = qEnvironmentVariable("CRV_EXCHANGE_SHOTS");
  if (!folder.isEmpty()) w.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

// Fixture for the windows that work on the current company. It makes 0001 current and keeps the
// path of that company's parameters file, which the tests write before opening a window and read
// back after confirming it.
class TransferWindows : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    // CurrentCompanyCode is shared by the whole program, so its value is kept here and put back in
    // TearDown; otherwise the choice of 0001 would last beyond the test.
    savedCompany_ = CurrentCompanyCode;
    CurrentCompanyCode = "0001";
    parameters_ = TransferParametersFile("0001");
  }
  void TearDown() override {
    CurrentCompanyCode = savedCompany_;
    LedgerWindowTest::TearDown();
  }
  QString savedCompany_, parameters_;
};

// The file is filled first with a finished transfer (number, date, operator, login), so that after
// the save one can tell which values were kept and which were cleared.
TEST_F(TransferWindows, TheParametersWindowSavesTheChoiceAndForgetsTheLastTransfer) {
  TRecTrasfPar kept;
  kept.PROG = "00004";
  kept.DATA = QDateTime(QDate(2011, 5, 31), QTime(18, 0));
  kept.OPER = "SYS";
  kept.LOGIN = "studio";
  ASSERT_TRUE(WriteTrasfPar(parameters_, kept));
  // The QPointer turns null if the window is destroyed earlier on its own, and deleting null does
  // nothing; the delete at the end of the test is therefore right in both cases.
  QPointer<TWinTrasfParam> window = new TWinTrasfParam();
  TWinTrasfParam& w = *window;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.Fields.PROG->Value(), "00004");
  EXPECT_EQ(w.Fields.ANNO->Value(), "2011");  // the fiscal year when none was kept
  EXPECT_EQ(w.SEDE->Value(), "XX");
  EXPECT_FALSE(w.SEDE->isEnabled());
  EXPECT_EQ(w.LastTrasf_Label->text(), "31/05/2011");
  Shot(w, "parameters_window");
  // Monthly: the month is chosen, the dates are not.
  w.SCELTA->SetValue(3);
  // The fields are enabled in answer to the new choice, so pending events are let through before
  // looking at them.
  testing::Settle();
  EXPECT_TRUE(w.Fields.MESE->isEnabled());
  EXPECT_FALSE(w.Fields.TRIMESTRE->isEnabled());
  EXPECT_FALSE(w.Fields.DADATA->isEnabled());
  w.Fields.MESE->SetValue(4);
  w.Fields.CheckFattVEN->SetValue(true);
  ASSERT_TRUE(w.ConfirmNew());
  testing::Settle();
  // The values are read again from the file, not from the window, so what is checked is what the
  // next reader will get.
  const TRecTrasfPar saved = ReadTrasfPar(parameters_, "VIVURA");
  EXPECT_EQ(saved.SCELTA, 3);
  EXPECT_EQ(saved.MESE, 4);
  EXPECT_TRUE(saved.CheckFattVen);
  EXPECT_EQ(saved.PROG, "00004");
  EXPECT_EQ(saved.LOGIN, "studio");  // the hidden web fields travel through
  // Confirming clears the date and operator of the last transfer, while the number 00004 and the
  // login stay: a save that merely wrote back the record it had read would fail here.
  EXPECT_FALSE(saved.DATA.isValid());
  EXPECT_TRUE(saved.OPER.isEmpty());
  delete window.data();
}

// An installation set up at a client's ([INSTALLAZIONE] Sede=00): each of
// its companies names its own site in the parameters window, never the
// office's "XX"; the import then receives what that site receives (the
// head office the office's corrections, a secondary site the head
// office's), and the office's installation stays "XX" whatever the file.
TEST_F(TransferWindows, AnInstallationAtAClientsNamesTheSiteOfEachCompany) {
  // One row is one round: the installation's site is written, the window confirmed, then the saved
  // site and the import's kind are checked. In the row 00 with XX typed the confirmation is
  // refused, so the site read afterwards is still 00 and the import kind 3, as in the row where
  // nothing is typed.
  struct Case {
    const char* installation;
    const char* typed;  // empty: the window's site is left as shown
    const char* refusal;
    const char* site;
    int importKind;
  } cases[] = {
      {"XX", "", "", "XX", 1},
      {"00", "", "", "00", 3},
      {"00", "XX", "La sede XX è quella dello studio", "00", 3},
      {"00", "01", "", "01", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.installation) + " " + c.typed);
    // Without this the site saved by the round before would be found again, and the default that
    // follows from the installation would not be seen.
    QFile::remove(parameters_);
    ASSERT_TRUE(WriteInstallationSite(InstallationSettingsFile(), c.installation));
    QPointer<TWinTrasfParam> window = new TWinTrasfParam();
    ASSERT_TRUE(testing::OpenWindow(*window));
    EXPECT_EQ(window->SEDE->isEnabled(), QString(c.installation) != "XX");
    if (*c.typed) window->SEDE->SetValue(c.typed);
    // The confirmation has to succeed exactly when the row has no refusal text.
    EXPECT_EQ(window->ConfirmNew(), !*c.refusal);
    // Only as many characters as the expected text are compared, so the row may hold just the
    // beginning of the message. With no refusal expected both sides are empty, and the check above
    // decides.
    EXPECT_EQ(Errors().left(QString(c.refusal).size()), c.refusal);
    boxes.errors.clear();
    delete window.data();
    testing::Settle();
    EXPECT_EQ(ReadTrasfPar(parameters_, TransferProgramKind(InstallationSettingsFile())).SEDE, c.site);
    // The import window takes its kind while it is being built, from the settings as they are
    // then; so it is created after the parameters are saved, and it need not be opened.
    QPointer<TWinImpMovcon> import = new TWinImpMovcon();
    EXPECT_EQ(import->Kind, c.importKind);
    delete import.data();
  }
  // The last round leaves the installation at 01's setting, 00; this puts it back to the office's
  // XX.
  ASSERT_TRUE(WriteInstallationSite(InstallationSettingsFile(), "XX"));
}

// A progressive at or below the last transfer sent, or 00000, is refused
// where it is typed, and the parameters stay as they were: the receiver
// orders what it gets by these numbers.
TEST_F(TransferWindows, TheParametersWindowRefusesAProgressiveAlreadySent) {
  // The last transfer sent is recorded as a package name, and the number counts from its ending:
  // -00003 here. The refusals below quote 00003, not the 00004 kept in the parameters file.
  Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR) VALUES ('*', ?, 'A', 0, "
       "'T-ABCDEF123456-00003.mdb')",
       {QString::fromLatin1(kLastSentTransferFlag)});
  TRecTrasfPar kept;
  kept.PROG = "00004";
  ASSERT_TRUE(WriteTrasfPar(parameters_, kept));
  QPointer<TWinTrasfParam> window = new TWinTrasfParam();
  TWinTrasfParam& w = *window;
  ASSERT_TRUE(testing::OpenWindow(w));
  // The four refusals are distinct: below the last number, equal to it, zero, and not made of
  // digits. Zero has its own message although it is also below 00003.
  const struct {
    const char* typed;
    const char* refusal;
  } typed[] = {{"00002", "Il progressivo deve essere maggiore di 00003, numero dell'ultimo trasferimento inviato"},
               {"00003", "Il progressivo deve essere maggiore di 00003"},
               {"00000", "Il progressivo deve essere maggiore di zero"},
               {"1A", "Il progressivo deve essere formato da cifre"}};
  for (const auto& t : typed) {
    boxes.errors.clear();
    w.Fields.PROG->SetValue(t.typed);
    EXPECT_FALSE(w.ConfirmNew()) << t.typed;
    EXPECT_TRUE(Errors().startsWith(t.refusal)) << t.typed << ": " << Errors().toStdString();
    // The file is read after each attempt, because a window that saved first and checked later
    // would show the same message.
    EXPECT_EQ(ReadTrasfPar(parameters_, "VIVURA").PROG, "00004") << t.typed;
  }
  boxes.errors.clear();
  // 00007 skips 00004 to 00006 and is accepted: a number has to be greater than the last one sent,
  // not the next in line.
  w.Fields.PROG->SetValue("00007");
  ASSERT_TRUE(w.ConfirmNew()) << Errors().toStdString();
  testing::Settle();
  EXPECT_EQ(ReadTrasfPar(parameters_, "VIVURA").PROG, "00007");
  delete window.data();
}

// Takes one sale and one plain journal entry through the export in the order the window asks for:
// extraction with F11, the question, the note, the writing of the package, the handing on. The
// hooks ChooseSelection, AskNote and SendPackage stand where dialogs would otherwise wait for an
// operator.
TEST_F(TransferWindows, TheExportWindowExtractsWritesMarksAndHandsThePackageOn) {
  ASSERT_TRUE(InstallTransferTemplate());
  Exec("INSERT INTO CLIENTI (COD, DES) VALUES ('000001', 'ROSSI')");
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES) VALUES ('C-000001', 'ROSSI')");
  // A sale and a journal entry whose parts agree: a receiver takes them.
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODCLI, CODANA, DATREG, DATDOC, ANNO, MESE, NRDOC, TOTFATT, FLAGTRASF) "
       "VALUES (501, '2', '000001', 'C-000001', '2011-03-04', '2011-03-04', '2011', '03', '7', 122, 1)");
  // 100 taxable plus 22 of tax makes 122, the TOTFATT of the document and the amount of its
  // journal lines below.
  Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, IMP, IVA, DET) VALUES (501, 1, 100, 22, 100)");
  // Document 501 is the journal side of the sale, tied to MOVIVA by the same IDDOC and with OKIVA
  // at -1; 502 has no VAT document and OKIVA at 0.
  for (const auto& [id, day, text] : {std::tuple{501, "2011-03-04", "FATTURA"}, {502, "2011-03-09", "GIROCONTO"}}) {
    Exec("INSERT INTO GIOCON (IDDOC, DATREG, ANNO, MESE, OKFISC, OKINI, DESMOV, OKIVA, FLAGTRASF) VALUES (?, ?, "
         "'2011', '03', -1, 0, ?, ?, 1)",
         {id, day, text, id == 501 ? -1 : 0});
    Exec("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, DATREG, ANNO, MESE, OKFISC, OKINI, DARE, AVERE) VALUES (?, 1, "
         "'C-000001', ?, '2011', '03', -1, 0, 122, 0), (?, 2, '70-01-01', ?, '2011', '03', -1, 0, 0, 122)",
         {id, day, id, day});
  }

  QPointer<TWinTrasfCont> window = new TWinTrasfCont();
  TWinTrasfCont& w = *window;
  ASSERT_TRUE(testing::OpenWindow(w));
  // Confirming before the extraction says how to extract.
  EXPECT_FALSE(w.ConfirmNew());
  EXPECT_EQ(Errors(), "Bisogna eseguire l'estrazione dal pulsante \"Estrai\"");
  boxes.errors.clear();

  // Returning true stands for a confirmed selection dialog, and the record filled here is what the
  // extraction works from. F11 calls this hook, so it has to be set before the key is pressed.
  w.ChooseSelection = [](TRecTrasfPar* par) {
    par->ANNO = "2011";
    par->MESE = 3;
    par->CheckFattVen = true;
    par->CheckMOVPRIMA = true;
    return true;
  };
  Press(&w, Qt::Key_F11);
  EXPECT_EQ(w.QueryMov.RecordCount(), 1);
  // GIOCON holds two entries for March but one is listed here, so the sale is not shown a second
  // time as a journal entry.
  EXPECT_EQ(w.QueryGio.RecordCount(), 1);
  EXPECT_EQ(w.TOTRECPANEL->text(), " Rec: 1");
  EXPECT_EQ(w.TOTRECPANEL2->text(), " Rec: 1");
  Shot(w, "export_window");
  {
    // The two dialogs are opened with show, which does not block, just to be drawn and pictured.
    // They live in this block and are gone before the export goes on.
    TWinTrasfSelCont selection;
    selection.Prepare(parameters_, "CRVWIN", 2011);
    selection.PrepareForm();
    selection.show();
    testing::Settle();
    Shot(selection, "selection_dialog");
    TWinSelDisco destination("T-ABC-00001.mdb", QDir::tempPath());
    destination.Choose(TWinSelDisco::Folder);
    destination.show();
    testing::Settle();
    Shot(destination, "destination_dialog");
  }

  // No to the question: nothing written, no number used.
  boxes.answers = {false};
  EXPECT_FALSE(w.ConfirmNew());
  // After a no the company folder holds no file named T-*, and the document keeps its mark of 1,
  // so the same extraction can be confirmed again below.
  EXPECT_TRUE(QDir(GetCompanyFolder("0001")).entryList({"T-*"}).isEmpty());
  EXPECT_EQ(Value("SELECT FLAGTRASF FROM MOVIVA WHERE IDDOC = 501").toInt(), 1);

  w.AskNote = [](QString* note) {
    *note = "Marzo";
    return true;
  };
  QString sent;
  // Receives the path of the finished package and reports it as handed on. The path is kept so
  // that the file and its number can be checked after the confirmation.
  w.SendPackage = [&](const QString& package) {
    sent = package;
    return true;
  };
  boxes.answers = {true};
  ASSERT_TRUE(w.ConfirmNew()) << Errors().toStdString();
  EXPECT_TRUE(QFile::exists(sent)) << sent.toStdString();
  // No transfer was sent before and the earlier no used up nothing, so the first package has
  // number 00001; the parameters file then moves on to 00002.
  EXPECT_TRUE(sent.endsWith("-00001.zip")) << sent.toStdString();
  EXPECT_EQ(Errors(), "Trasferimento effettuato con successo.");
  // The whole list is compared, so the message must appear as an information and just once in the
  // entire test.
  EXPECT_EQ(boxes.informations, QStringList{"Trasferimento effettuato con successo."});
  EXPECT_EQ(Value("SELECT FLAGTRASF FROM MOVIVA WHERE IDDOC = 501").toInt(), 3);
  // Both entries are marked, the sale's own one included, although the journal list showed a
  // single record. The customer is marked too, having been inserted with no mark at all.
  EXPECT_EQ(Value("SELECT group_concat(FLAGTRASF) FROM GIOCON").toString(), "3,3");
  EXPECT_EQ(Value("SELECT FLAGTRASF FROM CLIENTI WHERE COD = '000001'").toInt(), 3);
  EXPECT_EQ(ReadTrasfPar(parameters_, "CRVWIN").PROG, "00002");
  testing::Settle();
  delete window.data();

  // A run that died after its marks left the parameters file behind it:
  // the next window's dialog proposes the next number still free, never
  // the one taken.
  TRecTrasfPar behind = ReadTrasfPar(parameters_, "CRVWIN");
  // 00001 is the number of the package just sent, so the file now proposes a number that is taken;
  // the record of the last transfer sent has to prevail and give 00002.
  behind.PROG = "00001";
  ASSERT_TRUE(WriteTrasfPar(parameters_, behind));
  QPointer<TWinTrasfCont> next = new TWinTrasfCont();
  ASSERT_TRUE(testing::OpenWindow(*next));
  QString proposed;
  // The dialog is prepared as for an operator, its number noted, and false returned as if it had
  // been given up, so nothing is extracted.
  next->ChooseSelection = [&](TRecTrasfPar*) {
    TWinTrasfSelCont selection;
    selection.Prepare(parameters_, "CRVWIN", 2011);
    proposed = selection.Fields.PROG->Value();
    return false;
  };
  Press(next.data(), Qt::Key_F11);
  EXPECT_EQ(proposed, "00002") << Errors().toStdString();
  testing::Settle();
  delete next.data();
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

TEST(TransferDestination, EmailAddressesAndTheRememberedFolder) {
  QTemporaryDir operatorFolder;
  ScriptedBoxes boxes;
  struct Case {
    // The first address has no @, the second no dot after it, the third has both.
    const char* address;
    bool accepted;
  } cases[] = {{"studio.example.it", false}, {"studio@example", false}, {"studio@example.it", true}};
  for (const Case& c : cases) {
    // A new dialog for each address, so that Confirmed cannot be left over from the row before.
    TWinSelDisco dialog("T-ABC-00001.mdb", operatorFolder.path());
    dialog.Choose(TWinSelDisco::Email);
    dialog.EMAIL->setText(c.address);
    boxes.errors.clear();
    dialog.BOKClick();
    EXPECT_EQ(dialog.Confirmed, c.accepted) << c.address;
    EXPECT_EQ(boxes.errors.isEmpty(), c.accepted) << c.address;
    if (!c.accepted) {
      EXPECT_EQ(boxes.errors.value(0), QString::fromUtf8("L'indirizzo E-mail inserito non è valido."));
    }
  }
  {
    TWinSelDisco dialog("T-ABC-00001.mdb", operatorFolder.path());
    dialog.Choose(TWinSelDisco::Folder);
    dialog.PERCORSO->setText("/media/chiavetta");
    dialog.BOKClick();
    EXPECT_TRUE(dialog.Confirmed);
  }
  // The folder chosen last is proposed the next time.
  TWinSelDisco next("T-ABC-00002.mdb", operatorFolder.path());
  // The two dialogs share nothing but the operator's folder, so the path was remembered there and
  // not with the package, whose name differs. It is filled in but disabled, since no destination
  // has been chosen yet.
  EXPECT_EQ(next.PERCORSO->text(), "/media/chiavetta");
  EXPECT_FALSE(next.PERCORSO->isEnabled());
  EXPECT_EQ(next.Chosen(), TWinSelDisco::None);
}

// A send that is cancelled or fails leaves the written package as it was,
// to be sent again from the consultation.
TEST(TransferSending, ACancelledOrFailedSendKeepsThePackage) {
  QTemporaryDir folder, operatorFolder;
  ScriptedBoxes boxes;
  const QString database = folder.filePath("T-ABC-00001.mdb"), package = folder.filePath("T-ABC-00001.zip");
  const QString aFile = folder.filePath("chiavetta");
  // The same text goes into two plain files: one becomes the package's content, the other stands
  // in the way where a folder would be needed.
  for (const QString& path : {database, aFile}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("dati del trasferimento");
  }
  ASSERT_TRUE(ZipTransferFile(database, package));
  qint64 size = 0;
  quint32 crc = 0;
  // Size and checksum taken before any sending are the measure for both cases, which use the same
  // package one after the other.
  ASSERT_TRUE(FileSizeAndCrc(package, &size, &crc));
  struct Case {
    const char* title;
    std::function<void(TWinSelDisco&)> answer;
    QString message;
  } cases[] = {
      {"cancelled", [](TWinSelDisco& d) { d.reject(); },
       "Compressione del file " + database + " non riuscita!"},
      // A folder below a file cannot be made.
      {"copy failed",
       [&](TWinSelDisco& d) {
         d.Choose(TWinSelDisco::Folder);
         d.PERCORSO->setText(aFile + "/trasferimenti");
         d.BOKClick();
       },
       QString::fromUtf8("Il trasferimento è stato registrato e può essere inviato di nuovo dalla consultazione dei "
                         "trasferimenti (\"Copia\").")},
  };
  for (const Case& c : cases) {
    boxes.errors.clear();
    bool answered = false;
    // SendTrasfFile does not return until its dialog is closed, so the answer is queued beforehand
    // and runs inside the dialog's own event loop. If another window is in front, answered stays
    // false and the check below tells.
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<TWinSelDisco*>(QApplication::activeModalWidget())) {
        answered = true;
        c.answer(*dialog);
      }
    });
    EXPECT_FALSE(SendTrasfFile(package, operatorFolder.path(), nullptr)) << c.title;
    EXPECT_TRUE(answered) << c.title;
    // A failed ASSERT leaves the test here, before the first message is read from a list that
    // might be empty.
    ASSERT_EQ(boxes.errors.size(), 1) << c.title;
    EXPECT_TRUE(boxes.errors[0].endsWith(c.message)) << c.title << ": " << boxes.errors[0].toStdString();
    qint64 sizeAfter = 0;
    quint32 crcAfter = 0;
    ASSERT_TRUE(FileSizeAndCrc(package, &sizeAfter, &crcAfter)) << c.title;
    EXPECT_EQ(sizeAfter, size) << c.title;
    EXPECT_EQ(crcAfter, crc) << c.title;
  }
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

// The note asked before the export: Tab leaves the memo for the buttons,
// as in every field, and the note keeps no tab.
TEST_F(TransferWindows, TabInTheTransferNoteMovesOn) {
  QPointer<TWinTrasfCont> window = new TWinTrasfCont();
  ASSERT_TRUE(testing::OpenWindow(*window));
  QWidget* focusAfterTab = nullptr;
  QPlainTextEdit* memo = nullptr;
  // AskNote blocks in its dialog, so the typing is queued first and happens while the dialog is
  // open.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TNoteTrasfForm*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no note dialog";
      // Whatever else is in front is closed, otherwise AskNote would go on waiting and the test
      // would hang instead of failing.
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    memo = dialog->NoteMemo;
    dialog->activateWindow();
    // A widget has the keyboard focus only in an active window, so the activation is awaited
    // before the focus is set and checked.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    memo->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(memo->hasFocus());
    QTest::keyClicks(memo, "Marzo");
    QTest::keyClick(memo, Qt::Key_Tab);
    // The focus is noted before accept, because closing the dialog moves it. Afterwards both
    // pointers are compared but not followed, since the dialog may be gone by then.
    focusAfterTab = QApplication::focusWidget();
    dialog->accept();
  });
  QString note;
  ASSERT_TRUE(window->AskNote(&note));
  EXPECT_NE(focusAfterTab, nullptr);
  EXPECT_NE(focusAfterTab, memo);
  EXPECT_EQ(note, "Marzo");
  delete window.data();
}

}  // namespace
}  // namespace crv
