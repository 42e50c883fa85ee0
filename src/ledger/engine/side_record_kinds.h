#pragma once
#include <QtGlobal>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TDataSet;

// The records that hang on a document's IDDOC beside its lines, described
// once: the link flags a journal entry (GIOCON) and a VAT document
// (MOVIVA) carry, each mirrored by the header column of the same name,
// and for each kind of record where it lives and which side dialog edits
// it. The journal flags, the journal header columns, a VAT document's
// flags and the windows' dialog slots are all made from this; a new kind
// of side record is a flag here, a row of kSideRecordKinds, and its write
// and removal in the owners' writers (entry/engine/side_records.h for the
// records both kinds of document own, entry/engine/vat_document_sides.h
// for a VAT document's own).
struct SideRecordLinks {
  // Both kinds of document.
  bool OKCOMPTER = false;  // fee with withholding
  bool OKRATE = false;     // open item with its instalments
  bool OKPAGAME = false;   // payment of instalments
  bool OKRATEI = false;    // accrual or deferral
  // A VAT document's own.
  bool OKCESP = false, OKMAXCAN = false, OKRATALEASING = false, OKINCRCESP = false;
  bool OKSTORNI = false, OKINTRA = false, OKTABPAG = false, OKBENIUSATI = false;
  bool OKLINKAUTOFT = false;  // the self-invoice it asked for (a document of its own)
  // A journal entry's own: the payment of an F24 form, a mark in the tax
  // package rather than a record of the company.
  bool OKPAGF24 = false;
  qint64 IDTABPAG = 0;  // the payment table's id (OKTABPAG)
  friend bool operator==(const SideRecordLinks&, const SideRecordLinks&) = default;
};

// The side dialog of a document window that edits a record.
enum class SideDialogSlot {
  Withholding,
  DueDates,
  PaymentTable,
  UsedGoods,
  Reversals,
  Assets,
  Intrastat,
  Accruals,
  Payments  // payments of instalments (general journal)
};
inline constexpr int kSideDialogSlotCount = 9;

struct SideRecordKind {
  bool SideRecordLinks::*flag;
  const char* column;  // the flag's column in GIOCON and MOVIVA
  bool journal;        // a journal entry links it
  bool vatDocument;    // a VAT document links it
  // The tables its rows live in (space-separated; empty: none of the
  // company's), written and removed by the owner's writer only.
  const char* tables;
  // The dialog that edits it in the journal window and in a VAT
  // document's window; -1: none.
  int journalSlot, vatSlot;
};

inline constexpr int kNoSlot = -1;
inline constexpr SideRecordKind kSideRecordKinds[] = {
    {&SideRecordLinks::OKCOMPTER, "OKCOMPTER", true, true, "COMPTER VERSTRIB", int(SideDialogSlot::Withholding),
     int(SideDialogSlot::Withholding)},
    {&SideRecordLinks::OKRATE, "OKRATE", true, true, "NEWPART NEWSCAD", int(SideDialogSlot::DueDates),
     int(SideDialogSlot::DueDates)},
    {&SideRecordLinks::OKPAGAME, "OKPAGAME", true, true, "NEWPAG NEWPAGRIG", int(SideDialogSlot::Payments), kNoSlot},
    {&SideRecordLinks::OKRATEI, "OKRATEI", true, true, "RATEI", int(SideDialogSlot::Accruals),
     int(SideDialogSlot::Accruals)},
    // Asset cards and their movements are the asset register's too.
    {&SideRecordLinks::OKCESP, "OKCESP", false, true, "", kNoSlot, int(SideDialogSlot::Assets)},
    {&SideRecordLinks::OKMAXCAN, "OKMAXCAN", false, true, "CESPITILEASING", kNoSlot, kNoSlot},
    {&SideRecordLinks::OKRATALEASING, "OKRATALEASING", false, true, "CESPITILEASING", kNoSlot, kNoSlot},
    {&SideRecordLinks::OKINCRCESP, "OKINCRCESP", false, true, "", kNoSlot, kNoSlot},
    {&SideRecordLinks::OKSTORNI, "OKSTORNI", false, true, "NEWPAG NEWPAGRIG", kNoSlot,
     int(SideDialogSlot::Reversals)},
    {&SideRecordLinks::OKINTRA, "OKINTRA", false, true, "INTRAACQ INTRAVEN", kNoSlot, int(SideDialogSlot::Intrastat)},
    // The table's entries are journal entries of their own.
    {&SideRecordLinks::OKTABPAG, "OKTABPAG", false, true, "", kNoSlot, int(SideDialogSlot::PaymentTable)},
    {&SideRecordLinks::OKBENIUSATI, "OKBENIUSATI", false, true, "MOVIVAMARG", kNoSlot,
     int(SideDialogSlot::UsedGoods)},
    {&SideRecordLinks::OKLINKAUTOFT, "OKLINKAUTOFT", false, true, "", kNoSlot, kNoSlot},
    {&SideRecordLinks::OKPAGF24, "OKPAGF24", true, false, "", kNoSlot, kNoSlot},
};

// Calls f(kind) for each kind a journal entry (journal) or a VAT document
// links.
template <typename F>
void ForEachSideRecordKind(bool journal, F&& f) {
  for (const SideRecordKind& k : kSideRecordKinds)
    if (journal ? k.journal : k.vatDocument) f(k);
}

// The flags each document had and has no longer: what a change removes.
inline SideRecordLinks LinksDropped(const SideRecordLinks& had, const SideRecordLinks& has) {
  SideRecordLinks dropped;
  for (const SideRecordKind& k : kSideRecordKinds) dropped.*k.flag = had.*k.flag && !(has.*k.flag);
  dropped.IDTABPAG = had.IDTABPAG;
  return dropped;
}

// The link flags of iddoc's header as saved: the GIOCON row of a journal
// entry (journal) or the MOVIVA row of a VAT document; all clear without
// one (*found false).
Outcome ReadDocumentLinks(CompanyContext& company, qint64 iddoc, bool journal, SideRecordLinks* links,
                          bool* found = nullptr);
// The same from a header dataset's current row (a missing or empty column
// is a clear flag).
SideRecordLinks DocumentLinksOfRow(TDataSet& row, bool journal);

}  // namespace crv
