#pragma once
// Sending one message with its attachment. When the installation names an
// outgoing mail server (config/posta.ini under the program folder) the
// message goes out by SMTP through libcurl; otherwise the form hands it to
// the desktop's mail program.
//
//   [SMTP]
//   Server=smtp.studio.it
//   Port=587
//   Security=STARTTLS        ; none, STARTTLS or SSL
//   User=studio@studio.it
//   Password=...
//   Sender=studio@studio.it
#include <QString>

#include "common/outcome.h"

namespace crv {

struct TMailMessage {
  QString sender;
  QString recipient;
  QString subject;
  QString body;
  QString attachment;  // a file path; empty: none
};

class IMailSender {
 public:
  virtual ~IMailSender() = default;
  // Failure with the reason in Italian.
  virtual Outcome Send(const TMailMessage& message) = 0;
};

enum class TMailSecurity { None, StartTls, Ssl };

struct TSmtpSettings {
  QString server;
  int port = 25;
  TMailSecurity security = TMailSecurity::None;
  QString user;
  QString password;
  QString sender;
  long connectTimeoutSeconds = 20;
  long transferTimeoutSeconds = 180;

  bool Configured() const { return !server.trimmed().isEmpty(); }
};

// <program folder>/config/posta.ini.
QString SmtpSettingsFile();
// The [SMTP] section of the file; not configured when the file or the
// server is missing. Port 465 for SSL and 25 otherwise when none is given.
TSmtpSettings ReadSmtpSettings(const QString& path);

// An address as the server takes it: no blanks, line ends or angle
// brackets, one "@" with something on both sides.
bool ValidMailAddress(const QString& address);
// A header text as RFC 2047 asks: ASCII as it is, anything else as
// "=?UTF-8?B?...?=". Line ends become blanks.
QByteArray EncodedHeaderText(const QString& text);

class TSmtpMailSender : public IMailSender {
 public:
  explicit TSmtpMailSender(TSmtpSettings settings) : settings_(std::move(settings)) {}
  Outcome Send(const TMailMessage& message) override;

 private:
  TSmtpSettings settings_;
};

}  // namespace crv
