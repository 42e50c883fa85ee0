/*
 * Looks up procedure names and descriptions in a table compiled into the program, and tells
 * whether this station refuses a procedure. The table is parsed once, at the first lookup, and
 * only read afterwards. The access bytes are shared state that LoadStationAccessBytes refills for
 * an operator and IsProcedureAllowedAtStation reads; until a load they are zero bytes, which
 * refuse nothing.
 */
#include "common/procedures.h"

#include "platform/paths.h"

#include <QFile>
#include <QStringList>
#include <vector>

namespace crv {
namespace {

// Number, code name and description separated by tabs, one line each.
constexpr char kTableData[] =
#include "common/procedure_table.tsv.inc"
    ;

struct Entries {
  std::vector<QString> codes, descriptions;
  // One element more than the count, so that a procedure number is its own index; element 0 stays
  // empty.
  Entries() : codes(ProcedureCount + 1), descriptions(ProcedureCount + 1) {
    const QStringList lines = QString::fromUtf8(kTableData).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
      if (line.startsWith('#')) continue;
      const QStringList cells = line.split('\t');
      bool ok = false;
      const int n = cells.value(0).toInt(&ok);
      if (!ok || n < 1 || n > ProcedureCount) continue;
      codes[n] = cells.value(1);
      descriptions[n] = cells.value(2);
    }
  }
};

const Entries& Table() {
  static const Entries entries;
  return entries;
}

}  // namespace

QString ProcedureTable::CodeName(int n) {
  return (n >= 1 && n <= ProcedureCount) ? Table().codes[n] : QString();
}

QString ProcedureTable::Description(int n) {
  return (n >= 1 && n <= ProcedureCount) ? Table().descriptions[n] : QString();
}

int FindProcedure(const QString& codeName) {
  const auto& codes = Table().codes;
  for (int n = 1; n <= ProcedureCount; ++n)
    if (codes[n] == codeName && !codeName.isEmpty()) return n;
  return 0;
}

QByteArray& StationAccessBytes() {
  static QByteArray bytes(ProcedureCount, '\0');
  return bytes;
}

bool LoadStationAccessBytes(const QString& programFolder, const QString& operatorCode) {
  QByteArray& bytes = StationAccessBytes();
  // Start from a full set of '.' so that no refusal of an earlier operator survives.
  bytes = QByteArray(ProcedureCount, '.');
  const QString path = FindInFolder(programFolder, "TRACE." + operatorCode);
  if (path.isEmpty()) return true;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    bytes.fill('X');
    return false;
  }
  const QByteArray read = f.read(ProcedureCount);
  if (f.error() != QFile::NoError) {
    bytes.fill('X');
    return false;
  }
  // Overwrites only as many bytes as were read, so the array keeps its full length and at(n - 1)
  // stays in range.
  bytes.replace(0, read.size(), read);
  return true;
}

bool IsProcedureAllowedAtStation(int n) {
  if (n < 1 || n > ProcedureCount) return true;
  return StationAccessBytes().at(n - 1) != 'X';
}

QString StationRefusalMessage(int n) {
  return ProcedureTable::Description(n) + '\r' + QStringLiteral("Accesso non consentito alla stazione corrente");
}

}  // namespace crv
