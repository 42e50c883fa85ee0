#pragma once
// TWinFormEmail (" Invia modello a destinatario di posta"): one file sent by
// e-mail with a subject and a note, which may come from a named template
// (printing/engine/mail_templates.h). The message goes out by SMTP when the
// installation names a server, else to the desktop's mail program.
#include <QString>
#include <QStringList>
#include <functional>

#include "framework/window_dialog.h"
#include "printing/engine/mail_sender.h"
#include "printing/engine/mail_templates.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace crv {

class TMEditStr;

// What the caller hands over; any part may be empty.
struct TMailRequest {
  QString recipient;
  QString subject;       // replaces the template's subject when given
  QString attachment;
  QString templateName;  // loaded without asking when it exists
};

class TWinFormEmail : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinFormEmail(QWidget* parent = nullptr);

  // Shows the dialog; true only when the message was sent or handed over.
  bool Execute(const TMailRequest& request);
  // Fills the dialog as Execute does, without showing it.
  void Prepare(const TMailRequest& request);
  void AddPlaceholder(const QString& name, const QString& value) { placeholders_.Add(name, value); }
  // Lines following a loaded template under "link di riferimento:".
  void AddLinks(const QStringList& lines) { links_ << lines; }
  void FillTemplateList(const QString& selected);
  void ApplyPlaceholders();
  // Loads the selected template, asking first unless silent.
  bool LoadTemplate(bool silent);
  bool SaveTemplate();
  // Sends what the dialog holds; a failure is shown and answers false.
  bool SendMessage();

  bool ConfirmNew() override;
  bool ConfirmVar() override;

  QString TemplateFolder;
  TMEditStr *EMAIL, *OGGETTO, *NOMEMOD;
  QLabel* FILETOEMAIL;
  QPlainTextEdit* MESSAGGIO;
  QComboBox* LISTAMODELLI;
  QPushButton *BLOAD, *BSAVE, *BALLEGA;

  // Replaceable by tests: the file picker of BALLEGA.
  std::function<QString()> ChooseAttachment;

 private:
  QString Attachment() const;
  TMailPlaceholders placeholders_;
  QStringList links_;
};

// Sends on a worker thread while the wait box shows; the outcome of the
// sender.
Outcome SendBehindWaitBox(IMailSender& sender, const TMailMessage& message);

}  // namespace crv
