#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

// A value list (<list>.LST, OEM text): the title on line 1, then one code
// per line written "code. description", what follows the first ";" outside
// double quotes ignored.

// The lines of a list file, decoded; missing is true when there is no file.
// A file that cannot be read is refused with "File della lista non valido."
// and the file and offset on a second line.
Outcome ReadValueListFile(const QString& path, QStringList* lines, bool* missing);

// The used part of a line: trimmed, cut before the first unquoted ";", its
// surrounding quotes removed.
QString ValueListEntry(const QString& line);

// The description of code: the first line (the title included) whose used
// part begins with code + "."; false when none does.
bool FindValueListCode(const QStringList& lines, const QString& code, QString* description);

// The chooser's view of a list: the title (its surrounding quotes removed)
// and the offered lines " code. description " ("_" read as "."; lines
// without "." left out); current is the line of the given code, or -1.
struct ValueListChoice {
  QString title;
  QStringList lines;
  int current = -1;
};
ValueListChoice ValueListChoiceOf(const QStringList& lines, const QString& code);
// A chosen line split at its first ". ": the trimmed code and description.
void SplitChosenLine(const QString& line, QString* code, QString* description);

}  // namespace crv
