#pragma once
#include <QString>

#include "ledger/engine/posting_records.h"

class QObject;

namespace crv {

// The side records the entry windows share with their dialogs: a dialog
// fills one (due dates, payments and reversals, withholding), the window
// that opened it reads it when it builds and saves the document, and the
// next document resets it. They live here, in the windows library, since
// the engine takes every record as an argument. One copy for the GUI
// thread: windows and dialogs run one after the other on it.
extern TRecNewPart RecNewPart;
extern TRecNewPag RecNewPag;
extern TRecCompter RecCompter;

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
void ResetRecNewPart();
void ResetRecNewPag();
void ResetRecCompter();
void ResetRecAutoft();
void ResetDocumentLinkFlags();

}  // namespace crv
