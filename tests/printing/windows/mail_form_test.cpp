// The e-mail form: a template loaded by the caller's name in any case with
// the company's data filled in, the caller's subject winning, the message
// handed to the mail program or sent by SMTP, and failures kept on screen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "books/company_values.h"
#include "common/folders.h"
#include "common/appexec_launcher.h"
#include "framework/operator_boxes.h"
#include "framework/medit_str.h"
#include "printing/windows/mail_form.h"

namespace crv {
namespace {

// Sets up one template file and known company values in a temporary folder, so the expected
// subject and body can be written out in full. The globals it changes are put back after each
// test.
class MailFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    saved = {ProgramFolder, CompanyRegistryName, CompanyVatNumber};
    ProgramFolder = dir.filePath("programma");
    QDir().mkpath(ProgramFolder + "/config");
    CompanyRegistryName = "ROSSI SRL";
    // With no VAT number the %PIVA% mark is left standing in the text, as the expected bodies
    // below show.
    CompanyVatNumber = "";
    QDir().mkpath(dir.filePath("modemail"));
    QFile file(dir.filePath("modemail/InvioReg.IDM"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line supplies the subject and the rest the body. The file object closes at the end
    // of SetUp, so the text is on disk before a form reads it.
    file.write("Registri di %RAGSOC%\r\nSpett.le %RAGSOC%\r\np.iva %PIVA%\r\n");
  }
  void TearDown() override { std::tie(ProgramFolder, CompanyRegistryName, CompanyVatNumber) = saved; }
  void Prepare(TWinFormEmail& form, const TMailRequest& request) {
    // The folder must be set first, because Prepare looks up and loads the template named in the
    // request.
    form.TemplateFolder = dir.filePath("modemail");
    form.Prepare(request);
  }

  QTemporaryDir dir;
  std::tuple<QString, QString, QString> saved;
  // Collects the messages and questions that would appear on screen and replies from its answers
  // list, so no test waits for an operator.
  ScriptedBoxes boxes;
};

TEST_F(MailFormTest, TheCallersTemplateIsLoadedAndItsSubjectWins) {
  struct Case {
    const char* subject;
    // An empty subject takes the template's first line with %RAGSOC% filled in; "Registri marzo"
    // replaces that line but leaves the body as it was.
    const char* expectedSubject;
  } cases[] = {{"", "Registri di ROSSI SRL"}, {"Registri marzo", "Registri marzo"}};
  for (const Case& c : cases) {
    TWinFormEmail form;
    // The request says INVIOREG while the file is InvioReg.IDM. The name is matched without regard
    // to case, and the list then shows the file's own spelling.
    Prepare(form, {"cliente@example.it", c.subject, "/tmp/RegistriIva.PDF", "INVIOREG"});
    EXPECT_EQ(form.OGGETTO->text(), c.expectedSubject);
    EXPECT_EQ(form.MESSAGGIO->toPlainText(), "Spett.le ROSSI SRL\np.iva %PIVA%");
    EXPECT_EQ(form.LISTAMODELLI->currentText(), "InvioReg");
    EXPECT_EQ(form.EMAIL->text(), "cliente@example.it");
    EXPECT_EQ(form.FILETOEMAIL->text(), "/tmp/RegistriIva.PDF");
    EXPECT_FALSE(form.BALLEGA->isEnabled());
    EXPECT_TRUE(boxes.questions.isEmpty());
  }
}

TEST_F(MailFormTest, WithoutAServerTheMessageGoesToTheMailProgram) {
  // It is not handed to the form: while it exists, launches end up in its requests list and can be
  // inspected.
  RecordingLauncher launcher;
  TWinFormEmail form;
  Prepare(form, {"", "", "/tmp/RegistriIva.PDF", "INVIOREG"});
  // The missing recipient stops the message before anything reaches the launcher.
  EXPECT_FALSE(form.SendMessage());
  EXPECT_EQ(boxes.errors.value(0), "Indicare l'indirizzo di posta del destinatario");
  EXPECT_TRUE(launcher.requests.isEmpty());

  form.EMAIL->SetValue("cliente@example.it");
  form.BOKClick();  // "email": sends and closes with OK, asking nothing
  EXPECT_EQ(form.ModalResult(), mrOk);
  EXPECT_TRUE(boxes.questions.isEmpty());
  // Once the message has gone out, closing is allowed without a confirmation.
  EXPECT_TRUE(form.FormCloseQuery());
  EXPECT_TRUE(boxes.questions.isEmpty());
  ASSERT_EQ(launcher.requests.size(), 1);
  // Subject and body are separate list entries, so the spaces and the line break inside them need
  // no quoting. The recipient comes last, after the attachment.
  EXPECT_EQ(launcher.requests[0].arguments,
            (QStringList{"--utf8", "--subject", "Registri di ROSSI SRL", "--body", "Spett.le ROSSI SRL\np.iva %PIVA%",
                         "--attach", "/tmp/RegistriIva.PDF", "cliente@example.it"}));
}

TEST_F(MailFormTest, AnSmtpFailureIsShownAndNothingCountsAsSent) {
  QFile ini(ProgramFolder + "/config/posta.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // A configured server makes the form use SMTP in place of the mail program. Port 1 on the local
  // machine is expected to have no listener, so the connection fails without leaving the computer.
  ini.write("[SMTP]\r\nServer=127.0.0.1\r\nPort=1\r\nSender=studio@example.it\r\n");
  // Closing writes the buffered text out before the form reads the settings.
  ini.close();
  RecordingLauncher launcher;
  TWinFormEmail form;
  Prepare(form, {"cliente@example.it", "Prova", "", ""});
  form.BOKClick();
  EXPECT_NE(form.ModalResult(), mrOk);  // the dialog stays open
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors[0].startsWith("Invio e-mail non riuscito")) << boxes.errors[0].toStdString();
  // A failed SMTP send does not fall back to the mail program.
  EXPECT_TRUE(launcher.requests.isEmpty());
}

TEST_F(MailFormTest, SavingStoresTheFilledInTextsUnderTheNameTyped) {
  TWinFormEmail form;
  Prepare(form, {"", "", "", "invioreg"});
  form.NOMEMOD->setText("Sollecito");
  form.NOMEMOD->SetValue("Sollecito");
  EXPECT_TRUE(form.BSAVE->isEnabled());
  // The reply has to be in place before SaveTemplate runs, since a question is answered at the
  // moment it is put.
  boxes.answers = {true};
  EXPECT_TRUE(form.SaveTemplate());
  // The success notice lands in the errors list too, so an entry there does not by itself mean a
  // failure.
  EXPECT_EQ(boxes.errors.value(0), "Modello salvato correttamente ..");
  QFile saved(dir.filePath("modemail/Sollecito.IDM"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // What is saved is the text on screen: the company name is now fixed in place of %RAGSOC%, the
  // unfilled %PIVA% survives, and the editor's line breaks are written back as CRLF.
  EXPECT_EQ(saved.readAll(), "Registri di ROSSI SRL\r\nSpett.le ROSSI SRL\r\np.iva %PIVA%\r\n");
  EXPECT_EQ(form.LISTAMODELLI->currentText(), "Sollecito");
}

// Tab in the message moves on to the next field, as in every memo: the
// text sent keeps no tab.
TEST_F(MailFormTest, TabInTheMessageMovesOn) {
  TWinFormEmail form;
  Prepare(form, {"cliente@example.it", "", "/tmp/RegistriIva.PDF", "INVIOREG"});
  form.show();
  form.activateWindow();
  // A widget reports focus only in an active window, so the focus checks below would mean nothing
  // before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.MESSAGGIO->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  ASSERT_TRUE(form.MESSAGGIO->hasFocus());
  // With the cursor at the end, a Tab taken as text would be added to the message and caught by
  // the last check.
  form.MESSAGGIO->moveCursor(QTextCursor::End);
  QTest::keyClick(form.MESSAGGIO, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form.MESSAGGIO->hasFocus());
  EXPECT_FALSE(form.MESSAGGIO->toPlainText().contains('\t'));
}

}  // namespace
}  // namespace crv
