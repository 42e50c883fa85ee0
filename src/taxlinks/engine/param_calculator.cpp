/*
 * Runs an external calculator that takes its input and returns its results in the same fixed-width
 * file. RunParamCalculator writes the record, takes the named lock, clears the old outcome files,
 * starts the program, then judges RESULT.OUT before it reads the rewritten record. The status
 * starts as Failed, so an early return reports failure unless another status was set first.
 */
#include "taxlinks/engine/param_calculator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/named_lock.h"
#include "platform/codepage.h"
#include "platform/held_file.h"
#include "taxforms/engine/quadro_host.h"
#include "taxlinks/engine/link_files.h"
#include "taxlinks/engine/link_run.h"
#include "taxlinks/engine/study_records.h"

namespace crv {

namespace {

const QString kLockName = QStringLiteral("PARA2000");
// Another station's run ends within seconds; a short wait covers its end.
constexpr int kLockAttempts = 10;
// With ten attempts, the pauses add up to about two seconds.
constexpr int kLockPauseMs = 200;

// The integer of the first six characters (0 when they are not one).
int OutcomeCount(const QString& line) {
  bool ok = false;
  const int n = line.left(6).trimmed().toInt(&ok);
  return ok ? n : 0;
}

// Ties the named lock to a scope: the destructor releases it on every return path, but only if
// Take obtained it.
class LockGuard {
 public:
  bool Take() {
    taken_ = WaitForNamedLock(kLockName, handle_, false, kLockAttempts, kLockPauseMs);
    return taken_;
  }
  ~LockGuard() {
    if (taken_) ReleaseNamedLock(kLockName, handle_, false);
  }

 private:
  HeldFile handle_;
  bool taken_ = false;
};

}  // namespace

QString BlankParamRecord() { return QString(kParamRecordLength, QLatin1Char(' ')); }

void PutParamField(QString& record, const QString& value, int position, const QString& type, int length) {
  // A field that does not fit wholly inside the record is dropped without notice: position 598
  // with length 4 would end at 601.
  if (position < 1 || position + length - 1 > kParamRecordLength) return;
  // PutRecordField gets a copy padded to the study record's length, and the result is cut back to
  // 600 characters afterwards.
  QString wide = record.leftJustified(kStudyRecordLength, QLatin1Char(' '));
  PutRecordField(wide, value, position, type, length);
  record = wide.left(kParamRecordLength);
}

QString ParamRecordFile(const LinkRun& run) { return InFolder(run.exchangeFolder, QStringLiteral("DATIPAR.TXT")); }
QString ParamCalculatorFolder(const LinkRun& run) { return InFolder(run.programFolder, QStringLiteral("PARA2000")); }

Outcome ReadCalculatorOutcome(const QString& path, bool* consistent) {
  bool read = false;
  const QStringList lines = FileLines(path, &read);
  // The line reported is the first one missing: a file of two lines gives 3, and an unreadable
  // file gives 1.
  if (!read || lines.size() < 4) return DamagedLine(path, read ? int(lines.size()) + 1 : 1);
  *consistent = OutcomeCount(lines.at(0)) == OutcomeCount(lines.at(3));
  return Outcome::Success();
}

Outcome ReadCalculatorRecord(const QString& path, QString* record) {
  bool read = false;
  const QStringList lines = FileLines(path, &read);
  // The carriage return test rejects a line that reaches 600 characters only by counting one.
  if (!read || lines.isEmpty() || lines.first().size() != kParamRecordLength || lines.first().contains(QLatin1Char('\r')))
    return DamagedLine(path, 1);
  *record = lines.first();
  return Outcome::Success();
}

QString KeepCalculatorErrors(const LinkRun& run) {
  const QString errors = InFolder(ParamCalculatorFolder(run), QStringLiteral("ERROR.OUT"));
  const QString kept = InFolder(ParamCalculatorFolder(run), QStringLiteral("ERROR.TXT"));
  if (QFileInfo::exists(errors)) {
    // QFile::rename does not overwrite an existing file, so the old copy has to go first.
    QFile::remove(kept);
    QFile::rename(errors, kept);
  }
  return QFileInfo::exists(kept) ? kept : QString();
}

ParamRunResult RunParamCalculator(const QString& record, QuadroHost& host, const LinkRun& run) {
  ParamRunResult result;
  const QString input = ParamRecordFile(run);
  {
    // The enclosing block closes the file before the calculator is started on it.
    QFile file(input);
    // Padding and then cutting gives exactly 600 characters, whatever length the caller passed.
    const QByteArray bytes = EncodeText(record.leftJustified(kParamRecordLength, QLatin1Char(' ')).left(kParamRecordLength) +
                                        QStringLiteral("\r\n"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
      host.ShowError(QStringLiteral("Errore durante la scrittura del file di trasferimento"));
      return result;
    }
  }
  // Held until the function returns, so the outcome files read below are still those of this run.
  // The input was written earlier because it lies in the exchange folder, not in the shared
  // calculator folder.
  LockGuard lock;
  if (!lock.Take()) {
    host.ShowError(QStringLiteral("Calcolo parametri in corso su un'altra postazione"));
    return result;
  }
  const QString folder = ParamCalculatorFolder(run);
  const QString outcome = InFolder(folder, QStringLiteral("RESULT.OUT"));
  QFile::remove(outcome);
  QFile::remove(InFolder(folder, QStringLiteral("ERROR.OUT")));

  ProgressWindow progress(run.progress, QStringLiteral("Calcolo in corso ..."), 1);
  run.progress.Step();
  const bool started = RunAndWait(folder, QStringLiteral("I8COC993.EXE"), {QDir::toNativeSeparators(input)});
  // Closed here so that the window is gone before any error message; the destructor then finds
  // nothing to close.
  progress.Close();
  if (!started) {
    host.ShowError(QStringLiteral("Errore durante il calcolo"));
    return result;
  }

  // An absent RESULT.OUT is no failure: the rewritten record alone then decides.
  if (QFileInfo::exists(outcome)) {
    bool consistent = false;
    if (Outcome read = ReadCalculatorOutcome(outcome, &consistent); !read) {
      host.ShowError(read.Message());
      return result;
    }
    if (!consistent) {
      result.status = ParamRunStatus::Inconsistent;
      return result;
    }
  }
  if (Outcome read = ReadCalculatorRecord(input, &result.record); !read) {
    host.ShowError(read.Message());
    return result;
  }
  result.status = ParamRunStatus::Consistent;
  return result;
}

}  // namespace crv
