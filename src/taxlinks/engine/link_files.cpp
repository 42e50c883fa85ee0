/*
 * Turns installation folder and file names into local paths, splits text files into decoded lines
 * and runs an external program to its end, with no state shared between the functions.
 */
#include "taxlinks/engine/link_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/appexec.h"
#include "common/folders.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace crv {

QString InFolder(const QString& folder, const QString& name) { return ResolvePath(AddBackslash(folder) + name); }

bool HasFile(const QString& folder, const QString& name) { return QFileInfo::exists(InFolder(folder, name)); }

QStringList FileLines(const QString& path, bool* read) {
  QFile file(path);
  *read = file.open(QIODevice::ReadOnly);
  if (!*read) return {};
  QStringList lines;
  for (QByteArray bytes : file.readAll().split('\n')) {
    if (bytes.endsWith('\r')) bytes.chop(1);
    lines << DecodeText(bytes);
  }
  // A closing newline leaves an empty piece after the split: "a\nb\n" gives three pieces but two
  // lines. Only one piece goes, so blank lines before it stay and keep the line numbers right.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool RunAndWait(const QString& folder, const QString& commandLine, const QStringList& params) {
  TAppExec exec;
  exec.SetWindowState(wsNormal);
  exec.SetExePath(folder);
  exec.SetExeName(commandLine);
  exec.SetExeParams(params);
  exec.SetWait(true);
  exec.SetChangeDir(true);
  // A failed start arrives as EAppExec and becomes false. True says only that Execute returned,
  // not that the program did its work.
  try {
    exec.Execute();
  } catch (const EAppExec&) {
    return false;
  }
  return true;
}

bool HasControlBytes(const QString& line) {
  for (const QChar c : line)
    if (c.unicode() < 0x20 && c != QLatin1Char('\t')) return true;
  return false;
}

Outcome DamagedLine(const QString& path, int line) {
  return Outcome::Failure(QStringLiteral("File danneggiato: ") + QDir::toNativeSeparators(path) +
                          QStringLiteral(", riga ") + QString::number(line));
}

}  // namespace crv
