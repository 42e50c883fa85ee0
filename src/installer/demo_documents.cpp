/*
 * Turns the demo's short descriptions of documents, entries and settlements into the records the
 * save functions take, and saves them. A VAT document is built in a fixed order: party and
 * protocol, VAT rows, flags, withholding, journal lines, then the side records the flags call for;
 * each step reads what the earlier ones left in the document. Journal entries and settlements meet
 * in one check-and-save step, and a settlement first spreads its amount over the instalments still
 * open. Each failure comes back as an Outcome and stops the work at that point. Nothing here opens
 * a transaction, so a caller posting several documents as one unit holds its own, as PostDemoBooks
 * does.
 */
#include "installer/demo_documents.h"

#include <algorithm>

#include "books/company_context.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "assets/engine/asset_card_rules.h"
#include "data/failure_reason.h"
#include "data/mem_dataset.h"
#include "entry/engine/accrual_rules.h"
#include "entry/engine/assets_bought.h"
#include "entry/engine/document_parts.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/intrastat_rules.h"
#include "entry/engine/journal_side_lines.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/purchase_vat_rows.h"
#include "entry/engine/reversals.h"
#include "entry/engine/settled_instalments.h"
#include "entry/engine/side_record_document.h"
#include "entry/engine/suspended_release.h"
#include "entry/engine/takings_document_flags.h"
#include "entry/engine/withholding_chain.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/intrastat_rows.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/withholding_records.h"

namespace crv {
namespace {

Outcome Failed(const FailureText& what) { return Outcome::Failure(what); }

// The company's own withholding code on the fees it invoices.
constexpr const char* kIssuedFeeWithholding = "1040";

// The VAT rows as the entry grid fills them from the code and the taxable
// amount: the code's description, kind and rate, the VAT at the rate,
// deduction (the causal's for purchases, full for sales and takings) and
// no ventilation. The document total is their sum.
Outcome FillVatRows(CompanyContext& company, const std::vector<DemoVatRow>& rows, double deduction, VatDocument& d) {
  // TOTFATT is added to, not set, so the document must come in with a zero total and no VAT rows.
  // If the table gives a rate of 22, a taxable 650 brings 143 of VAT and raises the total by 793.
  for (const DemoVatRow& r : rows) {
    TVatLine line;
    line.CODIVA = QLatin1String(r.code);
    QList<QVariantList> found;
    // A failed query and an unknown code end in the same message; the empty check also protects
    // the first() below.
    if (!company.Connection().Select(QStringLiteral("SELECT DESIVA, TIVA, PERCIVA FROM CODIVA WHERE COD = ?"),
                                     {line.CODIVA}, &found) ||
        found.isEmpty())
      return Failed(QStringLiteral("Codice iva mancante: ") + line.CODIVA);
    const QVariantList& code = found.first();
    line.DESIVA = code[0].toString();
    line.TIVA = code[1].toInt();
    line.PERCIVA = Currency::FromDouble(code[2].toDouble());
    line.IMP = Currency::FromDouble(r.taxable);
    // VAT is computed for kind 1 alone. A row of another kind gets zero VAT and a deduction of
    // 100, whatever deduction the caller passed, and adds just its taxable amount to the total.
    line.IVA = line.TIVA == 1 ? VatOfTaxable(line.IMP, line.PERCIVA, company.Decimals().amount) : Currency();
    line.DET = Currency::FromDouble(line.TIVA == 1 ? deduction : 100);
    line.TVENT = QStringLiteral("N");
    d.TOTFATT = d.TOTFATT + line.IMP + line.IVA;
    d.vatLines.push_back(line);
  }
  return Outcome::Success();
}

// Sums the rows already in the document, so it is zero until FillVatRows has run. The withholding
// fees and the Intrastat lines both start from this figure.
Currency TaxableTotal(const VatDocument& d) {
  Currency total;
  for (const TVatLine& l : d.vatLines) total += l.IMP;
  return total;
}

Currency VatTotal(const VatDocument& d) {
  Currency total;
  for (const TVatLine& l : d.vatLines) total += l.IVA;
  return total;
}

// The withholding dialog's record of the document: the code's rates on
// its fees, the figures of the chain.
Outcome FillWithholding(CompanyContext& company, const VatDocument& d, const QString& code, TRecCompter& r) {
  // Register type "1" is the purchase register, the same test PostDemoDocument makes; it decides
  // between "F" and "C" in TIPOMOV below. PayWithholdings later selects the "F" records to find
  // the fees whose withholding is to be paid.
  const bool purchase = d.TIPOREG == QLatin1String("1");
  WithholdingCodeRates rates;
  if (Outcome read = ReadWithholdingCodeRates(company, code, &rates); !read) return read;
  // A code that isn't in the table is no read error: the read succeeds and found stays false, so
  // it needs its own check.
  if (!rates.found) return Failed(QStringLiteral("Codice ritenuta mancante: ") + code);
  WithholdingChainSettings settings;
  if (Outcome read = ReadWithholdingChainSettings(company, d.CODANA, &settings); !read) return read;
  // The dialog opens on the document's total: the net is what is left of
  // it after the withholding.
  WithholdingFigures figures;
  // The total and the two rates must be in place before the fees are taken, since the chain is
  // worked out on this same object and then stored in the record.
  figures.TOTFATT = d.TOTFATT;
  figures.PERCRIT = rates.PERCRIT;
  figures.PERCIMP = rates.PERCIMP;
  TakeDocumentFees(figures, TaxableTotal(d), Currency(), VatTotal(d), settings);
  // The record is emptied first, so nothing the caller had in it survives. The figures have to be
  // stored after this reset or they would be lost.
  r = TRecCompter();
  r.OKMOVIVA = true;
  r.TIPOMOV = purchase ? QStringLiteral("F") : QStringLiteral("C");
  r.CODANA = d.CODANA;
  r.DATREG = d.DATREG;
  r.DES = QStringLiteral("COMPENSI");
  StoreWithholdingFigures(figures, r);
  r.DATDOC = d.DATDOC;
  r.NRDOC = d.NRDOC;
  r.SERIE = d.SERIE;
  // A protocol of zero means none was assigned and is written as an empty text, not as "0".
  r.NRPROT = d.NRPROT > 0 ? QString::number(d.NRPROT) : QString();
  r.CODRIT = code;
  return Outcome::Success();
}

// The due-date dialog's item of what is left to pay, split by the
// counterpart's payment terms: of an intra-community purchase or one that
// calls for a self-invoice, what is left once the VAT is the company's;
// negative for a credit note of open items.
Outcome DocumentDueDates(CompanyContext& company, const VatDocument& d, const TRecCompter& withholding,
                         bool selfInvoiceNeeded, VatDocumentSides::OpenItem* side) {
  TRecCauiva causal;
  LoadVatCausalOn(company.Connection(), d.CODCAU, causal);
  SideDialogDocument header = SideDialogDocumentOf(d, causal, selfInvoiceNeeded);
  // The withheld amounts come from the withholding record. When the document has no withholding
  // the caller passes a default record, so the same path serves both cases.
  header.TOTRIT = withholding.TOTRIT;
  header.TRATTENUTE = withholding.TOTTRATT;
  DueDateDocument doc = SideRecordDocumentOf(header);
  return ProposeOpenItem(company, doc, d.CODCAU, company.Decimals().accountsInEuro, &side->item, &side->instalments);
}

// What is left on each instalment of the item, oldest first, taken up to
// amount: the rows of a reversal or a payment operation.
Outcome SettleOldestFirst(CompanyContext& company, qint64 item, Currency amount, SettledInstalments* rows) {
  // Walks the instalments in the order they are loaded and gives each as much as it can take. With
  // 1000 and 1000 open, an amount of 1500 yields rows of 1000 and 500. An amount above what is
  // open is no error here: the rows then add up to less than it.
  TInstalments instalments;
  if (Outcome read = LoadNewscadLines(company, item, instalments); !read) return read;
  Currency left = amount;
  for (const TInstalment& instalment : instalments) {
    if (left <= Currency()) break;
    SettledInstalment row;
    row.IDDOC = item;
    row.NRRATA = instalment.NRRATA;
    // The item and instalment number set above are the key of this read, which brings the balance
    // still open. Instalments not found or already paid off are passed over without using up any
    // of the amount.
    if (Outcome read = ReadSettledInstalment(company, row); !read) return read;
    if (!row.found || row.SALDORATA <= Currency()) continue;
    row.amount = std::min(left, row.SALDORATA);
    left -= row.amount;
    rows->push_back(row);
  }
  // Success therefore guarantees at least one row, and PostDemoSettlement relies on that when it
  // takes the first one. A zero or negative amount also ends here, because the loop stops before
  // its first row.
  if (rows->empty()) return Failed(QStringLiteral("Nessuna rata aperta sul documento %1").arg(item));
  return Outcome::Success();
}

// The reversals dialog on a credit note; selfInvoiceNeeded: a purchase
// that owes its supplier the total less the VAT, as the window tells it.
Outcome DocumentReversal(CompanyContext& company, const VatDocument& d, qint64 reversed, bool selfInvoiceNeeded,
                         VatDocumentSides::Reversal* side) {
  // doc refers to the document inside side, so this assignment fills the caller's record. It must
  // come before the next call, which takes TOTDOC as the amount to spread over the reversed item's
  // instalments.
  ReversalDocument& doc = side->document;
  doc = ReversalDocumentOf(SideDialogDocumentOf(d, TRecCauiva(), selfInvoiceNeeded), doc);
  return SettleOldestFirst(company, reversed, doc.TOTDOC, &side->rows);
}

// The asset cards the purchase's assets dialog keeps in memory, one a
// demo asset, each with a code drawn from the pool as a new card gets it.
Outcome FillAssetCards(CompanyContext& company, const VatDocument& d, const std::vector<DemoAsset>& assets,
                       TMemDataSet& cards) {
  // The set gets its fields here, before the first card is appended; the caller passes it in bare.
  if (Outcome r = DefineBoughtAssetSet(company, cards); !r) return r;
  const TitleDefaults owned = DefaultsOfTitle(0);
  for (const DemoAsset& a : assets) {
    // Each card draws its own code, even for two assets of one invoice. An empty code is how a
    // failed draw shows.
    const QString code = DrawNewAssetCode(company);
    if (code.isEmpty()) return Failed(QStringLiteral("Impossibile assegnare il codice del nuovo cespite"));
    // The demo gives one rate per asset; the three rates on the card are all derived from it. The
    // card's cost and account are the same values PostDemoDocument uses for the asset's journal
    // line, so card and ledger agree.
    const AssetRates rates = CategoryRates(true, Currency::FromDouble(a.rate));
    const std::pair<const char*, QVariant> values[] = {
        {"COD", code},
        {"DES", QString::fromLatin1(a.description)},
        {"CODGRP", QStringLiteral("01")},
        {"CODSET", QStringLiteral("01")},
        {"CODCAT", QString::fromLatin1(a.category)},
        {"DATINI", d.DATDOC},
        {"TOTACQ", Currency::FromDouble(a.cost).ToDouble()},
        {"PNOR", rates.PNOR.ToDouble()},
        {"PANT", rates.PANT.ToDouble()},
        {"PRID", rates.PRID.ToDouble()},
        {"AMMANNO", 0},
        {"PERCDED", 100},
        {"OKCOM", owned.OKCOM},
        {"ESCREG", owned.ESCREG},
        {"OKPARA", owned.OKPARA},
        {"CONTOPATR", QString::fromLatin1(a.account)},
        {"AMMNOR", QString::fromLatin1(a.depreciation)},
        {"AMMFDONOR", QString::fromLatin1(a.fund)},
    };
    // The data set reports errors by exception, while callers here expect an Outcome, so the
    // exception is turned into one at this point.
    try {
      cards.Append();
      for (const auto& [name, value] : values) cards.FieldByName(QString::fromLatin1(name))->SetValue(value);
      cards.Post();
    } catch (const std::exception& e) {
      return Failed(QString::fromUtf8(e.what()));
    }
  }
  return Outcome::Success();
}

// The Intrastat dialog's data of a purchase from the EU: its proposals
// (nature 1, the supplier's country of origin) and the lines sharing the
// taxable total.
void FillIntrastat(CompanyContext& company, const VatDocument& d, const QString& country,
                   const std::vector<DemoIntraLine>& lines, TMemDataSet& set, VatDocumentSides::Intrastat* side) {
  // Expects a purchase, since the header takes the supplier code, and at least one line: with
  // none, the taxable total would be shared out to nobody. The caller checks both the flag and the
  // list first.
  const Currency taxable = TaxableTotal(d);
  const IntraDefaults proposals = IntraDefaultsFor(d.TIPOREG, country, QString(), taxable);
  TRecIntra& h = side->header;
  h.CODANA = d.CODFOR;
  h.DATREG = d.DATREG;
  h.OKSERVIZI = EncodeIntraServices(false);
  h.PROV = proposals.PROV;
  h.ORIG = proposals.ORIG;
  h.DEST = proposals.DEST;
  h.NAT = EncodeIntraIndex(proposals.NAT, int(IntraNatureChoices().size()));
  DefineIntraLineSet(set);
  Currency left = taxable;
  for (size_t k = 0; k < lines.size(); ++k) {
    // Each line but the last gets an equal rounded share, and the last takes the remainder, so the
    // lines always add up to the taxable total. At two decimals, 1000 over three lines gives
    // 333.33, 333.33 and 333.34.
    const Currency share = k + 1 == lines.size() ? left : RoundCompanyAmount(company, taxable / qint64(lines.size()));
    left -= share;
    set.Append();
    set.FieldByName(QStringLiteral("TOT"))->SetValue(share.ToDouble());
    set.FieldByName(QStringLiteral("NOMENC"))->SetValue(QString::fromLatin1(lines[k].nomenclature));
    set.FieldByName(QStringLiteral("MASSA"))->SetValue(lines[k].mass);
    set.Post();
  }
  // Just the address is kept. The set belongs to the caller and must live until the document has
  // been saved.
  side->lines = &set;
}

}  // namespace

// Serves an accrual that comes with a purchase. The amount is converted to Currency before the
// split, so that the split and the stored IMPORTO start from the same figure.
TRecRatei DemoAccrualRecord(CompanyContext& company, const DemoAccrual& accrual) {
  TRecRatei record;
  record.DES = QString::fromUtf8(accrual.description);
  record.TIPO = accrual.kind;
  record.DATINI = accrual.from;
  record.DATEND = accrual.to;
  record.IMPORTO = Currency::FromDouble(accrual.amount);
  record.CONTO = QLatin1String(accrual.account);
  const AccrualSplit split = SplitAccrual(company, accrual.from, accrual.to, record.IMPORTO);
  record.DURATA = split.DURATA;
  record.TOTFISC = split.TOTFISC;
  record.TOTSUCC = split.TOTSUCC;
  return record;
}

// The causal chooses the path through its register type: "1" is a purchase, "3" the takings,
// anything else a sale. iddoc may be null; it is written after a successful save and left
// untouched on failure.
Outcome PostDemoDocument(CompanyContext& company, const DemoDocument& demo, qint64* iddoc) {
  TMAdoConnection& db = company.Connection();
  TRecCauiva causal;
  if (!LoadVatCausalOn(db, demo.causal, causal)) return Failed(QStringLiteral("Causale iva mancante: ") + demo.causal);
  VatDocument d;
  d.TIPOREG = QString::number(causal.TIPOREG);
  const bool purchase = d.TIPOREG == QLatin1String("1"), takings = d.TIPOREG == QLatin1String("3");
  d.CODATT = QStringLiteral("00001");
  d.NRSEZ = QStringLiteral("A");
  d.ANNO = QString::number(demo.date.year());
  d.CODCAU = demo.causal;
  d.DESIVA = causal.DESIVA;
  d.DATREG = demo.date;
  // A supplier's invoice is dated two days before it is registered: the policy registered on 1
  // October carries 29 September. Asset cards start from this document date, not from the
  // registration date.
  d.DATDOC = purchase ? demo.date.addDays(-2) : demo.date;
  PurchaseFlagInputs inputs = FlagInputsOfCausal(causal);
  inputs.TIPOREG = d.TIPOREG;
  inputs.keepsOpenItems = !company.Paracon().openItemsOff;
  QString withholdingCode, country;
  if (purchase) {
    TRecCodFor supplier;
    if (!LoadSupplierOn(db, demo.counterpart, supplier))
      return Failed(QStringLiteral("Fornitore mancante: ") + demo.counterpart);
    d.CODFOR = demo.counterpart;
    d.CODANA = supplier.KEYCONTO;
    d.NRDOC = demo.number;
    // The supplier's country is needed twice: now to derive the flags, and later for the Intrastat
    // header.
    inputs.STATO = country = supplier.STATO;
    inputs.NOINTRA = supplier.NOINTRA;
    inputs.NOAUTOFT = supplier.NOAUTOFT;
    withholdingCode = supplier.CODRIT;
  } else if (!takings) {
    TRecCodCli customer;
    if (!LoadCustomerOn(db, demo.counterpart, customer))
      return Failed(QStringLiteral("Cliente mancante: ") + demo.counterpart);
    d.CODCLI = demo.counterpart;
    d.CODANA = customer.KEYCONTO;
    inputs.STATO = customer.STATO;
    // Set for every customer, but without effect unless the causal leads to the OKCOMPTER flag; an
    // ordinary sales invoice never reads it.
    withholdingCode = QLatin1String(kIssuedFeeWithholding);
  }
  if (!takings) {
    // The number is proposed for this activity, register, section and year, so all four must be
    // set before the call. A sale then uses it as its document number too, whereas a purchase
    // keeps the number its supplier gave. Takings get neither.
    const std::optional<int> protocol = ProposeProtocolNumber(company, d.CODATT, d.TIPOREG, d.NRSEZ, d.ANNO);
    if (!protocol) return Failed(QStringLiteral("Protocollo non disponibile"));
    d.NRPROT = *protocol;
    if (!purchase) d.NRDOC = QString::number(d.NRPROT);
  } else {
    // Collected at the counter into cash.
    d.PAGONLINE = 1;
    inputs.PAGONLINE = 1;
  }
  if (Outcome r = FillVatRows(company, demo.rows, purchase ? causal.DETIVA : 100, d); !r) return r;
  // The mark goes both on the document and into the flag inputs, and it must be there before the
  // flags are derived in the next statement.
  if (demo.accrual) d.RATRISC = inputs.RATRISC = QStringLiteral("X");
  const PurchaseFlagState state =
      takings ? DeriveTakingsDocumentFlags(inputs) : DeriveDocumentFlags(inputs, PurchaseLinkFlags());
  d.flags = state.flags;

  EntryLineInputs lineInputs;
  // Withholding comes before the journal lines because they are proposed from it, and the due
  // dates further down need the withheld amounts as well.
  if (d.flags.OKCOMPTER) {
    if (Outcome r = FillWithholding(company, d, withholdingCode, lineInputs.withholding); !r) return r;
    d.TOTRIT = lineInputs.withholding.TOTRIT;
    d.TRATTENUTE = lineInputs.withholding.TOTTRATT;
  }
  // The assets bought take the place of the taxable-amount lines.
  TMemDataSet cards;
  // Needs both the causal's flag and assets in the demo data. The cards are declared outside the
  // block because the document keeps a pointer to them until the save.
  const bool buysAssets = d.flags.OKCESP && !demo.assets.empty();
  if (buysAssets) {
    if (Outcome r = FillAssetCards(company, d, demo.assets, cards); !r) return r;
    lineInputs.options.skipTaxableLines = true;
  }
  const QString refused = QStringLiteral("Documento iva non registrato: ") + d.CODCAU;
  // The proposed lines are the return value, so failure is reported through this separate outcome,
  // which must be tested before the lines are used.
  Outcome built = Outcome::Success();
  d.entryLines = ProposeEntryLines(company, d, lineInputs, &built);
  if (!built) return FailureWithReason(refused, built, QStringLiteral(" "));
  if (buysAssets) {
    // One line per asset replaces the skipped taxable lines, so the costs must add up to the
    // taxable amount of the invoice: in March, 4800 and 1400 make the 6200 of the VAT row.
    const QString side = causal.SEGNO == 1 ? QStringLiteral("A") : QStringLiteral("D");
    for (const DemoAsset& a : demo.assets)
      AppendEntryLine(company, d.entryLines, QString::fromLatin1(a.account), side, d.UNIPRO,
                      QString::fromLatin1(a.description), Currency::FromDouble(a.cost));
    KeepDescribedEntryLines(company, d.entryLines);
  }
  // The lines are checked before the due dates and the reversal are worked out, so a refused
  // document stops without that work.
  if (Outcome r = ValidateEntryDocument(company, d); !r) return FailureWithReason(refused, r, QStringLiteral(" "));

  // The side records the dialogs would hand the document.
  if (d.flags.OKCOMPTER) d.sides.withholding = VatDocumentSides::Withholding{lineInputs.withholding, false};
  if (buysAssets) d.sides.assetsBought = &cards;
  if (d.flags.OKRATE) {
    VatDocumentSides::OpenItem item;
    if (Outcome r = DocumentDueDates(company, d, lineInputs.withholding, state.selfInvoiceNeeded, &item); !r)
      return r;
    d.sides.openItem = std::move(item);
  }
  // reversed is the IDDOC an earlier call returned, as PostMonth passes that of the goods invoice
  // to the wholesaler's credit note. Zero means the note reverses no document, and no reversal is
  // attached.
  if (d.flags.OKSTORNI && demo.reversed > 0) {
    VatDocumentSides::Reversal reversal;
    if (Outcome r = DocumentReversal(company, d, demo.reversed, state.selfInvoiceNeeded, &reversal); !r) return r;
    d.sides.reversal = std::move(reversal);
  }
  if (d.flags.OKRATEI && demo.accrual)
    d.sides.accrual = VatDocumentSides::Accrual{DemoAccrualRecord(company, *demo.accrual), d.DATREG};
  // Declared outside the block for the same reason as the asset cards: the Intrastat record points
  // to it during the save.
  TMemDataSet intrastatLines;
  if (d.flags.OKINTRA && !demo.intrastat.empty()) {
    VatDocumentSides::Intrastat intrastat;
    FillIntrastat(company, d, country, demo.intrastat, intrastatLines, &intrastat);
    d.sides.intrastat = std::move(intrastat);
  }
  VatDocumentSaveResult saved;
  if (Outcome r = SaveVatDocument(company, d, &saved); !r) return r;
  if (iddoc) *iddoc = saved.IDDOC;
  return Outcome::Success();
}

namespace {

JournalEntry EntryOf(const QString& description, const QDate& date, const QString& operationType) {
  JournalEntry entry;
  entry.DATREG = date;
  entry.DESMOV = description;
  entry.TIPOOPE = operationType;
  return entry;
}

// The payment operation kind that settles instalments of a class, with
// the journal operation type the shared tables deliver for it.
struct SettlementKind {
  // The two numberings differ and must not be swapped: kind looks up the payment setup, while code
  // goes into the journal entry's TIPOOPE.
  int kind;
  const char* code;
};
// For classes 1 and 2 the code is the kind in two digits, such as 9 and "09". Any other class
// falls to the plain operations, where the numbers part: a collection is kind 1 with code "02", a
// payment kind 2 with code "03".
SettlementKind SettlementKindOf(bool customer, int instalmentClass) {
  if (instalmentClass == 1) return customer ? SettlementKind{9, "09"} : SettlementKind{10, "10"};
  if (instalmentClass == 2) return customer ? SettlementKind{11, "11"} : SettlementKind{12, "12"};
  return customer ? SettlementKind{1, "02"} : SettlementKind{2, "03"};
}

// The last step of both plain entries and settlements. Lines that fail the check are never saved,
// and the entry's description goes into either failure so that the message tells which entry it
// was.
Outcome CheckAndSave(CompanyContext& company, JournalEntry& entry) {
  if (Outcome checked = ValidateJournalLines(company, entry.lines); !checked)
    return FailureWithReason(entry.DESMOV, checked);
  if (Outcome saved = SaveJournalEntry(company, entry); !saved)
    return FailureWithReason(entry.DESMOV, saved);
  return Outcome::Success();
}

}  // namespace

Outcome PostDemoEntry(CompanyContext& company, const QString& description, const QDate& date,
                      const std::vector<DemoLine>& lines, const QString& centre) {
  JournalEntry entry = EntryOf(description, date, QStringLiteral("01"));
  entry.CODCENTRO = centre;
  for (const DemoLine& l : lines) {
    TEntryLine line;
    line.KEYCONTO = QLatin1String(l.account);
    // The amount goes to DARE when the side is "D" and to AVERE for any other letter; the opposite
    // column keeps its default.
    const Currency amount = Currency::FromDouble(l.amount);
    (QLatin1String(l.side) == QLatin1String("D") ? line.DARE : line.AVERE) = amount;
    entry.lines.push_back(line);
  }
  return CheckAndSave(company, entry);
}

Outcome PostDemoSettlement(CompanyContext& company, qint64 item, const QDate& date, Currency amount,
                           const QString& through) {
  TRecNewPart openItem;
  if (Outcome read = LoadNewPart(company, item, openItem); !read) return read;
  // The prefix of the ledger key tells a customer's item from a supplier's. It decides the
  // operation kind and whether the description speaks of a collection or a payment.
  const bool customer = openItem.KEYCONTO.startsWith(QLatin1String("C-"));
  SettledInstalments rows;
  if (Outcome r = SettleOldestFirst(company, item, amount, &rows); !r) return r;
  // Bank receipts and direct debits are settled by the operation of their
  // class, as an operator picks them; the others by a plain collection or
  // payment.
  const int instalmentClass = rows.front().CLASSE;
  // One operation has one kind, so rows of a class other than the first row's are dropped. The
  // class was copied out beforehand because the front row must not be consulted while rows are
  // being removed.
  std::erase_if(rows, [&](const SettledInstalment& r) { return r.CLASSE != instalmentClass; });
  const SettlementKind settlement = SettlementKindOf(customer, instalmentClass);
  const PaymentKindSetup& kind = PaymentKind(settlement.kind);
  const PaymentTotals totals =
      ComputePaymentTotals(kind, rows, amount, company.Decimals().amount, company.Decimals().accountsInEuro);

  const QString description = (customer ? QStringLiteral("Incasso fattura n. ") : QStringLiteral("Pagamento fattura n. ")) +
                              openItem.NRDOC;
  JournalEntry entry = EntryOf(description, date, QLatin1String(settlement.code));
  entry.flags.OKPAGAME = true;
  const BuiltJournalLines built = PaymentEntryLines(
      {rows, openItem.KEYCONTO, through, totals.RESIDUO, kind.side, kind.compensation, description}, company.Paracon());
  JournalLineRequests released;
  if (Outcome r = PaymentReleaseLines(company, rows, 0, &released); !r) return r;
  // The payment's own lines go in first, then those releasing suspended amounts. A note is cut to
  // 20 characters on the line; the entry's DESMOV keeps the whole description.
  for (const JournalLineRequests* lines : std::initializer_list<const JournalLineRequests*>{&built.lines, &released})
    for (const JournalLineRequest& l : *lines)
      AppendEntryLine(company, entry.lines, l.account, l.side, QString(), l.note.left(20), l.amount, l.document);
  KeepDescribedEntryLines(company, entry.lines);

  // Here TIPOOPE is the payment kind's number, unlike the two-digit code in the entry's field of
  // the same name.
  PaymentOperation operation;
  operation.TIPOOPE = kind.kind;
  operation.OKGIOCON = true;
  operation.DATPAG = date;
  operation.KEYCONTO = openItem.KEYCONTO;
  operation.CONTOPAG = through;
  operation.TOTDOC = amount;
  // The operation and the instalments it settles travel inside the entry, so the one save call
  // receives them together with the ledger lines.
  entry.sides.payments = EntrySideRecords::Payments{operation, rows};
  return CheckAndSave(company, entry);
}

}  // namespace crv
