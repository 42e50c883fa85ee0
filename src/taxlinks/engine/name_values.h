#pragma once
#include <QString>
#include <QStringList>

namespace crv {

// Lists of name=value lines, as values travel between the telematic
// reader, the calculations and the quadro. Names are found without regard
// to case; the first line of a name holds its value.
QString LineName(const QString& line);
QString LineValue(const QString& line);
int FindName(const QStringList& list, const QString& name);
QString ListValue(const QStringList& list, const QString& name);
// Replaces the value of name, or appends the line.
void SetListValue(QStringList& list, const QString& name, const QString& value);

// A code map (CODE[/options]=TARGET lines) as two lists of equal length:
// the name sides with empty values, the value sides with empty values.
void SplitCodeMap(const QStringList& map, QStringList* codes, QStringList* targets);

}  // namespace crv
