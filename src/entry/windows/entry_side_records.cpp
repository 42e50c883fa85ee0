#include "entry/windows/entry_side_records.h"

namespace crv {

TRecNewPart RecNewPart;
TRecNewPag RecNewPag;
TRecCompter RecCompter;
TRecAutoft RecAutoft;
TDocumentLinkFlags DocumentLinkFlags;

void ResetRecNewPart() { RecNewPart = TRecNewPart(); }
void ResetRecNewPag() { RecNewPag = TRecNewPag(); }
void ResetRecCompter() { RecCompter = TRecCompter(); }
void ResetRecAutoft() { RecAutoft = TRecAutoft(); }
void ResetDocumentLinkFlags() { DocumentLinkFlags = TDocumentLinkFlags(); }

}  // namespace crv
