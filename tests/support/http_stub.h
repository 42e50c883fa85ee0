#pragma once
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace crv::test {

// A small HTTP server on 127.0.0.1 for the tests of code that queries an
// endpoint: it records each request line and answers every request with
// the same status and body, after a delay (or never). Needs Qt Network and
// an event loop.
//
//   HttpStub server;
//   ASSERT_TRUE(server.Listen());
//   server.body = "ID;VERSIONE\r\n12.7;...\r\n";
//   ... query server.Address() ...
//   EXPECT_EQ(server.requestLines.value(0), "GET /path?x=1 HTTP/1.1");
class HttpStub : public QObject {
 public:
  int status = 200;
  QByteArray body;
  int delayMs = 0;  // -1: the request is read but never answered
  QStringList requestLines;

  bool Listen() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
    });
    return server_.listen(QHostAddress::LocalHost, 0);
  }
  QString Address() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
  int Answered() const { return answered_; }

 private:
  void Serve(QTcpSocket* socket) {
    socket->setParent(this);
    auto* received = new QByteArray;
    connect(socket, &QObject::destroyed, this, [received] { delete received; });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
      received->append(socket->readAll());
      const int end = received->indexOf("\r\n\r\n");
      if (end < 0 || socket->property("seen").toBool()) return;
      socket->setProperty("seen", true);
      requestLines << QString::fromLatin1(received->left(received->indexOf("\r\n")));
      if (delayMs < 0) return;
      QPointer<QTcpSocket> alive(socket);
      QTimer::singleShot(delayMs, this, [this, alive] {
        if (alive) Answer(alive);
      });
    });
  }

  void Answer(QTcpSocket* socket) {
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Error";
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    response += "Content-Type: text/plain\r\nConnection: close\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket->write(response);
    socket->disconnectFromHost();
    ++answered_;
  }

  QTcpServer server_;
  int answered_ = 0;
};

}  // namespace crv::test
