#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "taxlinks/engine/study_layout.h"

namespace crv {

class StudyFields;

// Writes the engine's results into a quadro by the result lines of its
// layouts. The sign set by "SEGNO_VAL" serves the next "SEGNO"/"SEGNO2"
// result; the error mark set by "FLAG.CALC" = "1" turns the later "ESITO"
// results into "CON ERRORI" and empties the later "SI" results.
class StudyResultReader {
 public:
  explicit StudyResultReader(StudyFields& quadro) : quadro_(quadro) {}
  void ResetSign() { sign_ = 1; }
  bool ErrorMark() const { return errorMark_; }
  // The positional S result record; nothing unless it begins with "S".
  void ReadSResultRecord(const QString& record, const SectorStudyLayout& lines);
  // The coded result text ("T" and the items of every T result line);
  // nothing unless it begins with "T". A code found nowhere reads as empty
  // when missingAsEmpty, and is passed over otherwise.
  void ReadTResultRecords(const QString& text, const SectorStudyLayout& lines, bool missingAsEmpty);

 private:
  void WriteNumber(const QString& name, const QString& format, const QString& raw);
  StudyFields& quadro_;
  int sign_ = 1;
  bool errorMark_ = false;
};

// The coded result text of the result lines from the third on: "T" and
// characters 102-1886 of each line that begins with "T".
QString CodedResultText(const QStringList& lines);

// Reads GERICOUT.TXT into the quadro by model year, then sets "ELAB.DATA",
// "ELAB.ORA" and the congruity and coherence marks. The file is checked
// whole first: a missing line, a torn record or a control byte gives
// "Errore durante la lettura del file di dati del calcolo" with the file,
// line and column, and nothing is written. report gets line 3 (model year
// 2000).
Outcome ReadGericoResults(const QString& path, StudyFields& quadro, const SectorStudyLayout& sLines,
                          const SectorStudyLayout& tLines, QString* report);

// "ELAB.DATA" (ddmmyyyy) and "ELAB.ORA" (the long time format).
void SetElaborationTime(StudyFields& quadro);
// "X" when none of the seven fields prefix01-07 is "NO" and one is not empty.
bool AllCoherent(StudyFields& quadro, const QString& prefix, int count = 7);

// The index names of the model-year-2000 report (three, "" for none).
QStringList ReportIndexNames(const QString& quadro);
// The model-year-2000 report appended to ESITO.TXT from the report record;
// coherent tells whether every reported index is coherent.
Outcome AppendOutcomeReport(const QString& path, StudyFields& quadro, const QString& report, bool* coherent);

}  // namespace crv
