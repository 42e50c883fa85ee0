/*
 * Sends one message with an optional attachment over SMTP through libcurl, using settings read
 * from an ini file. Sending first checks addresses, server and attachment, so these errors are
 * reported before any connection is opened. It then fills a single curl handle with connection,
 * envelope, headers and MIME parts, and performs the transfer synchronously. Lists and MIME parts
 * are owned by local holders that must outlive the transfer, because libcurl only keeps pointers
 * to them.
 */
#include "printing/engine/mail_sender.h"

#include <QDateTime>
#include <QFileInfo>

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "common/folders.h"
#include "platform/inifile.h"

namespace crv {

QString SmtpSettingsFile() { return ProgramFolder + QStringLiteral("/config/posta.ini"); }

TSmtpSettings ReadSmtpSettings(const QString& path) {
  TSmtpSettings settings;
  IniFile ini;
  // A file that cannot be loaded gives the default settings rather than an error; Send then
  // refuses whatever is not configured.
  if (!ini.load(path)) return settings;
  const QString section = QStringLiteral("SMTP");
  settings.server = ini.readString(section, QStringLiteral("Server")).trimmed();
  // Case does not matter, and a missing or unknown value leaves the default security in place.
  const QString security = ini.readString(section, QStringLiteral("Security")).trimmed().toUpper();
  if (security == QLatin1String("STARTTLS"))
    settings.security = TMailSecurity::StartTls;
  else if (security == QLatin1String("SSL"))
    settings.security = TMailSecurity::Ssl;
  settings.port = ini.readInteger(section, QStringLiteral("Port"), 0);
  // Depends on the security already read: without a positive port SSL gets 465, while STARTTLS and
  // plain connections get 25.
  if (settings.port <= 0) settings.port = settings.security == TMailSecurity::Ssl ? 465 : 25;
  settings.user = ini.readString(section, QStringLiteral("User")).trimmed();
  // Unlike the other texts the password is not trimmed, since spaces at its ends may belong to it.
  settings.password = ini.readString(section, QStringLiteral("Password"));
  settings.sender = ini.readString(section, QStringLiteral("Sender")).trimmed();
  if (settings.sender.isEmpty()) settings.sender = settings.user;
  return settings;
}

// Checks the form only, not whether the mailbox exists. Blanks, brackets and separators are
// refused because the address is put between angle brackets in the envelope and in the headers,
// where they would change its meaning.
bool ValidMailAddress(const QString& address) {
  if (address.isEmpty() || address.count(QLatin1Char('@')) != 1) return false;
  for (QChar c : address)
    if (c.isSpace() || c < QChar(0x21) || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',') ||
        c == QLatin1Char(';'))
      return false;
  const qsizetype at = address.indexOf(QLatin1Char('@'));
  // Something must stand on both sides of the sign: "a@b" passes, "@b" and "a@" do not.
  return at > 0 && at < address.size() - 1;
}

QByteArray EncodedHeaderText(const QString& text) {
  QString flat = text;
  // A line break would end the header and turn the rest of the text into another one. Each
  // character is replaced on its own, so a CR LF pair leaves two spaces.
  flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  bool ascii = true;
  for (QChar c : flat)
    if (c.unicode() > 0x7E || c.unicode() < 0x20) ascii = false;
  if (ascii) return flat.toLatin1();
  // One character outside printable ASCII encodes the whole text: "Città" becomes
  // =?UTF-8?B?Q2l0dMOg?=.
  return "=?UTF-8?B?" + flat.toUtf8().toBase64() + "?=";
}

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  // The global initialisation must run before the first handle is created, and call_once also
  // makes concurrent first senders wait for it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Appends to a list, keeping it owned by holder.
bool Append(std::unique_ptr<curl_slist, ListDeleter>& holder, const QByteArray& line) {
  // On failure the old list is untouched and still owned by the holder.
  curl_slist* grown = curl_slist_append(holder.get(), line.constData());
  if (!grown) return false;
  // Appending to a list that is not empty returns the same head, so resetting without releasing
  // first would free the list just extended.
  holder.release();
  holder.reset(grown);
  return true;
}


}  // namespace

Outcome TSmtpMailSender::Send(const TMailMessage& message) {
  const QString failure = QStringLiteral("Invio e-mail non riuscito");
  const QString recipient = message.recipient.trimmed();
  // The message's own sender takes precedence; the configured one fills in when it is blank.
  const QString sender = message.sender.trimmed().isEmpty() ? settings_.sender : message.sender.trimmed();
  if (recipient.isEmpty()) return Outcome::Failure(QStringLiteral("Indicare l'indirizzo di posta del destinatario"));
  if (!ValidMailAddress(recipient))
    return Outcome::Failure(QStringLiteral("Indirizzo di posta non valido: ") + recipient);
  if (!ValidMailAddress(sender))
    return Outcome::Failure(QStringLiteral("Indirizzo del mittente non valido in ") + SmtpSettingsFile());
  if (!settings_.Configured()) return Outcome::Failure(QStringLiteral("Server di posta non indicato"));
  if (!message.attachment.isEmpty() && !QFileInfo(message.attachment).isFile())
    return Outcome::Failure(QStringLiteral("File da allegare inesistente: ") + message.attachment);

  InitCurlOnce();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return Outcome::Failure(failure);
  CURL* c = curl.get();
  // Starts empty so that the failure branch can tell whether libcurl wrote a reason.
  char errorText[CURL_ERROR_SIZE] = {0};
  const QByteArray url = (settings_.security == TMailSecurity::Ssl ? QByteArray("smtps://") : QByteArray("smtp://")) +
                         settings_.server.trimmed().toUtf8() + ':' + QByteArray::number(settings_.port);
  const QByteArray user = settings_.user.toUtf8();
  const QByteArray password = settings_.password.toUtf8();
  const QByteArray from = '<' + sender.toUtf8() + '>';
  // Every value goes to libcurl as an option of its own: nothing typed is
  // ever part of a command line.
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  // Keeps libcurl from using signals for its timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, settings_.transferTimeoutSeconds);
  // Makes encryption a condition: if the server does not offer the upgrade, the transfer fails
  // instead of going on in clear.
  if (settings_.security == TMailSecurity::StartTls) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  // Without a user no login is attempted and a configured password is ignored.
  if (!user.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  }
  // Sender and recipient are given twice: here as the envelope the server delivers by, and below
  // as the headers the reader sees.
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  std::unique_ptr<curl_slist, ListDeleter> recipients, headers;
  if (!Append(recipients, '<' + recipient.toUtf8() + '>')) return Outcome::Failure(failure);
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

  const QDateTime now = QDateTime::currentDateTime();
  if (!Append(headers, "Date: " + now.toString(Qt::RFC2822Date).toLatin1()) || !Append(headers, "From: " + from) ||
      !Append(headers, "To: <" + recipient.toUtf8() + '>') ||
      !Append(headers, "Subject: " + EncodedHeaderText(message.subject)) ||
      !Append(headers, "MIME-Version: 1.0"))
    return Outcome::Failure(failure);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
  curl_mimepart* text = curl_mime_addpart(mime.get());
  QByteArray body = message.body.toUtf8();
  // Existing CR LF pairs are first reduced to LF, otherwise the second step would turn them into
  // CR CR LF.
  body.replace("\r\n", "\n").replace('\n', "\r\n");
  curl_mime_data(text, body.constData(), size_t(body.size()));
  curl_mime_type(text, "text/plain; charset=UTF-8");
  curl_mime_encoder(text, "quoted-printable");
  if (!message.attachment.isEmpty()) {
    curl_mimepart* file = curl_mime_addpart(mime.get());
    const QByteArray path = QFileInfo(message.attachment).absoluteFilePath().toUtf8();
    // Names the file to be read rather than loading its contents here, so it must stay in place
    // until the transfer ends.
    if (curl_mime_filedata(file, path.constData()) != CURLE_OK) return Outcome::Failure(failure);
    const QByteArray name = QFileInfo(message.attachment).fileName().toUtf8();
    curl_mime_filename(file, name.constData());
    // The extension alone decides the type, in either case: "SCHEDE.PDF" is sent as a PDF.
    curl_mime_type(file, name.toLower().endsWith(".pdf") ? "application/pdf" : "application/octet-stream");
    curl_mime_encoder(file, "base64");
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

  const CURLcode result = curl_easy_perform(c);
  if (result != CURLE_OK) {
    // The buffer usually holds the more specific reason; the general text for the code is used
    // when it is empty.
    const QString reason = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(result));
    return Outcome::Failure(failure + QStringLiteral(": ") + reason.trimmed());
  }
  return Outcome::Success();
}

}  // namespace crv
