/*
 * Turns a port name into a destination and delivers a job's raw bytes to it. SendToPort reads the
 * settings file again at each call, so a changed mapping counts from the next job. The bytes are
 * then written to a device, appended to a file or piped into an lp process, and each way of
 * failing gives the same message.
 */
#include "printing/engine/printer_ports.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "platform/inifile.h"

namespace crv {

namespace {

Outcome PortFailure(const QString& portName) {
  return Outcome::Failure(QStringLiteral("Dispositivo di stampa ") + portName +
                          QStringLiteral(" non valido oppure non pronto"));
}

}  // namespace

TPortTarget ResolvePort(const QString& programFolder, const QString& portName) {
  IniFile ini;
  ini.load(QDir(programFolder).filePath(QStringLiteral("config/stampanti.ini")));
  const QString value = ini.readString(QStringLiteral("PORTE"), portName.trimmed()).trimmed();
  TPortTarget t;
  if (value.isEmpty()) return t;
  if (value.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    t.kind = TPortTarget::File;
    t.target = value.mid(5).trimmed();
  } else if (value.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive)) {
    t.kind = TPortTarget::Cups;
    t.target = value.mid(5).trimmed();
  } else {
    t.kind = TPortTarget::Device;
    t.target = value;
  }
  // A prefix with nothing behind it, such as "file:", counts as unmapped, so no empty name is
  // opened.
  if (t.target.isEmpty()) t.kind = TPortTarget::Unmapped;
  return t;
}

QByteArray PortInitCodes(int printType, bool sendPageLength, int formLines) {
  QByteArray codes("\x1b\x40", 2);
  if (sendPageLength) {
    codes.append("\x1b\x43", 2);
    // The length travels as one byte: 300 is held at 255, where a plain cast would send 44.
    codes.append(char(std::clamp(formLines, 0, 255)));
  }
  if (printType == 1) codes.append("\x1b\x4d", 2);
  if (printType == 2) codes.append('\x0f');
  return codes;
}

Outcome SendToPort(const QString& programFolder, const QString& portName, const QByteArray& bytes) {
  const TPortTarget t = ResolvePort(programFolder, portName);
  switch (t.kind) {
    case TPortTarget::Unmapped:
      return PortFailure(portName);
    case TPortTarget::Device:
    case TPortTarget::File: {
      QFile out(t.target);
      const QIODevice::OpenMode mode =
          t.kind == TPortTarget::File ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly;
      // The flush is tested too, because a write may only have filled the buffer.
      if (!out.open(mode) || out.write(bytes) != bytes.size() || !out.flush()) return PortFailure(portName);
      out.close();
      if (out.error() != QFileDevice::NoError) return PortFailure(portName);
      return Outcome::Success();
    }
    case TPortTarget::Cups: {
      QProcess lp;
      lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), t.target, QStringLiteral("-o"), QStringLiteral("raw")});
      if (!lp.waitForStarted(10000)) return PortFailure(portName);
      lp.write(bytes);
      // Closing the channel tells lp that its input has ended; otherwise it would wait for more
      // until the timeout below.
      lp.closeWriteChannel();
      if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        return PortFailure(portName);
      return Outcome::Success();
    }
  }
  return PortFailure(portName);
}

}  // namespace crv
