/*
 * Runs the study, parameter and import commands on a quadro record without showing the quadro.
 * Each command opens the record with a console operator, hands it to the engine, saves it only if
 * the engine reports success, then closes it and prints the outcome. The batch command does the
 * same with a summary record, and in between opens the included quadri one by one to feed them to
 * the batch. The exit code is 0 on success and 1 otherwise.
 */
#include "gerico_commands.h"

#include <QTextStream>
#include <QUrl>

#include "common/appexec_launcher.h"
#include "run_options.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadro_host.h"
#include "taxforms/windows/current_environment.h"
#include "taxlinks/engine/gerico_batch.h"
#include "taxlinks/engine/gerico_calc.h"
#include "taxlinks/engine/param_calc.h"
#include "taxlinks/engine/telematic_import.h"
#include "taxlinks/engine/study_fields.h"
#include "taxlinks/engine/study_records.h"
#include "taxlinks/windows/telematic_import_dialog.h"

namespace crv {

namespace {

// The operator of the command line: messages on the error stream,
// questions answered on the input ("s" for yes), documents handed to the
// system and named.
class ConsoleHost : public QuadroHost {
 public:
  void ShowError(const QString& message) override { QTextStream(stderr) << message << "\n"; }
  // Any answer but "s" or "S" counts as no, including an empty line or the end of the input, so a
  // run with no one at the keyboard declines.
  bool Ask(const QString& question, bool) override {
    QTextStream(stdout) << question << " (s/n) " << Qt::flush;
    const QString answer = QTextStream(stdin).readLine().trimmed();
    return answer.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0;
  }
  // The prompt shows the part of the field list before its first comma: "Codice, C, 2" asks for
  // "Codice". One value is returned however many fields the list describes, and the box is never
  // reported as cancelled.
  bool InputBox(const QString& caption, const QString& fieldList, QStringList* values) override {
    QTextStream(stdout) << caption << ": " << fieldList.section(QLatin1Char(','), 0, 0) << " " << Qt::flush;
    *values = {QTextStream(stdin).readLine().trimmed()};
    return true;
  }
  bool OpenDocument(const QString& path) override {
    QTextStream(stdout) << "documento: " << path << "\n";
    return CurrentLauncher().OpenWithSystem(QUrl::fromLocalFile(path));
  }
};

// The quadro record opened without a screen, as the engine opens a
// secondary quadro, in a session of the program's windows (the progress
// window, the links).
bool OpenRecord(TExternalQuadro& quadro, const RunOptions& o, ConsoleHost& host) {
  // The session is set before the opening, so that the opening already runs within it. A record of
  // 0 or less opens record 1.
  quadro.Quadro().SetSession(NewWindowSession());
  quadro.OpenQuadro(o.quadro, o.model, o.year, o.company, QString(), QString(), QString(), qMax(1, o.record), false,
                    &host);
  if (!quadro.IsOpen()) {
    QTextStream(stderr) << "quadro non aperto: " << o.quadro << "\n";
    return false;
  }
  return true;
}

}  // namespace

int RunGericoCommand(const RunOptions& options) {
  // Declared before the quadro that keeps using it, so it is destroyed after it. The other
  // commands keep the same order.
  ConsoleHost host;
  TExternalQuadro quadro(CurrentTaxFormEnvironment());
  if (!OpenRecord(quadro, options, host)) return 1;
  const bool done = CalcGerico(quadro.Quadro());
  // The results are in the open record at this point, so the save has to come before the close.
  if (done) quadro.SaveRecord();
  quadro.CloseQuadro();
  QTextStream(stdout) << (done ? "calcolo eseguito\n" : "calcolo non eseguito\n");
  return done ? 0 : 1;
}

int RunGericoBatchCommand(const RunOptions& options) {
  ConsoleHost host;
  TExternalQuadro summary(CurrentTaxFormEnvironment());
  if (!OpenRecord(summary, options, host)) return 1;
  TPCodeQuadro& running = summary.Quadro();
  // The run and the taxpayer's data are read from the summary quadro, which therefore has to be
  // open already.
  const LinkRun run = LinkRunOf(running);
  QuadroStudyFields fields(running, run);
  TCalcGericoAS batch(host, run, running.GetTextBySpec(QStringLiteral("CODFISC")), TaxpayerName(fields),
                      int(options.include.size()));
  for (const QString& entry : options.include) {
    // An entry is a name with an optional record after a colon: "X:3" gives quadro X, record 3,
    // while plain "X" has an empty second part, which converts to 0 and is raised to 1.
    const QString name = entry.section(QLatin1Char(':'), 0, 0);
    const int record = qMax(1, entry.section(QLatin1Char(':'), 1, 1).toInt());
    running.OpenExternalQuadro(name, options.company, record);
    TExternalQuadro* included = running.ExternalQuadro();
    if (!included || !included->IsOpen()) {
      // A quadro that does not open is reported and left out, and the batch goes on with the next
      // entry.
      QTextStream(stderr) << "quadro non aperto: " << name << "\n";
      continue;
    }
    // The included quadro is closed before the result is examined, so it is closed on both paths.
    // A refused inclusion ends the command before anything is calculated or saved.
    const Outcome added = batch.IncludeQuadro(included->Quadro(), record);
    included->CloseQuadro();
    if (!added) {
      host.ShowError(added.Message());
      return 1;
    }
  }
  // The message of a failed close is shown, but RunOk decides on the save, the printed outcome and
  // the exit code.
  if (Outcome closed = batch.CloseAndCalc(QStringLiteral("OK"), running); !closed) host.ShowError(closed.Message());
  if (batch.RunOk()) summary.SaveRecord();
  summary.CloseQuadro();
  QTextStream(stdout) << (batch.RunOk() ? "calcolo eseguito\n" : "calcolo non eseguito\n");
  return batch.RunOk() ? 0 : 1;
}

int RunParametriCommand(const RunOptions& options) {
  ConsoleHost host;
  TExternalQuadro quadro(CurrentTaxFormEnvironment());
  if (!OpenRecord(quadro, options, host)) return 1;
  TPCodeQuadro& q = quadro.Quadro();
  // A tax code from the command line takes precedence over the one held in the record.
  const QString taxCode = options.taxCode.isEmpty() ? q.GetTextBySpec(QStringLiteral("CODFISC")) : options.taxCode;
  bool ok = false;
  // The flag tells a missing or unreadable kind from a real zero: "" falls back to 2, while "0" is
  // passed on as 0.
  const int kind = options.kind.toInt(&ok);
  const bool done = CalcParametri(q, taxCode, options.activity, ok ? kind : 2, options.calcModel, options.amount);
  if (done) quadro.SaveRecord();
  quadro.CloseQuadro();
  QTextStream(stdout) << (done ? "calcolo eseguito\n" : "calcolo non eseguito\n");
  return done ? 0 : 1;
}

int RunImportTelCommand(const RunOptions& options) {
  ConsoleHost host;
  TExternalQuadro quadro(CurrentTaxFormEnvironment());
  if (!OpenRecord(quadro, options, host)) return 1;
  TPCodeQuadro& q = quadro.Quadro();
  const QString taxCode = options.taxCode.isEmpty() ? q.GetTextBySpec(QStringLiteral("CODFISC")) : options.taxCode;
  bool done = false;
  // An exception from the import becomes a message and leaves done false, so the record is closed
  // without being saved and the command returns 1.
  try {
    done = ImportFromTelematico(q, &ChooseTelematicReturn, taxCode, options.modelType.toInt(), options.telYear,
                                options.kind, options.convEuro);
  } catch (const std::exception& e) {
    host.ShowError(QString::fromUtf8(e.what()));
  }
  if (done) quadro.SaveRecord();
  quadro.CloseQuadro();
  QTextStream(stdout) << (done ? "importazione eseguita\n" : "importazione non eseguita\n");
  return done ? 0 : 1;
}

}  // namespace crv
