#pragma once
#include <functional>

#include "framework/window_tabelle.h"

namespace crv {

// A register window whose Master is a side table of documents, rows that
// hang on their document's IDDOC (the accruals register over RATEI): a row
// a document owns is changed or deleted only as that document allows, and
// the document knows of it. Varia and Elimina mark the document as well as
// the row (the one mark every document window takes, entry/engine/
// document_lock.h): another operator changing the document refuses them,
// and the document's windows are refused while the row is being changed
// here. The save and the deletion open the document's edit inside their
// transaction (DocumentPartEdit, ledger/engine/document_part_edit.h):
// its mark is read again there, the document's link flag goes with its
// last row of the kind, and its version steps, marking it for the next
// transfer, so that a window showing the document finds it changed rather
// than writing its own copy of the row back. Rows whose IDDOC is no
// document's (items typed here) are kept as any register's.
class TWinDocumentPart : public TWinTabelle {
  Q_OBJECT
 public:
  TWinDocumentPart(const QString& table, QWidget* parent = nullptr);

  bool LockRecord(TRecordLock mode) override;
  bool WriteRecord() override;
  bool DeleteRecord() override;
  bool ConfirmDel() override;

 protected:
  // The IDDOC of the row on screen as stored (0: none).
  qint64 OwnerId() const;

 private:
  // The row written (or removed) by write inside its document's edit; a
  // refusal of the edit is left in StorageFailure for the cycle to tell.
  bool InOwnersEdit(const std::function<bool()>& write, bool removing);
  // Frees the document this window marked, when it marked one; false,
  // after telling it, when the mark could not be freed.
  bool FreeMarkedDocument();
  qint64 markedDocument_ = 0;
};

}  // namespace crv
