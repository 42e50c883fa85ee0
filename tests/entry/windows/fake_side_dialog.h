#pragma once
// A side dialog that records what its window asks of it and answers as the
// test sets it up.
#include <QStringList>

#include <functional>
#include <utility>

#include "data/ado_connection.h"
#include "entry/windows/side_dialog.h"

namespace crv::testing {

class FakeSideDialog : public TSideDialog {
 public:
  FakeSideDialog(QString name, QStringList* log) : name_(std::move(name)), log_(log) {}

  // What an OK in the dialog leaves behind.
  bool answer = true, confirms = true, changes = true, touchesJournal = false;
  // ConfirmedFor fails while this is set, whatever was confirmed.
  std::function<bool(const SideDialogDocument&)> fits;
  QString revalidate;
  QString failOn;  // "load": that call fails
  // Set when the records were handed over outside a transaction.
  TMAdoConnection* db = nullptr;
  bool calledOutsideTransaction = false;
  // Runs once the document's writer wrote the dialog's records.
  std::function<void(qint64)> duringSave;
  SideDialogDocument received;
  int executions = 0;
  // What the dialog has for the operator once its records were written.
  Notices says;

  Outcome LoadForDocument(qint64 iddoc) override { return Call("load", iddoc); }
  void ClearDialog() override { *log_ << name_ + " clear"; }
  void SetDocument(const SideDialogDocument& document) override { received = document; }
  bool ExecuteDialog(bool editing, int) override {
    ++executions;
    *log_ << name_ + (editing ? " edit" : " show");
    if (!answer) return false;
    confirmed_ = confirms;
    toSave_ = changes;
    journalAffected_ = touchesJournal;
    return true;
  }
  // The silent preparation confirms as an OK would.
  bool PrepareDialog() override {
    *log_ << name_ + " prepare";
    confirmed_ = toSave_ = true;
    journalAffected_ = touchesJournal;
    return true;
  }
  // The owner's writer takes the dialog's records and says under which
  // IDDOC it wrote them.
  void HandTo(VatDocumentSides&) override {
    *log_ << name_ + " hand";
    if (db && !db->InTransaction()) calledOutsideTransaction = true;
  }
  void WrittenWith(qint64 iddoc, const VatDocumentSides&) override {
    *log_ << name_ + " written " + QString::number(iddoc);
    if (duringSave) duringSave(iddoc);
    pending_ << says;
  }
  Notices TakeMessages() override { return std::exchange(pending_, {}); }
  bool ConfirmedFor(const SideDialogDocument& document) const override {
    return confirmed_ && (!fits || fits(document));
  }
  QString RevalidateMessage() const override { return revalidate; }

  // Puts the flags as a dialog that was never shown or just confirmed has them.
  void SetState(bool confirmed, bool toSave) {
    confirmed_ = confirmed;
    toSave_ = toSave;
  }

 private:
  Outcome Call(const char* what, qint64 iddoc) {
    *log_ << name_ + " " + what + " " + QString::number(iddoc);
    if (failOn == what) return Outcome::Failure(name_ + ": errore " + what);
    return Outcome::Success();
  }
  QString name_;
  QStringList* log_;
  Notices pending_;
};

}  // namespace crv::testing
