#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TDataSet;
class TMAdoConnection;

// The records that hang on a document's IDDOC beside its lines, described
// once: the link flags a journal entry (GIOCON) and a VAT document
// (MOVIVA) carry, each mirrored by the header column of the same name,
// and for each kind of record where it lives, which side dialog edits it,
// whether a transfer package carries it, how the year-end renumbering and
// the history archive treat it. The journal and VAT headers' flag
// columns, the windows' dialog slots, the transfer's tables and lists,
// the renumbering and the archive are all made from this; a new kind of
// side record is a flag here, a row of kSideRecordKinds (its tables in
// kSideTables), and its write and removal in the owners' writers
// (entry/engine/side_records.h for the records both kinds of document
// own, entry/engine/vat_document_sides.h for a VAT document's own).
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

inline constexpr int kNoSlot = -1;

// Whether a side table's rows travel in a transfer package with their
// document.
enum class SideTableTravel {
  Always,
  HeadOfficeOnly,  // in the packages for the head office (kind 3) only
  EmptyTable,      // the package holds the table, always empty: the receiver keeps its own
  Never            // not in the package at all
};
// What the history archive does with a side table's rows.
enum class SideTableArchive {
  WithTheYear,  // dated rows (DATREG): they leave the company with the year's documents
  Kept          // they stay in the company (and in the history copy) whatever their date
};

// What the program needs of a table that holds side records, whichever
// kinds name it.
struct SideTable {
  const char* name;
  // The codes its rows name, in the order a package copies what they name
  // with them; the transfer import remaps them and the received-package
  // check looks for them: "column, map;..." (map IDDOC: a document's id;
  // SOTTOC, CODANA: an account; CENTRI, UNIPRO, CODRIT, CLIENTI, FORNITO:
  // those registers' codes).
  const char* codes;
  const char* owners;  // the headers a row may hang on ("MOVIVA|GIOCON": either)
  SideTableTravel travel;
  SideTableArchive archive;
  const char* importTitle;  // the import's progress title
};

// In the order the transfer package's layout holds them.
inline constexpr SideTable kSideTables[] = {
    {"MOVIVAMARG", "IDDOC,IDDOC", "MOVIVA", SideTableTravel::Always, SideTableArchive::Kept, "Importa beni usati ..."},
    {"COMPTER", "IDDOC,IDDOC; CODRIT,CODRIT; CODANA,CODANA", "MOVIVA|GIOCON", SideTableTravel::Always,
     SideTableArchive::Kept, "Importa compensi a terzi ..."},
    {"INTRAACQ", "IDDOC,IDDOC; CODFOR,FORNITO", "MOVIVA", SideTableTravel::Always, SideTableArchive::WithTheYear,
     "Importa dati intra acquisti ..."},
    {"INTRAVEN", "IDDOC,IDDOC; CODCLI,CLIENTI", "MOVIVA", SideTableTravel::Always, SideTableArchive::WithTheYear,
     "Importa dati intra vendite ..."},
    {"RATEI", "IDDOC,IDDOC; CONTO,SOTTOC", "MOVIVA|GIOCON", SideTableTravel::Always, SideTableArchive::Kept,
     "Importa ratei ..."},
    {"NEWPART", "IDDOC,    IDDOC;KEYCONTO, SOTTOC;BANCA,    SOTTOC;CODCENTRO,CENTRI", "MOVIVA|GIOCON",
     SideTableTravel::HeadOfficeOnly, SideTableArchive::Kept, "Importa NEWPART ..."},
    {"NEWSCAD", "IDDOC,    IDDOC;KEYCONTO, SOTTOC", "MOVIVA|GIOCON", SideTableTravel::HeadOfficeOnly,
     SideTableArchive::Kept, "Importa NEWSCAD ..."},
    {"NEWPAG", "IDDOC,IDDOC;KEYCONTO, SOTTOC;CONTOPAG, SOTTOC;CONTOVERS,SOTTOC;CODCENTRO,CENTRI", "MOVIVA|GIOCON",
     SideTableTravel::HeadOfficeOnly, SideTableArchive::Kept, "Importa NEWPAG ..."},
    {"NEWPAGRIG", "IDDOC,     IDDOC;IDDOCPART, IDDOC;KEYCONTO,  SOTTOC", "MOVIVA|GIOCON",
     SideTableTravel::HeadOfficeOnly, SideTableArchive::Kept, "Importa NEWPAGRIG ..."},
    // The asset register is the receiver's own.
    {"CESPITILEASING", "IDDOC,IDDOC", "MOVIVA", SideTableTravel::EmptyTable, SideTableArchive::Kept, ""},
    // The receiver keeps its own payment archive.
    {"VERSTRIB", "", "MOVIVA|GIOCON", SideTableTravel::Never, SideTableArchive::Kept, ""},
};

// The asset cards a purchase created: the asset register's CESPITINEW rows
// that carry the purchase's IDDOC (OKCESP). They are parts of the
// purchase, written by its save and by the register inside its edit
// (document_part_edit.h), though no package carries them and the history
// archive keeps them with the register.
inline constexpr const char* kPurchaseAssetCards = "CESPITINEW";

// The description of a side table by name; null for a table that is none.
const SideTable* SideTableNamed(const QString& name);

// One kind of side record, all the program needs of it.
struct SideRecordKind {
  bool SideRecordLinks::*flag;
  const char* column;  // the flag's column in GIOCON and MOVIVA
  bool journal;        // a journal entry links it (its GIOCON row stores the flag)
  bool vatDocument;    // a VAT document links it (its MOVIVA row stores the flag)
  // A VAT document stores the flag on a purchase only (clear on a sale).
  bool purchasesOnly = false;
  // The tables its rows live in (space-separated, each described in
  // kSideTables; empty: none of the company's), written and removed by
  // the writers below only.
  const char* tables = "";
  // The tables whose NRPROT repeats a purchase's protocol: the year-end
  // renumbering carries the new number into them.
  const char* renumbered = "";
  // The functions that write or remove its rows (besides the owners'
  // writers, kSideRecordOwnerWriters): no window calls them.
  const char* writers = "";
  // The dialog that edits it in the journal window and in a VAT
  // document's window; kNoSlot: none.
  int journalSlot = kNoSlot, vatSlot = kNoSlot;
  // The headers ("MOVIVA|GIOCON": either) whose flag stands for open items
  // or their settlement: a company that keeps no open items takes none
  // (the transfer import clears it).
  const char* openItemsIn = "";
  // The column of the shared operation types (TIPOOPE) that marks an
  // operation posting records of the kind: a received entry's operation of
  // such a type is not taken over (the records are the sender's).
  const char* operationColumn = "";
};

// The owners' writers: they write and remove every kind's records.
inline constexpr const char* kSideRecordOwnerWriters =
    "WriteEntrySideRecords RemoveEntrySideRecords WriteVatDocumentSides RemoveVatDocumentSides DeleteJournalEntry "
    "DeleteVatDocument";

// One row a kind; a new kind of side record is a flag of SideRecordLinks,
// a row here (and its tables in kSideTables), its writer, and its case in
// the side records' round trip test.
inline constexpr SideRecordKind kSideRecordKinds[] = {
    {.flag = &SideRecordLinks::OKCOMPTER,
     .column = "OKCOMPTER",
     .journal = true,
     .vatDocument = true,
     .tables = "COMPTER VERSTRIB",
     .renumbered = "COMPTER",
     .writers = "WriteCompter DeleteCompter KeepWithholdingPayment ForgetWithholdingPaymentCode",
     .journalSlot = int(SideDialogSlot::Withholding),
     .vatSlot = int(SideDialogSlot::Withholding)},
    {.flag = &SideRecordLinks::OKRATE,
     .column = "OKRATE",
     .journal = true,
     .vatDocument = true,
     .tables = "NEWPART NEWSCAD",
     .renumbered = "NEWPART",
     .writers = "WriteDueDates DeleteDueDates WriteNewPart DeleteNewPart WriteNewscadRows DeleteNewscadRows",
     .journalSlot = int(SideDialogSlot::DueDates),
     .vatSlot = int(SideDialogSlot::DueDates),
     .openItemsIn = "MOVIVA|GIOCON",
     .operationColumn = "OKNEWPART"},
    {.flag = &SideRecordLinks::OKPAGAME,
     .column = "OKPAGAME",
     .journal = true,
     .vatDocument = true,
     .tables = "NEWPAG NEWPAGRIG",
     .writers = "WritePaymentOperation DeletePaymentOperation DeletePaymentOperationIfAny WriteSettlement",
     .journalSlot = int(SideDialogSlot::Payments),
     .openItemsIn = "GIOCON",
     .operationColumn = "OKPAGAME"},
    {.flag = &SideRecordLinks::OKRATEI,
     .column = "OKRATEI",
     .journal = true,
     .vatDocument = true,
     .tables = "RATEI",
     .writers = "SaveAccrual DeleteAccrual WriteRatei DeleteRatei",
     .journalSlot = int(SideDialogSlot::Accruals),
     .vatSlot = int(SideDialogSlot::Accruals)},
    // Asset cards and their movements are the asset register's too.
    {.flag = &SideRecordLinks::OKCESP,
     .column = "OKCESP",
     .journal = false,
     .vatDocument = true,
     .renumbered = "CESPITINEW",
     .vatSlot = int(SideDialogSlot::Assets)},
    {.flag = &SideRecordLinks::OKMAXCAN,
     .column = "OKMAXCAN",
     .journal = false,
     .vatDocument = true,
     .tables = "CESPITILEASING",
     .renumbered = "CESPITILEASING",
     .writers = "WriteCespLeasing DeleteCespLeasing"},
    {.flag = &SideRecordLinks::OKRATALEASING,
     .column = "OKRATALEASING",
     .journal = false,
     .vatDocument = true,
     .tables = "CESPITILEASING",
     .renumbered = "CESPITILEASING",
     .writers = "WriteCespLeasing DeleteCespLeasing"},
    {.flag = &SideRecordLinks::OKINCRCESP, .column = "OKINCRCESP", .journal = false, .vatDocument = true,
     .purchasesOnly = true},
    {.flag = &SideRecordLinks::OKSTORNI,
     .column = "OKSTORNI",
     .journal = false,
     .vatDocument = true,
     .tables = "NEWPAG NEWPAGRIG",
     .renumbered = "NEWPAG",
     .writers = "WriteReversal WriteNewPag DeleteNewPag WriteNewpagrigRows DeleteNewpagrigRows",
     .vatSlot = int(SideDialogSlot::Reversals),
     .openItemsIn = "MOVIVA"},
    {.flag = &SideRecordLinks::OKINTRA,
     .column = "OKINTRA",
     .journal = false,
     .vatDocument = true,
     .tables = "INTRAACQ INTRAVEN",
     .writers = "WriteIntraAcqRows WriteIntraVenRows DeleteIntraAcqRows DeleteIntraVenRows",
     .vatSlot = int(SideDialogSlot::Intrastat)},
    // The table's entries are journal entries of their own.
    {.flag = &SideRecordLinks::OKTABPAG,
     .column = "OKTABPAG",
     .journal = false,
     .vatDocument = true,
     .vatSlot = int(SideDialogSlot::PaymentTable)},
    {.flag = &SideRecordLinks::OKBENIUSATI,
     .column = "OKBENIUSATI",
     .journal = false,
     .vatDocument = true,
     .tables = "MOVIVAMARG",
     .renumbered = "MOVIVAMARG",
     .writers = "WriteMovivaMarg DeleteMovivaMarg",
     .vatSlot = int(SideDialogSlot::UsedGoods)},
    // The self-invoice a purchase asked for is a document of its own.
    {.flag = &SideRecordLinks::OKLINKAUTOFT, .column = "OKLINKAUTOFT", .journal = false, .vatDocument = true,
     .purchasesOnly = true},
    {.flag = &SideRecordLinks::OKPAGF24,
     .column = "OKPAGF24",
     .journal = true,
     .vatDocument = false,
     .operationColumn = "OKPAGF24"},
};

namespace side_record_detail {
// Whether the len characters at name are the name of a table kSideTables
// describes.
constexpr bool Described(const char* name, int len) {
  for (const SideTable& t : kSideTables) {
    int i = 0;
    while (i < len && t.name[i] == name[i]) ++i;
    if (i == len && t.name[len] == '\0') return true;
  }
  return false;
}
constexpr bool EveryTableDescribed() {
  for (const SideRecordKind& k : kSideRecordKinds)
    for (const char* p = k.tables; *p;) {
      if (*p == ' ') {
        ++p;
        continue;
      }
      int len = 0;
      while (p[len] && p[len] != ' ') ++len;
      if (!Described(p, len)) return false;
      p += len;
    }
  return true;
}
}  // namespace side_record_detail
static_assert(side_record_detail::EveryTableDescribed(), "a table of kSideRecordKinds is missing from kSideTables");

// The tables a kind's rows live in.
QStringList TablesOf(const SideRecordKind& kind);
// The tables whose NRPROT repeats the protocol of a purchase that links
// the kind.
QStringList RenumberedTablesOf(const SideRecordKind& kind);
// The side tables the kinds' records live in, each once, in the kinds'
// order, with what is known of each.
QList<const SideTable*> SideTablesOfTheKinds();
// The side tables whose rows leave the company with their year.
QStringList SideTablesArchivedWithTheYear();
// The flag columns of a header (MOVIVA or GIOCON) that stand for open
// items (SideRecordKind::openItemsIn).
QStringList OpenItemFlagsOf(const QString& header);
// The operation types' columns that mark an operation posting side records
// (SideRecordKind::operationColumn).
QStringList SideRecordOperationColumns();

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
// The same on a company's connection.
Outcome ReadDocumentLinks(TMAdoConnection& db, qint64 iddoc, bool journal, SideRecordLinks* links,
                          bool* found = nullptr);
// The same from a header dataset's current row (a missing or empty column
// is a clear flag).
SideRecordLinks DocumentLinksOfRow(TDataSet& row, bool journal);

}  // namespace crv
