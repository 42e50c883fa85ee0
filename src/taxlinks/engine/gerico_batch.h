#pragma once
#include <QFile>
#include <QString>

#include <array>
#include <memory>

#include "common/outcome.h"
#include "taxlinks/engine/link_run.h"

namespace crv {

class QuadroHost;
class StudyFields;
class TPCodeQuadro;

// One multi-quadro sector-study batch (GericoAS): the start checks the
// Java runtime and the engine and opens DATISET.TXT with its header; each
// included quadro adds its records; the close writes the trailer, runs the
// engine when told "OK" and reads GEROUTAS.TXT back into the running quadro
// and each study quadro (saved). A batch whose start stopped at a check is
// inert: include and close do nothing. The batch works on its own copy of
// the run's folders: the engine it found and its exchange folder are its
// alone.
// The lines of GEROUTAS.TXT, checked whole before any is used: three
// lines at least, the main result record not torn, two lines per study (the
// last study's second may be missing), no control byte. A damaged file is
// named with its line and column.
Outcome ReadBatchResultLines(const QString& path, int studies, const LinkRun& run, QStringList* lines);

class TCalcGericoAS {
 public:
  struct StudyEntry {
    QString name;  // at most 5 characters
    int record = 0;
  };

  TCalcGericoAS(QuadroHost& host, LinkRun run, const QString& taxCode, const QString& taxpayerName,
                int expectedQuadri);
  ~TCalcGericoAS();
  TCalcGericoAS(const TCalcGericoAS&) = delete;
  TCalcGericoAS& operator=(const TCalcGericoAS&) = delete;

  // Whether the start passed its checks and DATISET.TXT is open.
  bool IsOpen() const { return dataFile_.isOpen(); }
  Outcome IncludeQuadro(TPCodeQuadro& quadro, int record);
  // Closes the input file; runs the engine when runWord is exactly "OK".
  Outcome CloseAndCalc(const QString& runWord, TPCodeQuadro& running);

  int RecordCount() const { return recordCount_; }
  int StudyCount() const { return studyCount_; }
  const StudyEntry& Study(int i) const { return studies_.at(i); }
  bool Memorize() const { return memorize_; }
  bool RunOk() const { return runOk_; }
  // The batch's run: its engine folder and exchange folder once it started.
  const LinkRun& Run() const { return run_; }

  bool WriteRecord(const QString& text);
  static void ReadMainResultsOld(StudyFields& quadro, const QString& record);
  static void ReadMainResults(StudyFields& quadro, const QString& record);
  // The study quadro's results by its main layout's result lines, then the
  // quadro's current record is saved; nothing without the layout.
  static Outcome ReadStudyResults(TPCodeQuadro& quadro, const QString& record, const LinkRun& run);

 private:
  QString CommandLine(QString* error) const;

  QuadroHost& host_;
  LinkRun run_;
  QFile dataFile_;
  QString taxCode_, taxpayerName_;
  int expected_ = 0;
  int recordCount_ = 0;
  int studyCount_ = 0;
  std::array<StudyEntry, 10> studies_{};
  bool memorize_ = false;
  bool runOk_ = false;
  bool progressOpen_ = false;
  QString engine_, exchange_;
  static inline const QString kJavaPath = QStringLiteral("C:\\zembralo\\jre\\bin\\java.exe");
};

}  // namespace crv
