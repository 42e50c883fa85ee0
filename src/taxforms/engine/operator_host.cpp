#include "taxforms/engine/operator_host.h"

#include "taxforms/engine/pcode_quadro.h"

namespace crv {
namespace {

// Calls the host given to the quadro with the run's clock stopped. The
// operator, and the windows that stay live meanwhile, may change the files:
// the run lets go of them (and of their guards, which would keep the other
// stations' saves waiting on the operator) and reads them again afterwards.
template <typename Call>
auto Timed(const TPCodeQuadro& quadro, Call call) {
  QuadroSession& session = quadro.Session();
  const OperatorTime away(session);
  session.run.files.ForgetReads();
  const struct ReadAgain {
    QuadroSession& session;
    ~ReadAgain() { session.run.files.ForgetReads(); }
  } readAgain{session};
  return call(quadro.GivenHost());
}

}  // namespace

void OperatorHost::ShowError(const QString& message) {
  Timed(quadro_, [&](QuadroHost& h) { h.ShowError(message); });
}
bool OperatorHost::Ask(const QString& question, bool yesFirst) {
  return Timed(quadro_, [&](QuadroHost& h) { return h.Ask(question, yesFirst); });
}
int OperatorHost::SelectFromList(const QString& title, const QStringList& lines, int current) {
  return Timed(quadro_, [&](QuadroHost& h) { return h.SelectFromList(title, lines, current); });
}
bool OperatorHost::InputBox(const QString& caption, const QString& fieldList, QStringList* values) {
  return Timed(quadro_, [&](QuadroHost& h) { return h.InputBox(caption, fieldList, values); });
}
void OperatorHost::Beep() { quadro_.GivenHost().Beep(); }
bool OperatorHost::ShowRecordList(TPCodeQuadro& quadro, RecordListRequest& request) {
  return Timed(quadro_, [&](QuadroHost& h) { return h.ShowRecordList(quadro, request); });
}
void OperatorHost::ShowHelp(const QString& helpFile, int topic) {
  Timed(quadro_, [&](QuadroHost& h) { h.ShowHelp(helpFile, topic); });
}
bool OperatorHost::EditNotes(const NotesRequest& request) {
  return Timed(quadro_, [&](QuadroHost& h) { return h.EditNotes(request); });
}
bool OperatorHost::OpenDocument(const QString& path) {
  return Timed(quadro_, [&](QuadroHost& h) { return h.OpenDocument(path); });
}
// The runs waiting on the shown quadro keep their clock running through
// the machine's work of the showing, the operator's own time in it apart
// (SuspendedRuns).
bool OperatorHost::RunShown(TPCodeQuadro& quadro, int record) { return quadro_.GivenHost().RunShown(quadro, record); }
bool OperatorHost::WaitForOperator(TPCodeQuadro& quadro) {
  return Timed(quadro_, [&](QuadroHost& h) { return h.WaitForOperator(quadro); });
}
void OperatorHost::StopWaiting(TPCodeQuadro& quadro) { quadro_.GivenHost().StopWaiting(quadro); }
// The window waits with the operator unable to change anything: what the
// run read stays.
bool OperatorHost::WaitForFile(const QString& path, const std::function<bool(int ms)>& finished,
                               FileWaitCause cause) {
  const OperatorTime away(quadro_.Session());
  return quadro_.GivenHost().WaitForFile(path, finished, cause);
}

}  // namespace crv
