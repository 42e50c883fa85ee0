/*
 * Drives a run passed in as a function, feeding its two levels of progress to the progress window
 * and turning its outcome into message boxes. A failure or an omission gives false, whereas a
 * failed forecast is shown without changing the result.
 */
#include "yearend/windows/year_end_run_window.h"

#include "framework/operator_boxes.h"
#include "framework/progress.h"

namespace crv {

bool RunYearEndEntries(const QString& title, int total, const YearEndEntriesRun& run) {
  ProgressOpen(title, total);
  RunProgress steps;
  steps.step = [] { ProgressStep(); };
  RunProgress lines;
  lines.phase = [](const QString& text, int count) { ProgressOpenSub(text, count); };
  lines.step = [] { ProgressStepSub(); };
  YearEndReport report;
  Outcome r = Outcome::Success();
  // An exception becomes an ordinary failure, so the progress window is closed before the error is
  // shown.
  try {
    r = run(steps, lines, &report);
  } catch (const std::exception& e) {
    r = Outcome::Failure(QString::fromLocal8Bit(e.what()));
  }
  ProgressClose();
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  if (!report.forecastFailure.isEmpty()) ShowErrorBox(report.forecastFailure);
  if (const QString warning = OmissionsWarning(report); !warning.isEmpty()) {
    // Entries may have been posted, but the completion message is withheld.
    ShowErrorBox(warning);
    return false;
  }
  // Every run ends saying what it did, also when it found nothing to post.
  QString message = title + QStringLiteral(" eseguita");
  if (!report.done.isEmpty()) message += QStringLiteral(":\r") + report.done.join(QStringLiteral("\r"));
  ShowErrorBox(message, 1);
  return true;
}

}  // namespace crv
