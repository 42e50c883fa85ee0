#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace crv::test {

// Records of the tax agency's telematic format for the tests: 1900 bytes,
// the kind at 1, fields by position, CR LF at 1899.
inline QString TelRecord(QChar kind, const QList<QPair<int, QString>>& fields = {}) {
  QString r(1900, QLatin1Char(' '));
  r[0] = kind;
  for (const auto& [position, text] : fields) r.replace(position - 1, text.size(), text);
  r.replace(1898, 2, QStringLiteral("\r\n"));
  return r;
}
inline QString ARecord(const QString& model, const QString& yy) { return TelRecord('A', {{16, model}, {19, yy}}); }
inline QString BRecord(const QString& taxCode, const QList<QPair<int, QString>>& fields = {}) {
  QList<QPair<int, QString>> all{{2, taxCode.leftJustified(16)}};
  return TelRecord('B', all + fields);
}
// A data record of the taxpayer whose code=value pairs follow one another
// from position 90 (C, D: codes of 8 with values of 16) or 101 (U and T:
// codes of 6 with values of 11, after the activity at 90 and the key at
// 99).
inline QString DataRecord(QChar kind, const QString& taxCode, const QString& module,
                          const QList<QPair<QString, QString>>& pairs, const QString& activity = QString(),
                          const QString& key = QString()) {
  const bool shortCodes = kind == QLatin1Char('U') || kind == QLatin1Char('T');
  QString text;
  for (const auto& [code, value] : pairs) text += code + value.rightJustified(shortCodes ? 11 : 16);
  QList<QPair<int, QString>> fields{{2, taxCode.leftJustified(16)}, {18, module}};
  if (shortCodes) fields << qMakePair(90, activity) << qMakePair(99, key) << qMakePair(101, text);
  else fields << qMakePair(90, text);
  return TelRecord(kind, fields);
}
inline QString ZRecord() { return TelRecord('Z'); }

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}
inline void WriteTelFile(const QString& path, const QStringList& records) {
  WriteBytes(path, EncodeText(records.join(QString())));
}
inline void WriteLines(const QString& path, const QStringList& lines) {
  WriteBytes(path, EncodeText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

}  // namespace crv::test
