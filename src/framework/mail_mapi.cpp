/*
 * Passes a message to the desktop's mail client through xdg-email, and separately lets the
 * operator pick a file name. SendMailByMapi builds the arguments, starts the program through the
 * current launcher and turns the outcome into true or a reason in Italian. PickFileName converts
 * its "description|pattern" text with FileDialogFilters before it opens the dialog.
 */
#include "framework/mail_mapi.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/appexec_launcher.h"
#include "platform/paths.h"

namespace crv {

namespace {

// How long the hand-over may take before the client is taken as started:
// some clients keep xdg-email waiting until their window closes.
constexpr int kMailHandOverMsecs = 5000;

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

// The recipient goes last, as the one argument without an option name. Without an attachment the
// list has six entries, with one it has eight. The attachment path is made absolute so that it
// does not depend on the working directory of the program that reads it.
QStringList MailClientArguments(const QString& recipient, const QString& subject,
                                const QString& body, const QString& attachment) {
  QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                   QStringLiteral("--body"), body};
  if (!attachment.isEmpty())
    args << QStringLiteral("--attach") << QFileInfo(NativePath(attachment)).absoluteFilePath();
  args << recipient;
  return args;
}

// Success means that the client took the message, not that the message was sent. A client still
// running after the wait also counts as success, because the exit code is looked at only once the
// program has finished.
bool SendMailByMapi(const QString& recipient, const QString& subject, const QString& body,
                    const QString& attachment, QString* error) {
  // A recipient of blanks alone counts as missing, and nothing is started.
  if (recipient.trimmed().isEmpty()) {
    SetError(error, QStringLiteral("Indirizzo del destinatario mancante"));
    return false;
  }
  ProcessRequest request;
  request.program = QStringLiteral("xdg-email");
  request.arguments = MailClientArguments(recipient, subject, body, attachment);
  // Built from the same program and arguments as the request, so the two forms cannot differ.
  request.commandLine = BuildCommandLine(request.program, request.arguments);
  request.waitMsecs = kMailHandOverMsecs;
  const ProcessOutcome outcome = CurrentLauncher().Start(request);
  if (!outcome.started) {
    SetError(error, QStringLiteral("Nessun programma di posta disponibile (xdg-email)"));
    return false;
  }
  if (outcome.finished && outcome.exitCode != 0) {
    SetError(error, QStringLiteral("Il programma di posta non ha accettato il messaggio (codice %1)")
                        .arg(outcome.exitCode));
    return false;
  }
  return true;
}

QStringList FileDialogFilters(const QString& filter) {
  // Matches one closing pair of brackets at the end of the description. It is removed because the
  // patterns are added in brackets again below; brackets earlier in the text stay.
  static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Works in pairs, so a last description without a pattern is dropped: "A|*.a|B" gives one entry,
  // and an empty filter gives none.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    description.remove(trailingPatterns);
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // "Testi (*.txt)|*.txt;*.log" becomes "Testi (*.txt *.log)". Both texts go into one arg call,
    // so a "%1" inside a description is not taken for a place marker.
    filters << QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.trimmed());
  }
  return filters;
}

QString PickFileName(const QString& folder, const QString& filter, QString& fileName) {
  // Emptied first, so that a cancelled dialog leaves no earlier name in the caller's variable.
  fileName.clear();
  QFileDialog dialog(nullptr);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setSizeGripEnabled(true);
  dialog.setDirectory(NativePath(folder));
  const QStringList filters = FileDialogFilters(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    fileName = QFileInfo(dialog.selectedFiles().first()).fileName();
  return fileName;
}

}  // namespace crv
