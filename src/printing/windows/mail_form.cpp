/*
 * Composes an e-mail with a subject, a note and an optional attachment, and sends it by SMTP when
 * the settings are configured, otherwise through MAPI. Execute calls Prepare, which fills the
 * fields from a stored template and then from the request, and shows the dialog; confirming runs
 * SendMessage, and the dialog closes with success only if that worked. Templates are read from and
 * saved to TemplateFolder, and placeholders are replaced right after loading. The SMTP send runs
 * on a worker thread while a local event loop keeps the windows alive.
 */
#include "printing/windows/mail_form.h"

#include <QComboBox>
#include <QDate>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <thread>

#include "books/company_values.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "framework/mail_mapi.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"

namespace crv {

namespace {

// Fills position 0 of the template list, so real templates start at index 1 and LoadTemplate
// treats index 0 as no choice.
const QString kNoTemplate = QStringLiteral("...");
// Marks the label as having no file. Attachment() compares the label with this exact text, blanks
// included.
const QString kNoFile = QStringLiteral(" .. ");

// Makes an edit that takes no part in table reads or writes: its content belongs to the dialog and
// not to a record.
TMEditStr* Edit(QWidget* parent, TRuzevConf* config, const char* name, int length) {
  auto* edit = new TMEditStr(parent, config);
  edit->setObjectName(QLatin1String(name));
  edit->setMaxLength(length);
  edit->SetLenVis(length);
  edit->NotReadTable = true;
  edit->NotWriteTable = true;
  return edit;
}

}  // namespace

// Blocks the caller until the send is over, yet keeps events running. The worker uses references
// to the caller's arguments and to locals of this function, so it must be joined before returning.
Outcome SendBehindWaitBox(IMailSender& sender, const TMailMessage& message) {
  std::atomic<bool> done{false};
  Outcome result = Outcome::Success();
  ShowWaitBox(QStringLiteral("Invio e-mail in corso ..."));
  std::thread worker([&] {
    // The result is stored before done is raised; the opposite order would announce a result that
    // isn't there yet.
    result = sender.Send(message);
    done = true;
  });
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done) loop.quit();
  });
  poll.start(30);
  // User input is held back so that the operator can't start a second send meanwhile. If the
  // worker finishes between this test and exec, the next timer tick, at most about 30 ms later,
  // still ends the loop.
  if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The join also guarantees that the result is completely written before it is returned.
  worker.join();
  CloseWaitBox();
  return result;
}

TWinFormEmail::TWinFormEmail(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinFormEmail");
  setWindowTitle(QStringLiteral(" Invia modello a destinatario di posta"));
  Config->DisableCaFree = true;
  QWidget* area = LayoutArea();
  auto* grid = new QGridLayout(area);
  EMAIL = Edit(area, Config, "EMAIL", 58);
  EMAIL->setToolTip(QStringLiteral("Indirizzo e-mail"));
  OGGETTO = Edit(area, Config, "OGGETTO", 58);
  FILETOEMAIL = new QLabel(kNoFile, area);
  FILETOEMAIL->setObjectName("FILETOEMAIL");
  MESSAGGIO = new QPlainTextEdit(area);
  MESSAGGIO->setObjectName("MESSAGGIO");
  MESSAGGIO->setTabChangesFocus(true);  // Tab moves on, as in every memo
  LISTAMODELLI = new QComboBox(area);
  LISTAMODELLI->setObjectName("LISTAMODELLI");
  NOMEMOD = Edit(area, Config, "NOMEMOD", 27);
  NOMEMOD->setToolTip(QStringLiteral("Nome modello "));
  BLOAD = new QPushButton(QStringLiteral("Carica modello \r\npredefinito .."), area);
  BLOAD->setObjectName("BLOAD");
  BSAVE = new QPushButton(QStringLiteral("Salva oggetto e note \r\ncorrenti come modello ..."), area);
  BSAVE->setObjectName("BSAVE");
  BALLEGA = new QPushButton(QStringLiteral("Seleziona eventuale file da allegare .."), area);
  BALLEGA->setObjectName("BALLEGA");
  int row = 0;
  grid->addWidget(new QLabel(QStringLiteral("Indirizzo di posta:"), area), row, 0);
  grid->addWidget(EMAIL, row++, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Oggetto:"), area), row, 0);
  grid->addWidget(OGGETTO, row++, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("File da inviare:"), area), row, 0);
  grid->addWidget(FILETOEMAIL, row, 1);
  grid->addWidget(BALLEGA, row++, 2);
  grid->addWidget(new QLabel(QStringLiteral("Note:"), area), row, 0, Qt::AlignTop);
  grid->addWidget(MESSAGGIO, row++, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Leggi modello predefinito"), area), row, 0);
  grid->addWidget(LISTAMODELLI, row, 1);
  grid->addWidget(BLOAD, row++, 2);
  grid->addWidget(new QLabel(QStringLiteral("Salva modello con nome .."), area), row, 0);
  grid->addWidget(NOMEMOD, row, 1);
  grid->addWidget(BSAVE, row++, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);
  BOK->setText(QStringLiteral("email"));
  BOK->setToolTip(QStringLiteral("Conferma invio [F2]"));
  BSAVE->setEnabled(false);
  Config->FocusNEW = EMAIL;
  Config->FocusVAR = EMAIL;

  // The save button opens only for a name that isn't blank, so a click never reaches SaveTemplate
  // without one.
  connect(NOMEMOD, &QLineEdit::textChanged, this,
          [this](const QString& text) { BSAVE->setEnabled(!text.trimmed().isEmpty()); });
  connect(BLOAD, &QPushButton::clicked, this, [this] { LoadTemplate(false); });
  connect(BSAVE, &QPushButton::clicked, this, [this] { SaveTemplate(); });
  connect(BALLEGA, &QPushButton::clicked, this, [this] {
    const QString file = ChooseAttachment ? ChooseAttachment() : QFileDialog::getOpenFileName(this);
    // A cancelled picker gives an empty name. In that case, or when the path isn't a file, the
    // former choice stays.
    if (!file.isEmpty() && QFileInfo(file).isFile()) FILETOEMAIL->setText(file);
  });

  // The table is filled once, with the moment the dialog was made.
  const QDateTime now = QDateTime::currentDateTime();
  AddPlaceholder(QStringLiteral("OGGI"), now.date().toString(QStringLiteral("dd/MM/yyyy")));
  AddPlaceholder(QStringLiteral("TIME"), now.time().toString(QStringLiteral("hh:mm:ss")));
  AddPlaceholder(QStringLiteral("RAGSOC"), CompanyRegistryName);
  AddPlaceholder(QStringLiteral("INDANA"), CompanyAddress);
  AddPlaceholder(QStringLiteral("CAPANA"), CompanyPostcode);
  AddPlaceholder(QStringLiteral("PRANA"), CompanyProvince);
  AddPlaceholder(QStringLiteral("PIVA"), CompanyVatNumber);
  AddPlaceholder(QStringLiteral("CODFISC"), CompanyTaxCode);
  resize(998, 540);
}

// The template is loaded first and the request's own values are written over it, so a given
// subject wins over the template's. That subject is set after the placeholders were applied and is
// therefore shown as passed.
void TWinFormEmail::Prepare(const TMailRequest& request) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  // A folder set by the caller beforehand is kept.
  if (TemplateFolder.isEmpty()) TemplateFolder = MailTemplateFolder();
  EnsureFolder(TemplateFolder);
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  const QString listed = MatchMailTemplate(ListMailTemplates(TemplateFolder), request.templateName);
  if (!request.templateName.trimmed().isEmpty() && !listed.isEmpty()) {
    NOMEMOD->SetValue(listed);
    // Must come before LoadTemplate, which takes the name from the list's current selection.
    FillTemplateList(listed);
    LoadTemplate(true);
  } else {
    FillTemplateList(QString());
  }
  if (!request.attachment.isEmpty()) FILETOEMAIL->setText(request.attachment);
  if (!request.recipient.isEmpty()) EMAIL->SetValue(request.recipient);
  if (!request.subject.isEmpty()) OGGETTO->SetValue(request.subject);
  // An attachment handed over by the caller can't be exchanged in the dialog.
  BALLEGA->setEnabled(request.attachment.isEmpty());
}

bool TWinFormEmail::Execute(const TMailRequest& request) {
  Prepare(request);
  const bool sent = ShowModal() == mrOk;
  SetStatus(sfNORMAL);
  return sent;
}

void TWinFormEmail::FillTemplateList(const QString& selected) {
  const QStringList names = ListMailTemplates(TemplateFolder);
  LISTAMODELLI->clear();
  LISTAMODELLI->addItem(kNoTemplate);
  LISTAMODELLI->addItems(names);
  const QString match = MatchMailTemplate(names, selected);
  // The +1 skips the "..." entry. With the names A and B and B selected, the index found is 1 and
  // the list goes to 2; without a match it goes to 0.
  LISTAMODELLI->setCurrentIndex(match.isEmpty() ? 0 : int(names.lastIndexOf(match)) + 1);
  BLOAD->setEnabled(!names.isEmpty());
}

// Passes subject and note through the placeholder table as one template, splitting the note into
// lines and joining it again. An empty table leaves both fields untouched.
void TWinFormEmail::ApplyPlaceholders() {
  if (placeholders_.IsEmpty()) return;
  TMailTemplate texts{OGGETTO->text(), MESSAGGIO->toPlainText().split(QLatin1Char('\n'))};
  placeholders_.Apply(&texts);
  OGGETTO->SetValue(texts.subject);
  MESSAGGIO->setPlainText(texts.lines.join(QLatin1Char('\n')));
}

// Silent mode drops the question and the message about a missing selection, but a template that
// can't be read is still reported.
bool TWinFormEmail::LoadTemplate(bool silent) {
  const QString name = LISTAMODELLI->currentText();
  if (LISTAMODELLI->currentIndex() <= 0) {
    if (!silent) ShowErrorBox(QStringLiteral("Selezionare il modello"));
    return false;
  }
  if (!silent &&
      !AskConfirmation(QStringLiteral("Cancellare il contenuto corrente e caricare il modello: ") + name + QLatin1Char('?')))
    return false;
  TMailTemplate loaded;
  if (const Outcome read = LoadMailTemplate(TemplateFolder, name, &loaded); !read) {
    ShowErrorBox(read.Message());
    return false;
  }
  // The links are added before the placeholders are applied, so their text goes through the
  // replacement as well.
  if (!links_.isEmpty()) loaded.lines << QString() << QStringLiteral("link di riferimento:") << links_;
  OGGETTO->SetValue(loaded.subject);
  MESSAGGIO->setPlainText(loaded.lines.join(QLatin1Char('\n')));
  NOMEMOD->SetValue(name);
  ApplyPlaceholders();
  return true;
}

// Saves the fields as they stand. It needs a subject, asks for confirmation, and asks again when a
// template of that name exists.
bool TWinFormEmail::SaveTemplate() {
  CommitCurrentField();
  if (OGGETTO->text().trimmed().isEmpty()) {
    ShowErrorBox(QStringLiteral("Compilare il campo oggetto ..."));
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Salvare il contenuto corrente come modello ?"))) return false;
  const QString name = NOMEMOD->text().trimmed();
  if (QFileInfo::exists(MailTemplatePath(TemplateFolder, name)) &&
      !AskConfirmation(QStringLiteral("Il modello esiste già\rSovrascrivere ?")))
    return false;
  const TMailTemplate texts{OGGETTO->text(), MESSAGGIO->toPlainText().split(QLatin1Char('\n'))};
  if (const Outcome saved = SaveMailTemplate(TemplateFolder, name, texts); !saved) {
    ShowErrorBox(saved.Message());
    return false;
  }
  ShowErrorBox(QStringLiteral("Modello salvato correttamente .."), 1);
  FillTemplateList(name);
  return true;
}

QString TWinFormEmail::Attachment() const {
  const QString file = FILETOEMAIL->text();
  return file == kNoFile ? QString() : file.trimmed();
}

// The settings are read anew at each send. MAPI is used only when no SMTP server is configured; a
// failed SMTP send is reported and not retried that way.
bool TWinFormEmail::SendMessage() {
  const QString recipient = EMAIL->text().trimmed();
  if (recipient.isEmpty()) {
    ShowErrorBox(QStringLiteral("Indicare l'indirizzo di posta del destinatario"));
    return false;
  }
  const TMailMessage message{QString(), recipient, OGGETTO->text(), MESSAGGIO->toPlainText(), Attachment()};
  const TSmtpSettings settings = ReadSmtpSettings(SmtpSettingsFile());
  if (settings.Configured()) {
    TSmtpMailSender sender(settings);
    const Outcome sent = SendBehindWaitBox(sender, message);
    if (!sent) ShowErrorBox(sent.Message());
    return bool(sent);
  }
  QString error;
  if (!SendMailByMapi(message.recipient, message.subject, message.body, message.attachment, &error)) {
    ShowErrorBox(error.isEmpty() ? QStringLiteral("Impossibile passare il messaggio al programma di posta") : error);
    return false;
  }
  return true;
}

// Both ways of confirming send the message. Prepare puts the dialog in sfVAR, so the two must
// behave alike.
bool TWinFormEmail::ConfirmNew() { return ConfirmVar(); }

bool TWinFormEmail::ConfirmVar() {
  // A refused field or a failed send answers false, which leaves the dialog open with its text for
  // another try.
  if (!CommitCurrentField() || !SendMessage()) return false;
  // Sent: nothing is left to cancel when the dialog closes.
  SetStatus(sfNORMAL);
  return true;
}

}  // namespace crv
