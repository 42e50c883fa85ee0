#include "entry/engine/document_parts.h"

#include <algorithm>

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "common/periods.h"
#include "data/ado_connection.h"
#include "data/prepared_statements.h"
#include "entry/engine/journal_entry.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/stored_document_parts.h"
#include "entry/engine/saved_purchase_kind.h"
#include "entry/engine/vat_document.h"
#include "ledger/engine/auto_entry.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/dated_columns.h"

namespace crv {

namespace {

// A line the writers leave out: neither an account nor an amount.
bool Blank(const TEntryLine& l) { return l.KEYCONTO.trimmed().isEmpty() && l.DARE.IsZero() && l.AVERE.IsZero(); }

// The header of an entry dated date, as WriteGiocon writes it.
EntryPart EntryHeader(const CompanyContext& company, qint64 iddoc, const QDate& date, bool okini, bool okiva) {
  EntryPart e;
  e.IDDOC = iddoc;
  e.DATREG = StoredDate::Of(date);
  const DatedColumns dated = DatedColumnsOf(company, date);
  e.ANNO = dated.ANNO;
  e.MESE = dated.MESE;
  e.OKFISC = dated.OKFISC ? -1 : 0;
  e.OKINI = okini ? -1 : 0;
  e.OKIVA = okiva ? -1 : 0;
  return e;
}

// How the writer numbers the lines it is given: by their place in the
// caller's list (a VAT document's lines go to the writer as they are), or
// by their place among the lines left (a journal entry's blank lines are
// dropped before).
enum class Numbering { ByPlace, AmongKept };

// The lines as WriteMovconRows writes them: the header's date and flags,
// amounts at the company's decimals; blank lines left out when the writer
// is not given them, kept (and wrong) when asked.
void AddLines(const CompanyContext& company, EntryPart& e, const TEntryLines& lines, bool dropBlank,
              Numbering numbering) {
  int kept = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    const TEntryLine& l = lines[k];
    if (dropBlank && Blank(l)) continue;
    EntryLinePart p;
    p.IDDOC = e.IDDOC;
    ++kept;
    p.IDRIG = numbering == Numbering::ByPlace ? int(k) + 1 : kept;
    p.index = int(k);
    p.DATREG = e.DATREG;
    p.ANNO = e.ANNO;
    p.MESE = e.MESE;
    p.OKFISC = e.OKFISC;
    p.OKINI = e.OKINI;
    p.KEYCONTO = l.KEYCONTO;
    p.DARE = RoundCompanyAmount(company, l.DARE);
    p.AVERE = RoundCompanyAmount(company, l.AVERE);
    e.lines.push_back(std::move(p));
  }
}

WithholdingPart WithholdingOf(const TRecCompter& w, qint64 iddoc, const QString& account) {
  return WithholdingPart{iddoc, w.TOTFATT, w.TOTRIT, w.TOTTRATT, w.NETTO, account};
}

OpenItemPart OpenItemOf(const TRecNewPart& r, qint64 iddoc) {
  return OpenItemPart{iddoc, r.KEYCONTO, r.TOTFATT, r.TOTRIT, r.TRATTENUTE, r.TOTPART};
}

// Whether a purchase calls for a self-invoice, by its causal and its
// supplier as the company has them.
bool CallsForSelfInvoice(const CompanyContext& company, const QString& tiporeg, const CausalTerms& causal,
                         const QString& supplierCode) {
  return tiporeg == QLatin1String("1") && PurchaseCallsForSelfInvoiceToday(company, causal.AUTOFTCOD, supplierCode);
}

void AddText(DocumentParts& parts, const char* table, const char* column, const QString& value) {
  if (!value.isEmpty()) parts.texts.push_back(TextPart{table, column, value});
}

// The codes a document names, as the company's registers have them.
class CompanyCodes : public StoredPartsCodes {
 public:
  explicit CompanyCodes(CompanyContext& company) : company_(company) {}
  CausalTerms Causal(const QString& code) override {
    TRecCauiva causal;
    LoadVatCausalOn(company_.Connection(), code, causal);
    return CausalTerms::Of(causal);
  }
  bool CallsForSelfInvoice(qint64 iddoc, const QString& causalCode, const CausalTerms& causal,
                           const QString& supplier) override {
    return PurchaseCallsForSelfInvoiceAsSaved(company_, iddoc, causalCode, supplier,
                                              crv::CallsForSelfInvoice(company_, QStringLiteral("1"), causal, supplier));
  }
  QString WithholdingAccount(const QString& code, bool purchase) override {
    QString account;
    if (Outcome r = WithholdingCodeAccount(company_, code, purchase, &account); !r) failure_ = r.Message();
    return account;
  }
  FailureText Failure() const override { return failure_; }

 private:
  CompanyContext& company_;
  FailureText failure_;
};

// A year in which a stored entry's header has the OKFISC it was written
// with: the company's, else the fiscal year that holds its date (-1), else
// the one after (0).
PostingYear YearOfStoredFlag(const DocumentParts& parts, PostingYear year) {
  if (!parts.entry || !parts.entry->DATREG.date.isValid()) return year;
  const QDate date = parts.entry->DATREG.date;
  const bool inYear = DatedColumnsOf(date, year.start, year.end).OKFISC;
  const bool flagged = parts.entry->OKFISC != 0;
  if (inYear == flagged) return year;
  const int fiscalYear = FiscalYearOf(date, year.closingMonth) + (flagged ? 0 : 1);
  const FiscalYearPeriod judged = FiscalYearBounds(fiscalYear, year.closingMonth);
  year.start = judged.first;
  year.end = judged.last;
  return year;
}

}  // namespace

PostingYear PostingYearOf(const CompanyContext& company) {
  PostingYear y = PostingYear::Of(company.Paracon(), company.Decimals().amount);
  // The context's own bounds: the writers' OKFISC reads them.
  y.start = company.YearStart();
  y.end = company.YearEnd();
  return y;
}

DocumentParts VatDocumentParts(const CompanyContext& company, const VatDocument& d, const CausalTerms& causal,
                               const VatDocumentRecords& records, bool everyLine) {
  DocumentParts parts;
  parts.causal = causal;
  parts.idDrawnBySave = d.IDDOC <= 0;
  const qint64 id = qMax<qint64>(d.IDDOC, 0);
  VatDocumentPart v;
  v.IDDOC = id;
  v.TIPOREG = d.TIPOREG;
  const bool takings = d.TIPOREG == QLatin1String("3");
  v.DATREG = StoredDate::Of(d.DATREG);
  v.DATDOC = StoredDate::Of(takings ? d.DATREG : d.DATDOC);
  // Takings carry no year of their own: the save gives them DATREG's.
  v.ANNO = takings ? YearStr(d.DATREG) : d.ANNO;
  v.MESE = MonthStr(d.DATREG);
  v.NRDOC = d.NRDOC;
  v.NRPROT = d.NRPROT;
  v.CODFOR = d.CODFOR;
  v.CODCLI = d.CODCLI;
  v.CODANA = d.CODANA;
  v.TOTFATT = d.TOTFATT;
  v.OKCESP = d.flags.OKCESP;
  v.paysInvoice = d.flags.OKPAGAME || d.IDDOCFATPAG > 0;
  v.OKINTRA = d.flags.OKINTRA;
  v.selfInvoiceNeeded = d.TIPOREG == QLatin1String("1") &&
                        PurchaseCallsForSelfInvoiceAsSaved(company, d.IDDOC, d.CODCAU, d.CODFOR,
                                                           CallsForSelfInvoice(company, d.TIPOREG, causal, d.CODFOR));
  v.paidAtOnce = d.PAGONLINE == 1;
  v.selfInvoiceLinked = d.TIPOREG == QLatin1String("1") && d.flags.OKLINKAUTOFT;
  for (size_t k = 0; k < d.vatLines.size(); ++k) {
    const TVatLine& l = d.vatLines[k];
    v.rows.push_back(VatRowPart{id, int(k) + 1, l.IMP, l.IVA, l.DET, l.TVENT});
  }
  parts.vat = std::move(v);
  if (d.TIPOREG != QLatin1String("2") || !causal.SOLOALL) {
    EntryPart e = EntryHeader(company, id, d.DATREG, false, true);
    AddLines(company, e, d.entryLines, !everyLine, Numbering::ByPlace);
    parts.entry = std::move(e);
  }
  if (records.withholding) parts.withholding = WithholdingOf(*records.withholding, id, records.withholdingAccount);
  if (records.openItem) parts.openItem = OpenItemOf(*records.openItem, id);
  AddText(parts, "MOVIVA", "NRDOC", d.NRDOC);
  AddText(parts, "MOVIVA", "SERIE", d.SERIE);
  AddText(parts, "MOVIVA", "NOTE", d.NOTE);
  AddText(parts, "GIOCON", "DESMOV", d.journalDescription);
  for (const TEntryLine& l : d.entryLines) {
    AddText(parts, "MOVCON", "KEYCONTO", l.KEYCONTO);
    AddText(parts, "MOVCON", "NOTE", l.NOTE);
  }
  return parts;
}

DocumentParts JournalEntryParts(const CompanyContext& company, const JournalEntry& entry, bool okiva) {
  DocumentParts parts;
  parts.idDrawnBySave = entry.IDDOC <= 0;
  EntryPart e = EntryHeader(company, qMax<qint64>(entry.IDDOC, 0), entry.DATREG, entry.OKINI, okiva);
  AddLines(company, e, entry.lines, true, Numbering::AmongKept);
  parts.entry = std::move(e);
  if (entry.flags.OKCOMPTER && entry.sides.withholding)
    parts.withholding = WithholdingOf(entry.sides.withholding->record, parts.entry->IDDOC, QString());
  AddText(parts, "GIOCON", "DESMOV", entry.DESMOV);
  for (const TEntryLine& l : entry.lines) {
    AddText(parts, "MOVCON", "KEYCONTO", l.KEYCONTO);
    AddText(parts, "MOVCON", "NOTE", l.NOTE);
  }
  return parts;
}

DocumentParts AutoEntryParts(const CompanyContext& company, const AutoEntry& entry) {
  DocumentParts parts;
  parts.idDrawnBySave = true;
  EntryPart e = EntryHeader(company, 0, entry.DATREG, entry.OKINI, false);
  AddLines(company, e, entry.lines, false, Numbering::ByPlace);
  parts.entry = std::move(e);
  AddText(parts, "GIOCON", "DESMOV", entry.DESMOV);
  for (const TEntryLine& l : entry.lines) AddText(parts, "MOVCON", "NOTE", l.NOTE);
  return parts;
}

Outcome ReadStoredDocumentParts(CompanyContext& company, qint64 iddoc, DocumentParts* parts, bool* found) {
  *parts = DocumentParts();
  *found = false;
  CompanyCodes codes(company);
  StoredPartsReader reader(company.Connection(), codes, iddoc);
  *found = reader.Next(parts);
  if (const FailureText f = reader.Failure(); !f.isEmpty()) return Outcome::Failure(f);
  return Outcome::Success();
}

namespace {

// The rule, only ever from inside a write: a check made before it would
// judge what another station may change before the write begins.
Outcome InsideWrite(CompanyContext& company) {
  if (!company.Connection().InTransaction())
    return Outcome::Failure(QStringLiteral("Controllo del documento fuori dalla sua scrittura"));
  return Outcome::Success();
}

}  // namespace

Outcome AgreeAtWrite(CompanyContext& company, const DocumentParts& parts) {
  if (Outcome r = InsideWrite(company); !r) return r;
  return RefusalOf(parts, CheckDocumentAgreement(parts, PostingYearOf(company)));
}

Outcome AgreeStoredAtWrite(CompanyContext& company, qint64 iddoc, const PartsChange& change) {
  if (iddoc <= 0) return Outcome::Success();
  if (Outcome r = InsideWrite(company); !r) return r;
  DocumentParts stored;
  bool found = false;
  if (Outcome r = ReadStoredDocumentParts(company, iddoc, &stored, &found); !r) return r;
  if (!found) return Outcome::Success();
  const PostingYear year = YearOfStoredFlag(stored, PostingYearOf(company));
  DocumentParts written = stored;
  if (change) change(written);
  const std::vector<AgreementFault> had = DocumentAgreementFaults(stored, year);
  for (const AgreementFault& f : DocumentAgreementFaults(written, year))
    if (std::find(had.begin(), had.end(), f) == had.end()) return RefusalOf(written, f);
  return Outcome::Success();
}

PartsChange WithholdingWritten(const TRecCompter& record) {
  return [record](DocumentParts& parts) {
    // The writer writes the row under the document's id.
    WithholdingPart w = parts.withholding ? *parts.withholding : WithholdingPart();
    if (!parts.withholding) w.IDDOC = parts.vat ? parts.vat->IDDOC : parts.entry ? parts.entry->IDDOC : record.IDDOC;
    w.TOTFATT = record.TOTFATT;
    w.TOTRIT = record.TOTRIT;
    w.TOTTRATT = record.TOTTRATT;
    w.NETTO = record.NETTO;
    parts.withholding = w;
  };
}

PartsChange SelfInvoiceLinkWritten(bool linked) {
  return [linked](DocumentParts& parts) {
    if (parts.vat) parts.vat->selfInvoiceLinked = linked;
  };
}

}  // namespace crv
