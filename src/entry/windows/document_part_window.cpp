#include "entry/windows/document_part_window.h"

#include <utility>

#include "books/company_context.h"
#include "data/ado_table.h"
#include "data/busy_wait.h"
#include "entry/engine/document_lock.h"
#include "ledger/engine/document_part_edit.h"

namespace crv {

TWinDocumentPart::TWinDocumentPart(const QString& table, QWidget* parent) : TWinTabelle(parent) {
  Master->SetTableName(table);
}

qint64 TWinDocumentPart::OwnerId() const {
  // Opened by the document's own window on its rows in memory: the
  // document's save writes them.
  if (DataTable) return 0;
  try {
    if (!Master->Active() || Master->IsEmpty()) return 0;
    if (TField* id = Master->FindField(QStringLiteral("IDDOC")); id && !id->IsNull()) return id->AsLargeInt();
  } catch (const std::exception&) {
  }
  return 0;
}

bool TWinDocumentPart::FreeMarkedDocument() {
  const qint64 marked = std::exchange(markedDocument_, 0);
  if (marked <= 0) return true;
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = LockDocument(company, marked, DocumentLockMode::Free);
  // A mark left on the document keeps it from the other operators: said.
  if (!r) ShowWindowError(r);
  return r.Ok();
}

bool TWinDocumentPart::LockRecord(TRecordLock mode) {
  if (mode == RL_Free) {
    const bool row = TWinTabelle::LockRecord(RL_Free);
    return FreeMarkedDocument() && row;
  }
  // The document first: another operator changing it keeps its rows from
  // this register too.
  const qint64 owner = OwnerId();
  if (owner > 0 && markedDocument_ != owner) {
    FreeMarkedDocument();
    CompanyContext company = CurrentCompanyContext();
    const Outcome r = [&] {
      // A company another workstation holds is said busy once, to try again.
      BusyOperation operation(BusyAnswer::Read);
      return LockDocument(company, owner, DocumentLockMode::Change);
    }();
    if (r) {
      markedDocument_ = owner;
    } else if (r.kind() != FailureKind::NotFound) {  // no document: an item typed here
      ShowWindowError(r);
      return false;
    }
  }
  if (TWinTabelle::LockRecord(mode)) return true;
  FreeMarkedDocument();
  return false;
}

bool TWinDocumentPart::InOwnersEdit(const std::function<bool()>& write, bool removing) {
  CompanyContext company = CurrentCompanyContext();
  DocumentPartEdit part(company, Master->TableName(), OwnerId());
  if (!part.Opened()) {
    StorageFailure = part.Refusal().Reason();
    return false;
  }
  if (!write()) return false;
  const Outcome r = removing ? part.Removed() : part.Written();
  if (!r) StorageFailure = r.Reason();
  return r.Ok();
}

bool TWinDocumentPart::WriteRecord() {
  return InOwnersEdit([this] { return TWinTabelle::WriteRecord(); }, false);
}

bool TWinDocumentPart::DeleteRecord() {
  return InOwnersEdit([this] { return TWinTabelle::DeleteRecord(); }, true);
}

bool TWinDocumentPart::ConfirmDel() {
  const bool deleted = TWinTabelle::ConfirmDel();
  // The cycle frees the mark of a deletion that failed; the document of a
  // row deleted is freed here.
  if (deleted) FreeMarkedDocument();
  return deleted;
}

}  // namespace crv
