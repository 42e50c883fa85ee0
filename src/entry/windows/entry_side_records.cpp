/*
 * Holds the single definition of each shared record; a reset assigns a fresh one, restoring the
 * struct's defaults.
 */
#include "entry/windows/entry_side_records.h"

namespace crv {

TRecNewPag RecNewPag;
TRecAutoft RecAutoft;
TDocumentLinkFlags DocumentLinkFlags;

void ResetRecNewPag() { RecNewPag = TRecNewPag(); }
void ResetRecAutoft() { RecAutoft = TRecAutoft(); }
void ResetDocumentLinkFlags() { DocumentLinkFlags = TDocumentLinkFlags(); }

}  // namespace crv
