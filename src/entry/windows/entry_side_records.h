#pragma once
#include <QString>

#include "ledger/engine/posting_records.h"

class QObject;

namespace crv {

// The payment header the entry windows share with their payment and
// reversal dialogs: a dialog fills it, the window that opened it reads it
// when it checks the document, and the next document resets it. One copy
// for the GUI thread: windows and dialogs run one after the other on it.
// (The withholding and due-date dialogs keep their records as their own
// members and hand them over.)
extern TRecNewPag RecNewPag;

// The self-invoice a purchase asks of the sales window: active flag, the
// self-invoice causal and section, the purchase and the saved
// self-invoice, and the window that asked (owned elsewhere).
struct TRecAutoft {
  bool active = false;
  QString CODCAU;
  QString NRSEZ;
  qint64 purchaseIddoc = 0;
  qint64 IDDOC = 0;
  QObject* purchaseWindow = nullptr;
};
extern TRecAutoft RecAutoft;

// The link between the goods-movement window and the purchase and sales
// windows: active flag, operation (0 new, 1 change or delete), success
// flag set by the entry window, the IDDOC it saved, the movement window
// (owned elsewhere).
struct TDocumentLinkFlags {
  bool active = false;
  int operation = 0;
  bool success = false;
  qint64 IDDOC = 0;
  QObject* movementWindow = nullptr;
};
extern TDocumentLinkFlags DocumentLinkFlags;

// Each clears its record to the empty state above.
void ResetRecNewPag();
void ResetRecAutoft();
void ResetDocumentLinkFlags();

}  // namespace crv
