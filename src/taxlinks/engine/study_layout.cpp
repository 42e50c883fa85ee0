/*
 * Reads sector-study layout files into lists of LayoutLine and works out where those files lie.
 * LoadLayout decodes and checks each line before ParseLayoutLine cuts it into fields.
 * SplitSourceName and ResultLines then interpret the source field. A field that should be a number
 * and is not becomes 0, while a malformed line refuses the whole file.
 */
#include "taxlinks/engine/study_layout.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include "common/folders.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "taxlinks/engine/link_files.h"
#include "taxlinks/engine/link_run.h"

namespace crv {

namespace {

int NumberOrZero(const QString& text) {
  bool ok = false;
  const int n = text.toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

LayoutLine ParseLayoutLine(const QString& line) {
  const QStringList parts = line.trimmed().split(QLatin1Char(','));
  // A missing field reads as empty and fields after the fourth are ignored, so a line of any
  // length parses.
  auto part = [&](int i) { return i < parts.size() ? parts[i].trimmed() : QString(); };
  LayoutLine l;
  l.code = part(0);
  l.position = NumberOrZero(l.code);
  l.length = NumberOrZero(part(1));
  l.type = part(2);
  l.source = part(3);
  return l;
}

Outcome LoadLayout(const QString& path, SectorStudyLayout* layout) {
  layout->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return Outcome::Failure(QStringLiteral("Tracciato non leggibile: ") + QDir::toNativeSeparators(path));
  const QList<QByteArray> lines = file.readAll().split('\n');
  int number = 0;
  for (QByteArray bytes : lines) {
    // Blank lines are counted too, so the number in an error message is the line's place in the
    // file.
    ++number;
    if (bytes.endsWith('\r')) bytes.chop(1);
    const QString text = DecodeText(bytes);
    if (text.trimmed().isEmpty()) continue;
    if (HasControlBytes(text) || text.count(QLatin1Char(',')) < 3)
      return Outcome::Failure(QStringLiteral("Tracciato danneggiato: ") + QDir::toNativeSeparators(path) +
                              QStringLiteral(", riga ") + QString::number(number));
    LayoutLine line = ParseLayoutLine(text);
    line.lineNumber = number;
    layout->append(line);
  }
  return Outcome::Success();
}

StudyLayoutPaths LayoutPathsFor(const QString& quadro, const LinkRun& run) {
  QString folder = run.geriFolder;
  if (run.YearFrom(QStringLiteral("2004")))
    folder = AddBackslash(run.programFolder) + QStringLiteral("ODX") + run.modelYear + QStringLiteral("/GERI") +
             run.modelYear;
  const QString base = AddBackslash(folder) + quadro;
  return {ResolvePath(base + QStringLiteral(".txt")), ResolvePath(base + QStringLiteral("_T.txt"))};
}

SourceName SplitSourceName(const QString& source) {
  QString s = source;
  const qsizetype arrow = s.indexOf(QLatin1String("->"));
  // The arrow goes first, so a slash before it does not split the name: "A/B->RICRIF/00" gives
  // name "RICRIF" and format "00".
  if (arrow >= 0) s = s.mid(arrow + 2);
  const qsizetype slash = s.indexOf(QLatin1Char('/'));
  if (slash < 0) return {s.trimmed(), s.trimmed()};
  return {s.left(slash).trimmed(), s.mid(slash + 1).trimmed()};
}

SectorStudyLayout ResultLines(const SectorStudyLayout& layout) {
  SectorStudyLayout results;
  // The "#" must be the first character; a source starting "=#" is left out.
  for (const LayoutLine& l : layout)
    if (l.source.startsWith(QLatin1Char('#'))) results << l;
  return results;
}

}  // namespace crv
