#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/pcode_obj.h"
#include "data/failure_reason.h"
#include "taxforms/engine/pcode_quadro.h"

// Saving and closing an open quadro.

namespace crv {

bool TPCodeQuadro::WriteOwnRecord() {
  // A declaration that may not be changed refuses the save and says so; a
  // write that fails is said too. Neither is a save.
  if (session_->readOnly.On()) {
    ShowMessage(kReadOnlyDeclaration);
    return false;
  }
  if (WriteTableRecord(1, OwnRecordNumber())) return true;
  const QString failed = QStringLiteral("Errore durante il salvataggio del quadro ") + currentQuadro_;
  // A record another station changed meanwhile is named, and so is a file
  // another station held (past the wait, or the operator gave up waiting);
  // a write that failed says only that.
  const FailureKind kind = lastWriteFailure_.kind();
  const bool named = kind == FailureKind::Changed || kind == FailureKind::Busy || kind == FailureKind::Stopped;
  ShowMessage(named ? FailureWithReason(failed, lastWriteFailure_).Message() : failed);
  return false;
}

bool TPCodeQuadro::SaveCurrentRecord(bool skipOk) {
  int remembered = currentRecTable_;
  DispatchFieldEvents();
  if (screen_) screen_->StoreOriginalValues();
  bool saved = false;
  if (skipOk || !RunEvent(header_.OkPc())) {
    const int writing = currentRecTable_;
    saved = WriteOwnRecord();
    // A new record another station's took the number of is kept under the
    // next free one: the quadro stays on it.
    if (saved && remembered == writing) remembered = currentRecTable_;
    if (saved && !skipOk) {
      RaiseStatus(currentQuadro_, editingRecord_);
      if (!machine_.exports.isEmpty()) CarryValues(currentQuadro_);
    }
  }
  SetCurrentRecTable(remembered);
  return saved;
}

bool TPCodeQuadro::CloseQuadro() {
  // The read-only hold its program took ends with the quadro, whatever the
  // quadri it opened do with theirs.
  session_->readOnly.GiveBack(this);
  if (!open_) return true;
  machine_.truncSwitch = false;
  machine_.forceExport = false;
  machine_.ClearQueue();
  code_.clear();
  programLength_ = 0;
  if (labelMessage_) labelMessage_->SetVisible(false);
  CloseAllTables();
  SetCurrentField(0);
  sections_.Clear();
  labelItems_.Clear();
  slots_.clear();
  open_ = false;
  if (onCloseQuadro) onCloseQuadro(*this);
  if (external_) external_->CloseQuadro();
  for (auto& slotQuadro : slotQuadri_) slotQuadro.reset();
  indexList_.reset();
  showingChain_ = false;
  if (pcodeObj_) pcodeObj_->CloseQuadro(*this);
  return true;
}

bool TPCodeQuadro::IsEuro() const {
  const QString year = OwnYear();
  const bool fiscEuro = env_.companyFiscEuro == QLatin1String("X");
  if (preview_) return !(year == QLatin1String("2002") && !fiscEuro);
  return year > QLatin1String("2002") || (year == QLatin1String("2002") && fiscEuro);
}

}  // namespace crv
