/*
 * Reads and edits lists of name=value lines by cutting each line at its first equals sign, so a
 * value may contain more of them: "A=B=C" has the name A and the value "B=C".
 */
#include "taxlinks/engine/name_values.h"

namespace crv {

QString LineName(const QString& line) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? line : line.left(eq);
}

// A line without an equals sign is all name, so its value is empty.
QString LineValue(const QString& line) {
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : line.mid(eq + 1);
}

int FindName(const QStringList& list, const QString& name) {
  for (int i = 0; i < list.size(); ++i)
    if (LineName(list.at(i)).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString ListValue(const QStringList& list, const QString& name) {
  const int i = FindName(list, name);
  return i < 0 ? QString() : LineValue(list.at(i));
}

// An existing line keeps its own spelling of the name, since the search ignores case.
void SetListValue(QStringList& list, const QString& name, const QString& value) {
  const int i = FindName(list, name);
  if (i < 0) list << name + QLatin1Char('=') + value;
  else list[i] = LineName(list.at(i)) + QLatin1Char('=') + value;
}

void SplitCodeMap(const QStringList& map, QStringList* codes, QStringList* targets) {
  codes->clear();
  targets->clear();
  for (const QString& line : map) {
    // Skipped for both lists, which keeps them paired by index.
    if (line.trimmed().isEmpty()) continue;
    *codes << LineName(line) + QLatin1Char('=');
    *targets << LineValue(line) + QLatin1Char('=');
  }
}

}  // namespace crv
