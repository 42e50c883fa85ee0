/*
 * Keeps a quadro listed in its session from construction to destruction and guards the numbered
 * access to its fields, help lines and table slots. The session's list holds plain pointers, so a
 * quadro must leave one list before it joins another or dies. Field numbers start at 1 over lists
 * that start at 0, while a table slot number indexes its array directly.
 */
#include "taxforms/engine/pcode_quadro.h"

#include <algorithm>

#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/pcode_obj.h"

namespace crv {
namespace {

const TFieldRecord& EmptyFieldRecord() {
  static const TFieldRecord record;
  return record;
}

}  // namespace

TPCodeQuadro::TPCodeQuadro(TaxFormEnvironment environment, bool withScreen)
    : env_(std::move(environment)), withScreen_(withScreen) {
  machine_.eventsEnabled = true;
  sections_.Clear();
  session_->quadri.push_back(this);
}

// Closing comes first, while the quadro still has its session and place in the list.
TPCodeQuadro::~TPCodeQuadro() {
  if (open_) CloseQuadro();
  session_->readOnly.GiveBack(this);
  LeaveSession();
  if (pcodeObj_) pcodeObj_->DestroyQuadro(*this);
}

void TPCodeQuadro::LeaveSession() {
  auto& quadri = session_->quadri;
  quadri.erase(std::remove(quadri.begin(), quadri.end(), this), quadri.end());
}

void TPCodeQuadro::SetSession(std::shared_ptr<QuadroSession> session) {
  // Both steps act on the old session, so they must precede the new assignment; otherwise the old
  // list would keep this pointer.
  session_->readOnly.GiveBack(this);
  LeaveSession();
  session_ = session ? std::move(session) : std::make_shared<QuadroSession>();
  session_->quadri.push_back(this);
}

QuadroHost& TPCodeQuadro::GivenHost() const { return host_ ? *host_ : absentOperator_; }

// A hidden run without a message label drops the message.
void TPCodeQuadro::ShowMessage(const QString& message) {
  if (machine_.hiddenRun && labelMessage_) {
    labelMessage_->SetText(message);
    labelMessage_->SetVisible(true);
    return;
  }
  if (!machine_.hiddenRun) Host().ShowError(message);
}

TFieldRecord TPCodeQuadro::GetFieldRecord(int n) const { return FieldRecord(n); }

// The reference points into fields_ and may dangle once that list changes; GetFieldRecord gives a
// copy.
const TFieldRecord& TPCodeQuadro::FieldRecord(int n) const {
  if (n < 1 || n > fields_.size()) return EmptyFieldRecord();
  return fields_.at(n - 1);
}

void TPCodeQuadro::SetFieldKindLetter(int n, QChar kind) {
  if (n >= 1 && n <= fields_.size()) fields_[n - 1].SetKindLetter(kind);
}

QString TPCodeQuadro::FieldHelpLine(int n) const {
  return n >= 1 && n <= helpLines_.size() ? helpLines_.at(n - 1) : QString();
}

TPTable& TPCodeQuadro::Table(int slot) {
  if (slot < 1 || slot > kTableSlots) {
    // Emptied on each call, so nothing written through an earlier outside slot is read back.
    outsideSlot_ = TPTable();
    return outsideSlot_;
  }
  return tables_[slot];
}

const TPTable& TPCodeQuadro::Table(int slot) const {
  static const TPTable nowhere;
  return slot < 1 || slot > kTableSlots ? nowhere : tables_[slot];
}

void TPCodeQuadro::SetCurrentRecTable(int record) {
  // Compares the raw number: with record 1 current, 1 returns here, while 0 stores 1 again and
  // fires the event.
  if (record == currentRecTable_) return;
  currentRecTable_ = record == 0 ? 1 : record;  // 0 counts as 1 and still tells the host
  if (onChangeCurrentRecTable) onChangeCurrentRecTable(*this);
}

void TPCodeQuadro::SetCompanyCode(const QString& code) { companyCode_ = code; }

}  // namespace crv
