#pragma once
// What a VAT document's window does with a side dialog's records: the
// dialog hands them to the document, the document's writer writes them
// under its IDDOC inside the caller's transaction, and the dialog learns
// what was written; removing them is the writer's too.
#include <QStringList>

#include "books/company_context.h"
#include "entry/engine/vat_document.h"
#include "entry/engine/side_records.h"
#include "entry/engine/vat_document_sides.h"
#include "entry/windows/side_dialog.h"

namespace crv::testing {

// header: the document as the window has it (register, counterpart,
// numbers and dates); its IDDOC is iddoc.
inline Outcome WriteHandedSides(TSideDialog& dialog, qint64 iddoc, const SideDialogDocument& header,
                                const PurchaseLinkFlags& flags) {
  CompanyContext company = CurrentCompanyContext();
  VatDocument document;
  document.IDDOC = iddoc;
  document.TIPOREG = header.TIPOREG;
  document.CODATT = header.CODATT;
  document.NRSEZ = header.NRSEZ;
  document.CODCAU = header.CODCAU;
  (header.TIPOREG == QLatin1String("1") ? document.CODFOR : document.CODCLI) = header.CODCLIFOR;
  document.NRDOC = header.NRDOC;
  document.SERIE = header.SERIE;
  document.NRPROT = header.NRPROT;
  document.DATREG = header.DATREG;
  document.DATDOC = header.DATDOC;
  document.CODCENTRO = header.CODCENTRO;
  document.UNIPRO = header.UNIPRO;
  document.flags = flags;
  dialog.HandTo(document.sides);
  Notices messages;
  DocumentEdit edit(company, iddoc, BookContent::None);
  const Outcome written = WriteVatDocumentSides(company, edit, document, &messages);
  if (written) dialog.WrittenWith(iddoc, document.sides);
  return written;
}
inline Outcome WriteHandedSides(TSideDialog& dialog, qint64 iddoc, const QString& tiporeg,
                                const PurchaseLinkFlags& flags) {
  SideDialogDocument header;
  header.TIPOREG = tiporeg;
  return WriteHandedSides(dialog, iddoc, header, flags);
}

inline Outcome RemoveSides(qint64 iddoc, const QString& tiporeg, const PurchaseLinkFlags& flags) {
  CompanyContext company = CurrentCompanyContext();
  Notices messages;
  DocumentEdit edit(company, iddoc, BookContent::None);
  return RemoveVatDocumentSides(company, edit, tiporeg, flags, &messages);
}

// The flags of one kind of side record.
inline PurchaseLinkFlags OnlyFlag(bool PurchaseLinkFlags::*flag) {
  PurchaseLinkFlags flags;
  flags.*flag = true;
  return flags;
}

// The same for a general journal entry's dialogs (withholding, due dates,
// payments, accruals): what SaveJournalEntry does with what they hand
// over, and what it removes.
inline Outcome WriteHandedEntrySides(TSideDialog& dialog, qint64 iddoc, const SideRecordLinks& flags,
                                     Notices* messages = nullptr) {
  CompanyContext company = CurrentCompanyContext();
  VatDocumentSides handed;
  dialog.HandTo(handed);
  Notices said;
  DocumentEdit edit(company, iddoc, BookContent::None);
  const Outcome written = WriteEntrySideRecords(company, edit, flags, handed, &said);
  if (written) dialog.WrittenWith(iddoc, handed);
  if (messages) *messages = said;
  return written;
}
inline Outcome RemoveEntrySides(qint64 iddoc, const SideRecordLinks& flags) {
  CompanyContext company = CurrentCompanyContext();
  Notices messages;
  DocumentEdit edit(company, iddoc, BookContent::None);
  return RemoveEntrySideRecords(company, edit, flags, &messages);
}

}  // namespace crv::testing
