/*
 * Reads and builds the two binary files that go with a form: the compiled program, recognised by
 * its banner, and its messages in fixed-length records. Readers empty the caller's output first
 * and fill it only from bytes read without an error, while builders return bytes and leave the
 * writing to the caller.
 */
#include "taxforms/engine/program_file.h"

#include <QFile>
#include <QStringList>

#include "platform/codepage.h"
#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/model_files.h"

namespace crv {
namespace {

QString Located(const QString& path, qint64 offset) {
  return QLatin1Char('\n') + path + QStringLiteral(", posizione ") + QString::number(offset);
}

}  // namespace

Outcome ReadProgramFile(const QString& path, QByteArray* buffer) {
  buffer->clear();
  const QString refused = QStringLiteral("File di programma non valido.");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Outcome::Failure(refused + Located(path, 0));
  const QByteArray bytes = file.readAll();
  // The size test also catches a read that stopped short without raising an error.
  if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
    return Outcome::Failure(refused + Located(path, bytes.size()));
  const QByteArray banner(kProgramBanner, kProgramBannerLength);
  // Compared byte by byte so that the message can give the first wrong offset; a file that ends
  // after 10 matching bytes fails at 10.
  for (int i = 0; i < kProgramBannerLength; ++i) {
    if (i >= bytes.size() || bytes.at(i) != banner.at(i)) return Outcome::Failure(refused + Located(path, i));
  }
  *buffer = QByteArray(1, '*') + bytes;
  return Outcome::Success();
}

// The leading "*" is left out, since ReadProgramFile adds it: the first instruction is then at
// buffer index 34.
QByteArray BuildProgramFile(const QByteArray& instructions) {
  return QByteArray(kProgramBanner, kProgramBannerLength) + instructions;
}

Outcome ReadMessageFile(const QString& path, QStringList* records) {
  records->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return Outcome::Failure(InvalidModelFileMessage(path, 0));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return Outcome::Failure(InvalidModelFileMessage(path, bytes.size()));
  // A partial last record is never a message: only whole records count.
  for (qsizetype at = 0; at + kMessageRecordSize <= bytes.size(); at += kMessageRecordSize)
    records->append(ReadOemText(bytes, int(at) + 1, kMessageRecordSize - 1).trimmed());
  return Outcome::Success();
}

QByteArray BuildMessageFile(const QStringList& records) {
  QByteArray out;
  for (const QString& text : records) {
    QByteArray record(kMessageRecordSize, ' ');
    // Code page 850 uses one byte per character, so the cut at 72 bytes cannot split one.
    const QByteArray encoded = EncodeText(text, CodePage::Cp850).left(kMessageRecordSize - 1);
    record[0] = char(encoded.size());
    record.replace(1, encoded.size(), encoded);
    out += record;
  }
  return out;
}

}  // namespace crv
