#pragma once
#include <QDate>
#include <QString>

#include "entry/engine/side_record_values.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/journal_rows.h"
#include "ledger/engine/side_record_kinds.h"

namespace crv {

// The side records a journal entry links (each flag mirrors the GIOCON
// column of the same name; side_record_kinds.h says which a journal entry
// carries).
using JournalLinkFlags = SideRecordLinks;

// A general journal entry whole, as the journal window confirms it and
// the demo installer posts it: header, lines and the side records its
// flags link (side_record_values.h, the same values a VAT document hands its
// writer). The F24 payment (OKPAGF24) is a mark in the tax package, not a
// record of the company.
struct JournalEntry {
  qint64 IDDOC = 0;  // 0 while adding: drawn by the save
  QDate DATREG;
  QString DESMOV, TIPOOPE, CODCENTRO, UNIPRO, CODCAU, IDKEYF24;
  bool OKINI = false;
  int OKPROVV = 0;
  JournalLinkFlags flags;
  // Kept as read: the entries of a guided procedure carry them unchanged.
  int OKWIZAR = 0, CODWIZAR = 0;
  qint64 IDWIZAR = 0;
  TEntryLines lines;
  EntrySideRecords sides;
  // The stored entry as the operator saw it (a window's change): its save
  // is refused when another station changed it since.
  DocumentAsSeen seen;
};

}  // namespace crv
