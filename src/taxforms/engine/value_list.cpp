/*
 * Reads a code list from disk into lines and answers questions about those lines, keeping no state
 * between calls. ReadValueListFile decodes the text, and its lines serve both the lookup by code
 * and the chooser's view, which cut code lines through ValueListEntry. SplitChosenLine turns a
 * line picked in the chooser back into code and description.
 */
#include "taxforms/engine/value_list.h"

#include <QFile>

#include "common/text_routines.h"
#include "platform/codepage.h"

namespace crv {

Outcome ReadValueListFile(const QString& path, QStringList* lines, bool* missing) {
  lines->clear();
  *missing = !QFile::exists(path);
  if (*missing) return Outcome::Success();
  QFile file(path);
  QByteArray bytes;
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  if (!file.isOpen() || file.error() != QFileDevice::NoError)
    return Outcome::Failure(QStringLiteral("File della lista non valido.\n") + path + QStringLiteral(", posizione ") +
                            QString::number(bytes.size()));
  QString text = DecodeText(bytes, CodePage::Cp850);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  *lines = text.split(QLatin1Char('\n'));
  // A final newline leaves one empty element after the split, dropped here; an empty file thus
  // gives an empty list.
  if (!lines->isEmpty() && lines->last().isEmpty()) lines->removeLast();
  return Outcome::Success();
}

QString ValueListEntry(const QString& line) { return GetCsvField(line.trimmed(), QLatin1Char(';'), 0); }

bool FindValueListCode(const QStringList& lines, const QString& code, QString* description) {
  description->clear();
  // With the dot in the prefix, code "1" does not match a line "10. x".
  const QString prefix = code + QLatin1Char('.');
  for (const QString& line : lines) {
    const QString entry = ValueListEntry(line);
    if (!entry.startsWith(prefix)) continue;
    *description = entry.mid(code.size() + 2).trimmed();
    return true;
  }
  return false;
}

ValueListChoice ValueListChoiceOf(const QStringList& lines, const QString& code) {
  ValueListChoice choice;
  if (lines.isEmpty()) return choice;
  QString title = lines.first().trimmed();
  if (title.startsWith(QLatin1Char('"'))) title = title.mid(1, title.size() - 2);
  choice.title = title;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    QString entry = ValueListEntry(lines.at(i));
    entry.replace(QLatin1Char('_'), QLatin1Char('.'));
    if (!entry.contains(QLatin1Char('.'))) continue;
    // The first match wins, and the index counts offered lines: with a title, "A. x", "note" and
    // "B. y", code B gives 1, not 3.
    if (entry.section(QLatin1Char('.'), 0, 0) == code && choice.current < 0) choice.current = int(choice.lines.size());
    choice.lines.append(QLatin1Char(' ') + entry + QLatin1Char(' '));
  }
  return choice;
}

void SplitChosenLine(const QString& line, QString* code, QString* description) {
  const qsizetype at = line.indexOf(QStringLiteral(". "));
  if (at < 0) {
    *code = line.trimmed();
    description->clear();
    return;
  }
  *code = line.left(at).trimmed();
  *description = line.mid(at + 2).trimmed();
}

}  // namespace crv
