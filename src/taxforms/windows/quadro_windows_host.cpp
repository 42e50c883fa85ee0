/*
 * Carries the engine's requests to the operator. Requests with a fixed window or system service
 * are answered here; the rest go to callbacks the owner sets, and an unset callback answers false
 * or does nothing. Two records keep nested quadri apart: the event loop each one waits in, and the
 * stack of those being shown.
 */
#include "taxforms/windows/quadro_windows_host.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QUrl>

#include "framework/operator_windows.h"
#include "common/appexec_launcher.h"
#include "framework/lists/win_formsel.h"
#include "framework/lists/win_inpbox.h"
#include "taxforms/windows/file_wait_box.h"

namespace crv {

void TQuadroWindowsHost::ShowError(const QString& message) { ShowErrorBox(message); }

// Blocks in a nested event loop filed under this quadro, so StopWaiting ends this wait and not
// another quadro's. False means the application is shutting down.
bool TQuadroWindowsHost::WaitForOperator(TPCodeQuadro& quadro) {
  QEventLoop loop;
  waiting_.insert(&quadro, &loop);
  loop.exec();  // until StopWaiting, or the application's quit
  waiting_.remove(&quadro);
  if (QCoreApplication::closingDown()) return false;
  QCoreApplication::processEvents();
  return true;
}

void TQuadroWindowsHost::StopWaiting(TPCodeQuadro& quadro) {
  if (QEventLoop* loop = waiting_.value(&quadro)) loop->quit();
}

bool TQuadroWindowsHost::Ask(const QString& question, bool yesFirst) {
  return AskConfirmation(question, yesFirst ? 1 : 0);
}

// The window's answer moves down by one: 1 becomes 0, and 0 becomes -1.
int TQuadroWindowsHost::SelectFromList(const QString& title, const QStringList& lines, int) {
  return crv::SelectFromList(title, lines) - 1;
}

// The typed values replace the caller's list after a confirmed box; a cancelled one leaves it
// untouched.
bool TQuadroWindowsHost::InputBox(const QString& caption, const QString& fieldList, QStringList* values) {
  TWinINPBOX box(parent_);
  QVariantList typed;
  if (!box.Execute(caption, fieldList, QString(), typed)) return false;
  if (values) {
    values->clear();
    for (const QVariant& v : typed) values->append(v.toString());
  }
  return true;
}

void TQuadroWindowsHost::Beep() { QApplication::beep(); }

bool TQuadroWindowsHost::OpenDocument(const QString& path) {
  return CurrentLauncher().OpenWithSystem(QUrl::fromLocalFile(path));
}

bool TQuadroWindowsHost::ShowRecordList(TPCodeQuadro& quadro, RecordListRequest& request) {
  return recordList ? recordList(quadro, request) : false;
}

void TQuadroWindowsHost::ShowHelp(const QString& helpFile, int topic) {
  if (help) help(helpFile, topic);
}

bool TQuadroWindowsHost::EditNotes(const NotesRequest& request) { return notes ? notes(request) : false; }

bool TQuadroWindowsHost::WaitForFile(const QString& path, const std::function<bool(int ms)>& finished,
                                     FileWaitCause cause) {
  TWinFileWait box(QDir::toNativeSeparators(path), finished, cause, parent_);
  return box.Wait();
}

// The quadro stays on the stack while show runs; afterwards ShownQuadro falls back to the one
// beneath.
bool TQuadroWindowsHost::RunShown(TPCodeQuadro& quadro, int record) {
  if (!show) return false;
  shown_.append(&quadro);
  const bool result = show(quadro, record);
  shown_.removeLast();
  return result;
}

}  // namespace crv
