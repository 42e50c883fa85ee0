#pragma once
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "taxforms/engine/quadro_host.h"

class QEventLoop;

namespace crv {

// The operator as the quadro windows reach it: the program's error box and
// question, its selection window and input box, the system's beep and
// default program for documents, and the application's event loop while a
// quadro is being edited. The record list, the help viewer and the notes
// editor are the windows the owner plugs in, and so is the showing of a
// quadro a program shows in the window.
class TQuadroWindowsHost : public QuadroHost {
 public:
  explicit TQuadroWindowsHost(QWidget* parent = nullptr) : parent_(parent) {}

  void ShowError(const QString& message) override;
  bool Ask(const QString& question, bool yesFirst) override;
  int SelectFromList(const QString& title, const QStringList& lines, int current) override;
  bool InputBox(const QString& caption, const QString& fieldList, QStringList* values) override;
  void Beep() override;
  bool OpenDocument(const QString& path) override;
  bool ShowRecordList(TPCodeQuadro& quadro, RecordListRequest& request) override;
  void ShowHelp(const QString& helpFile, int topic) override;
  bool EditNotes(const NotesRequest& request) override;
  bool WaitForOperator(TPCodeQuadro& quadro) override;
  void StopWaiting(TPCodeQuadro& quadro) override;
  bool RunShown(TPCodeQuadro& quadro, int record) override;
  bool WaitForFile(const QString& path, const std::function<bool(int ms)>& finished, FileWaitCause cause) override;
  // The quadro a program shows now in the window (the innermost when one
  // shows another); none while the window shows only its own.
  TPCodeQuadro* ShownQuadro() const { return shown_.isEmpty() ? nullptr : shown_.last(); }

  std::function<bool(TPCodeQuadro&, RecordListRequest&)> recordList;
  std::function<void(const QString& helpFile, int topic)> help;
  std::function<bool(const NotesRequest&)> notes;
  std::function<bool(TPCodeQuadro&, int record)> show;

 private:
  QPointer<QWidget> parent_;
  QList<TPCodeQuadro*> shown_;
  // The event loop each quadro being edited waits in (a chained quadro
  // shown inside another waits in its own).
  QHash<TPCodeQuadro*, QEventLoop*> waiting_;
};

}  // namespace crv
