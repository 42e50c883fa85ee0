#pragma once
#include "taxforms/engine/quadro_host.h"

namespace crv {

// The host as a quadro's runs reach it: every call that waits for the
// operator (a box, a list, the notes, a shown quadro, the editing) is left
// out of the run's clock, so that the run's bound counts only the machine's
// work.
class OperatorHost : public QuadroHost {
 public:
  explicit OperatorHost(const TPCodeQuadro& quadro) : quadro_(quadro) {}

  void ShowError(const QString& message) override;
  bool Ask(const QString& question, bool yesFirst = true) override;
  int SelectFromList(const QString& title, const QStringList& lines, int current) override;
  bool InputBox(const QString& caption, const QString& fieldList, QStringList* values) override;
  void Beep() override;
  bool ShowRecordList(TPCodeQuadro& quadro, RecordListRequest& request) override;
  void ShowHelp(const QString& helpFile, int topic) override;
  bool EditNotes(const NotesRequest& request) override;
  bool OpenDocument(const QString& path) override;
  bool RunShown(TPCodeQuadro& quadro, int record) override;
  bool WaitForOperator(TPCodeQuadro& quadro) override;
  void StopWaiting(TPCodeQuadro& quadro) override;
  bool WaitForFile(const QString& path, const std::function<bool(int ms)>& finished, FileWaitCause cause) override;

 private:
  const TPCodeQuadro& quadro_;
};

}  // namespace crv
