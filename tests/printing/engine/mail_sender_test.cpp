// Sending by SMTP through a small server the test runs on 127.0.0.1: what
// reaches the server (envelope, headers, body, attachment bytes) and what a
// refusal gives back; the settings file and the addresses taken.
#include "printing/engine/mail_sender.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace crv {
namespace {

// One SMTP session: answers every command, refusing the recipient with 550
// when asked, and keeps the commands and the message data it received.
class FakeSmtpServer {
 public:
  // Binds to port 0 so that the system picks a free port, which getsockname then reads back. The
  // socket is already listening when the constructor returns, so a client can connect before the
  // thread reaches accept. If binding fails, port stays 0 and no thread starts; the tests check
  // for that before sending.
  explicit FakeSmtpServer(bool refuseRecipient = false) : refuse_(refuseRecipient) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0)
      return;
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    worker_ = std::thread([this] { Serve(); });
  }
  ~FakeSmtpServer() {
    // A std::thread destroyed while still joinable ends the program, so the join comes first. The
    // listener is closed only afterwards, since the thread may still be waiting on it.
    if (worker_.joinable()) worker_.join();
    close(listener_);
  }
  // Waits for the session to end.
  void Finish() {
    // The thread fills commands and data without a lock, so they may be read only after this join.
    // A second call, or the destructor after it, finds nothing left to join.
    if (worker_.joinable()) worker_.join();
  }

  int port = 0;
  QByteArray commands;  // the lines outside DATA
  QByteArray data;      // the message as sent after DATA

 private:
  // Takes one line off the stream, without its CRLF. A read may bring several lines or part of
  // one, so what follows the line stays in buffer_ for the next call: "QUIT\r\nNO" gives "QUIT"
  // and keeps "NO". Returns false when the peer closes, on an error, or after ten seconds of
  // silence.
  bool ReadLine(int client, QByteArray* line) {
    line->clear();
    while (!buffer_.contains("\r\n")) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return false;
      char chunk[4096];
      const ssize_t n = recv(client, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buffer_.append(chunk, int(n));
    }
    const qsizetype end = buffer_.indexOf("\r\n");
    *line = buffer_.left(end);
    buffer_.remove(0, end + 2);
    return true;
  }
  // MSG_NOSIGNAL keeps a client that has already hung up from killing the test process with
  // SIGPIPE.
  static void Say(int client, const char* text) { send(client, text, strlen(text), MSG_NOSIGNAL); }

  void Serve() {
    pollfd p{listener_, POLLIN, 0};
    // Bounds the wait for a connection, so that joining the thread ends even when the client never
    // connects.
    if (poll(&p, 1, 10000) <= 0) return;
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    Say(client, "220 localhost ESMTP\r\n");
    QByteArray line;
    while (ReadLine(client, &line)) {
      const QByteArray verb = line.left(4).toUpper();
      if (verb != "DATA") commands += line + "\n";
      if (verb == "EHLO" || verb == "HELO") {
        Say(client, "250 localhost\r\n");
      } else if (verb == "RCPT" && refuse_) {
        // The session goes on after the refusal, leaving it to the client to quit or hang up.
        Say(client, "550 5.1.1 Utente sconosciuto\r\n");
      } else if (verb == "DATA") {
        Say(client, "354 End data with <CR><LF>.<CR><LF>\r\n");
        while (ReadLine(client, &line) && line != ".") data += line + "\r\n";
        // The message ended at the line holding a single dot, which is not kept. ReadLine strips
        // each CRLF and the loop puts it back, so data has the line ends as they were sent.
        Say(client, "250 OK queued\r\n");
      } else if (verb == "QUIT") {
        Say(client, "221 Bye\r\n");
        break;
      } else {
        Say(client, "250 OK\r\n");
      }
    }
    close(client);
  }

  bool refuse_;
  int listener_ = -1;
  // Started in the constructor's body, when the members declared after it, buffer_ included,
  // already exist.
  std::thread worker_;
  QByteArray buffer_;
};

TSmtpSettings LocalSettings(int port) {
  TSmtpSettings settings;
  settings.server = QStringLiteral("127.0.0.1");
  settings.port = port;
  settings.sender = QStringLiteral("studio@example.it");
  settings.connectTimeoutSeconds = 5;
  settings.transferTimeoutSeconds = 15;
  return settings;
}

// The bytes of the base64 part that follows the named file's headers.
QByteArray AttachmentBytes(const QByteArray& data, const QByteArray& fileName) {
  // The blank line after the file name ends the part's headers, and the next line starting with
  // two dashes is the boundary. Standard base64 has no dash, so the content cannot be cut short by
  // it. The line breaks are removed before decoding; a file name that is not found gives an empty
  // result.
  const qsizetype named = data.indexOf("filename=\"" + fileName + "\"");
  if (named < 0) return {};
  const qsizetype start = data.indexOf("\r\n\r\n", named) + 4;
  const qsizetype end = data.indexOf("\r\n--", start);
  return QByteArray::fromBase64(data.mid(start, end - start).replace("\r\n", ""));
}

TEST(SmtpMailSender, TheServerReceivesEnvelopeHeadersBodyAndAttachment) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("RegistriIva.PDF");
  QByteArray bytes("%PDF-1.4\n");
  // As 7 and 256 share no factor, the values run through all 256 bytes, line ends and zero
  // included: i = 75 gives 525 % 256 = 13, a carriage return. An attachment altered as text would
  // not compare equal.
  for (int i = 0; i < 3000; ++i) bytes.append(char(i * 7 % 256));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  // Closing writes out what is still buffered, so the sender reads the whole file from disk.
  file.close();

  FakeSmtpServer server;
  ASSERT_GT(server.port, 0);
  TSmtpMailSender sender(LocalSettings(server.port));
  const TMailMessage message{QString(), QStringLiteral("cliente@example.it"),
                             QStringLiteral("Registri iva già pronti"),
                             QStringLiteral("Buongiorno,\nin allegato i registri.\nCordiali saluti"), path};
  const Outcome sent = sender.Send(message);
  // Comes before the assertions because they read what the server's thread collected.
  server.Finish();
  ASSERT_TRUE(sent) << sent.Message().toStdString();
  EXPECT_TRUE(server.commands.contains("MAIL FROM:<studio@example.it>")) << server.commands.toStdString();
  EXPECT_TRUE(server.commands.contains("RCPT TO:<cliente@example.it>"));
  EXPECT_TRUE(server.data.contains("To: <cliente@example.it>\r\n"));
  EXPECT_TRUE(server.data.contains("Subject: " + EncodedHeaderText(message.subject) + "\r\n"));
  // The body is given with bare \n and must arrive with \r\n, the line end SMTP requires.
  EXPECT_TRUE(server.data.contains("Buongiorno,\r\nin allegato i registri.\r\nCordiali saluti"))
      << server.data.toStdString();
  EXPECT_EQ(AttachmentBytes(server.data, "RegistriIva.PDF"), bytes);
}

TEST(SmtpMailSender, ARefusalOrAMissingServerIsAFailureWithItsReason) {
  int closedPort = 0;
  {
    // The inner block makes the server's destructor close the listening socket before the second
    // half of the test tries the same port.
    FakeSmtpServer server(true);
    ASSERT_GT(server.port, 0);
    TSmtpMailSender refusing(LocalSettings(server.port));
    const Outcome refused = refusing.Send(
        {QString(), QStringLiteral("nessuno@example.it"), QStringLiteral("Prova"), QStringLiteral("x"), {}});
    server.Finish();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.Message().startsWith("Invio e-mail non riuscito")) << refused.Message().toStdString();
    EXPECT_TRUE(refused.Message().contains("550")) << refused.Message().toStdString();
    // Once the recipient is refused the client must not go on to send the message.
    EXPECT_TRUE(server.data.isEmpty());
    closedPort = server.port;
  }
  // The server's port, now that nobody listens on it.
  TSmtpMailSender unreachable(LocalSettings(closedPort));
  const Outcome failed = unreachable.Send({QString(), QStringLiteral("a@example.it"), QStringLiteral("Prova"), {}, {}});
  EXPECT_FALSE(failed);
  EXPECT_TRUE(failed.Message().startsWith("Invio e-mail non riuscito")) << failed.Message().toStdString();
}

TEST(SmtpMailSender, AddressesThatCouldCarryCommandsAreRefusedBeforeConnecting) {
  TSmtpMailSender sender(LocalSettings(1));  // nothing is ever reached
  struct Case {
    const char* recipient;
    const char* expected;
  } cases[] = {
      {"", "Indicare l'indirizzo di posta del destinatario"},
      {"a@b.it>\r\nRCPT TO:<x@y.it", "Indirizzo di posta non valido: "},
      {"mario rossi@b.it", "Indirizzo di posta non valido: "},
      {"senza-chiocciola", "Indirizzo di posta non valido: "},
  };
  for (const Case& c : cases) {
    const Outcome sent = sender.Send({QString(), QString::fromUtf8(c.recipient), QStringLiteral("x"), {}, {}});
    EXPECT_FALSE(sent);
    // The expected texts differ from the "Invio e-mail non riuscito" of a failed connection, which
    // shows that the address was turned down before any attempt to connect. The second case holds
    // a line break that would otherwise start another RCPT command.
    EXPECT_TRUE(sent.Message().startsWith(QString::fromUtf8(c.expected))) << c.recipient;
  }
}

TEST(SmtpMailSender, SettingsComeFromTheSmtpSectionWithTheUsualPorts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The first case has no Port and no Sender: SSL brings 465, and the user name serves as sender.
  // The second shows that an explicit port is kept and that the security name may be in lower
  // case. In the third the port alone is not enough, as without a server the settings do not count
  // as configured.
  struct Case {
    const char* text;
    bool configured;
    int port;
    TMailSecurity security;
    const char* sender;
  } cases[] = {
      {"[SMTP]\r\nServer=smtp.studio.it\r\nSecurity=SSL\r\nUser=io@studio.it\r\n", true, 465, TMailSecurity::Ssl,
       "io@studio.it"},
      {"[SMTP]\r\nServer=smtp.studio.it\r\nPort=587\r\nSecurity=starttls\r\nSender=uff@studio.it\r\n", true, 587,
       TMailSecurity::StartTls, "uff@studio.it"},
      {"[SMTP]\r\nPort=25\r\n", false, 25, TMailSecurity::None, ""},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath("posta.ini");
    QFile file(path);
    // The cases share one file, so it is truncated to leave nothing of a longer earlier text
    // behind a shorter one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.text);
    file.close();
    const TSmtpSettings s = ReadSmtpSettings(path);
    EXPECT_EQ(s.Configured(), c.configured) << c.text;
    EXPECT_EQ(s.port, c.port) << c.text;
    EXPECT_EQ(s.security, c.security) << c.text;
    EXPECT_EQ(s.sender, QString::fromUtf8(c.sender)) << c.text;
  }
  EXPECT_FALSE(ReadSmtpSettings(dir.filePath("missing.ini")).Configured());
}

TEST(SmtpMailSender, HeaderTextsAreEncodedOnlyWhenNeeded) {
  EXPECT_EQ(EncodedHeaderText("Registri iva 2011"), "Registri iva 2011");
  // CR and LF each become a space, hence the two spaces, and the rest stays inside the same header
  // line.
  EXPECT_EQ(EncodedHeaderText("Registri\r\nBcc: x@y.it"), "Registri  Bcc: x@y.it");
  const QByteArray encoded = EncodedHeaderText("Perché");
  ASSERT_TRUE(encoded.startsWith("=?UTF-8?B?"));
  // Drops the 10 characters of the prefix and the 2 of the closing "?=". "Perché" is 7 bytes in
  // UTF-8, so 12 base64 characters remain of the 24.
  EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(encoded.mid(10, encoded.size() - 12))), "Perché");
}

}  // namespace
}  // namespace crv
