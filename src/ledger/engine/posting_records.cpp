#include "ledger/engine/posting_records.h"

namespace crv {

TRecNewPart RecNewPart;
TRecNewPag RecNewPag;
TRecMovivaMarg RecMovivaMarg;
TRecIntra RecIntra;
TRecRatei RecRatei;
TRecAutoft RecAutoft;
TDocumentLinkFlags DocumentLinkFlags;
TRecCespLeasing RecCespLeasing;
TRecCespIncr RecCespIncr;
TRecCompter RecCompter;

Currency& TVatLineTotals::At(int i) {
  Currency* const order[kCount] = {&TOTIMP,           &TOTIVA,     &TOTIMPONIBILE, &TOTIVADET,
                                   &TOTIVAIND,        &TOTNONIMPONIBILE, &TOTESCLUSO,
                                   &TOTESENTE,        &TOTNONIMP,  &TOTNONIMPDICH};
  return *order[i];
}

Currency TVatLineTotals::At(int i) const { return const_cast<TVatLineTotals*>(this)->At(i); }

void ResetRecNewPart() { RecNewPart = TRecNewPart(); }
void ResetRecNewPag() { RecNewPag = TRecNewPag(); }
void ResetRecMovivaMarg() { RecMovivaMarg = TRecMovivaMarg(); }
void ResetRecIntra() { RecIntra = TRecIntra(); }
void ResetRecRatei() { RecRatei = TRecRatei(); }
void ResetRecAutoft() { RecAutoft = TRecAutoft(); }
void ResetDocumentLinkFlags() { DocumentLinkFlags = TDocumentLinkFlags(); }
void ResetRecCespLeasing() { RecCespLeasing = TRecCespLeasing(); }
void ResetRecCespIncr() { RecCespIncr = TRecCespIncr(); }
void ResetRecCompter() { RecCompter = TRecCompter(); }

}  // namespace crv
