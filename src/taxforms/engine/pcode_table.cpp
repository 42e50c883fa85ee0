/*
 * Opens one quadro at a time for reading and writing by record and field name, handing the work to
 * a single TPCodeQuadro. The company, model and year are kept here and in conf_, which the quadro
 * reaches through a pointer; changing one of them first closes the open table. Record and field
 * calls reach the quadro only while open_ is true, and otherwise give false, 0 or an empty text.
 */
#include "taxforms/engine/pcode_table.h"

#include "taxforms/engine/pcode_quadro.h"

namespace crv {

TPCodeTable::TPCodeTable(const TaxFormEnvironment& environment)
    : conf_(environment), quadro_(std::make_unique<TPCodeQuadro>(environment, false)) {
  // conf_ is declared before quadro_, so it is destroyed after it and this pointer holds for the
  // quadro's whole life.
  quadro_->SetConfPCode(&conf_);
}

TPCodeTable::~TPCodeTable() { CloseTable(); }

void TPCodeTable::SetCodDitta(const QString& value) {
  if (value == codDitta_) return;
  CloseTable();
  codDitta_ = value;
  conf_.SetCodDitta(value);
}

void TPCodeTable::SetModName(const QString& value) {
  if (value == modName_) return;
  CloseTable();
  modName_ = value;
  conf_.SetModName(value);
}

void TPCodeTable::SetAnnoFisc(const QString& value) {
  if (value == annoFisc_) return;
  CloseTable();
  annoFisc_ = value;
  conf_.SetAnnoFisc(value);
}

Outcome TPCodeTable::OpenTable(const QString& name) {
  CloseTable();
  if (name.isEmpty()) return Outcome::Failure(QString());
  if (!conf_.FoldersChecked()) conf_.EnsureFolders();
  quadro_->SetCurrentQuadro(name);
  // CloseTable has already cleared the name and the flags, so a failed open leaves the object
  // closed.
  const Outcome opened = quadro_->OpenAsTable();
  if (!opened) return opened;
  open_ = true;
  multiRecord_ = quadro_->Header().RecordMode() == 1;
  name_ = name;
  return Outcome::Success();
}

void TPCodeTable::CloseTable() {
  if (open_) quadro_->CloseAsTable();
  name_.clear();
  open_ = multiRecord_ = false;
}

bool TPCodeTable::ReadRecord(int record) { return open_ && quadro_->TableRead(record); }
bool TPCodeTable::WriteRecord(int record) { return open_ && quadro_->TableWrite(record); }
int TPCodeTable::LocateRecord(const QString& fieldName, const QString& value) {
  return open_ ? quadro_->LocateRecord(fieldName, value) : 0;
}
double TPCodeTable::GetNum(const QString& fieldName) { return open_ ? quadro_->TableGetNum(fieldName) : 0; }
QString TPCodeTable::GetText(const QString& fieldName) { return open_ ? quadro_->TableGetText(fieldName) : QString(); }
void TPCodeTable::PutText(const QString& fieldName, const QString& text) {
  if (open_) quadro_->TablePutText(fieldName, text);
}

}  // namespace crv
