#pragma once
#include <QList>
#include <QString>

#include "common/outcome.h"

namespace crv {

struct LinkRun;

// One line of a sector-study layout file: four comma fields, trimmed.
struct LayoutLine {
  QString code;      // field 1 as written: the field code of a coded layout
  int position = 0;  // field 1 as a number, 0 when it is not one
  int length = 0;    // field 2 as a number, 0 when it is not one
  QString type;      // field 3: "AN", "N", "X", "D", "NOTRIM"
  QString source;    // field 4 as written
  int lineNumber = 0;
};
using SectorStudyLayout = QList<LayoutLine>;

LayoutLine ParseLayoutLine(const QString& line);

// Reads a layout file. Blank lines are passed over; a line of fewer than
// four fields or holding control bytes refuses the whole file with
// "Tracciato danneggiato: <file>, riga <n>".
Outcome LoadLayout(const QString& path, SectorStudyLayout* layout);

// The layout files of a quadro: before 2004 in the run's engine folder,
// from 2004 in <program folder>/ODX<y>/GERI<y>; <quadro>.txt and
// <quadro>_T.txt.
struct StudyLayoutPaths {
  QString main;
  QString coded;
};
StudyLayoutPaths LayoutPathsFor(const QString& quadro, const LinkRun& run);

// Splits a layout source into name and format: the text after the first
// "->" when there is one, then the trimmed parts around the first "/" (both
// the whole source without one).
struct SourceName {
  QString name;
  QString format;
};
SourceName SplitSourceName(const QString& source);

// The lines whose source begins with "#": the results the engine gives back.
SectorStudyLayout ResultLines(const SectorStudyLayout& layout);

}  // namespace crv
