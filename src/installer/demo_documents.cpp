#include "installer/demo_documents.h"

#include <algorithm>

#include "books/company_context.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "assets/engine/asset_card_rules.h"
#include "data/mem_dataset.h"
#include "entry/engine/assets_bought.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/journal_side_lines.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/purchase_vat_rows.h"
#include "entry/engine/reversals.h"
#include "entry/engine/settled_instalments.h"
#include "entry/engine/takings_document_flags.h"
#include "entry/engine/withholding_chain.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/withholding_records.h"

namespace crv {
namespace {

Outcome Failed(const QString& what) { return Outcome::Failure(what); }

// The company's own withholding code on the fees it invoices.
constexpr const char* kIssuedFeeWithholding = "1040";

// The VAT rows as the entry grid fills them from the code and the taxable
// amount: the code's description, kind and rate, the VAT at the rate,
// deduction (the causal's for purchases, full for sales and takings) and
// no ventilation. The document total is their sum.
Outcome FillVatRows(CompanyContext& company, const std::vector<DemoVatRow>& rows, double deduction, EntryDocument& d) {
  for (const DemoVatRow& r : rows) {
    TVatLine line;
    line.CODIVA = QLatin1String(r.code);
    QList<QVariantList> found;
    if (!company.Connection().Select(QStringLiteral("SELECT DESIVA, TIVA, PERCIVA FROM CODIVA WHERE COD = ?"),
                                     {line.CODIVA}, &found) ||
        found.isEmpty())
      return Failed(QStringLiteral("Codice iva mancante: ") + line.CODIVA);
    const QVariantList& code = found.first();
    line.DESIVA = code[0].toString();
    line.TIVA = code[1].toInt();
    line.PERCIVA = Currency::FromDouble(code[2].toDouble());
    line.IMP = Currency::FromDouble(r.taxable);
    line.IVA = line.TIVA == 1 ? VatOfTaxable(line.IMP, line.PERCIVA, company.Decimals().amount) : Currency();
    line.DET = Currency::FromDouble(line.TIVA == 1 ? deduction : 100);
    line.TVENT = QStringLiteral("N");
    d.TOTFATT = d.TOTFATT + line.IMP + line.IVA;
    d.vatLines.push_back(line);
  }
  return Outcome::Success();
}

Currency TaxableTotal(const EntryDocument& d) {
  Currency total;
  for (const TVatLine& l : d.vatLines) total += l.IMP;
  return total;
}

Currency VatTotal(const EntryDocument& d) {
  Currency total;
  for (const TVatLine& l : d.vatLines) total += l.IVA;
  return total;
}

// The withholding dialog's record of the document: the code's rates on
// its fees, the figures of the chain.
Outcome FillWithholding(CompanyContext& company, const EntryDocument& d, const QString& code, TRecCompter& r) {
  const bool purchase = d.TIPOREG == QLatin1String("1");
  WithholdingCodeRates rates;
  if (Outcome read = ReadWithholdingCodeRates(company, code, &rates); !read) return read;
  if (!rates.found) return Failed(QStringLiteral("Codice ritenuta mancante: ") + code);
  WithholdingChainSettings settings;
  if (Outcome read = ReadWithholdingChainSettings(company, d.CODANA, &settings); !read) return read;
  WithholdingFigures figures;
  figures.PERCRIT = rates.PERCRIT;
  figures.PERCIMP = rates.PERCIMP;
  TakeDocumentFees(figures, TaxableTotal(d), Currency(), VatTotal(d), settings);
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
  r.NRPROT = d.NRPROT > 0 ? QString::number(d.NRPROT) : QString();
  r.CODRIT = code;
  return Outcome::Success();
}

// The due-date dialog on a saved document: the item of what is left to
// pay, split by the counterpart's payment terms.
Outcome WriteDocumentDueDates(CompanyContext& company, const EntryDocument& d, qint64 iddoc,
                              const TRecCompter& withholding) {
  DueDateDocument doc;
  doc.KEYCONTO = CounterpartKey(d.TIPOREG, d.TIPOREG == QLatin1String("1") ? d.CODFOR : d.CODCLI);
  doc.NRPART = d.NRPART;
  doc.NRDOC = d.NRDOC;
  doc.SERIE = d.SERIE;
  doc.NRPROT = d.NRPROT > 0 ? QString::number(d.NRPROT) : QString();
  doc.CODATT = d.CODATT;
  doc.NRSEZ = d.NRSEZ;
  doc.DATDOC = d.DATDOC;
  doc.TOTFATT = d.TOTFATT;
  doc.TOTIMP = TaxableTotal(d);
  doc.TOTIVA = VatTotal(d);
  doc.TOTRIT = withholding.TOTRIT;
  doc.TRATTENUTE = withholding.TOTTRATT;
  DocumentDueDateTerms terms;
  if (Outcome read = ReadDocumentDueDateTerms(company, doc.KEYCONTO, d.CODCAU, &terms); !read) return read;
  doc.CODPAG = terms.CODPAG;
  doc.CreditNote = terms.creditNote;

  DueDateForm form;
  form.KEYCONTO = doc.KEYCONTO;
  form.NRPART = doc.NRPART;
  form.CODPAG = doc.CODPAG;
  form.TOTPART = DocumentItemTotal(doc);
  InstalmentRequest request;
  request.residual = DueDateResidual(form);
  request.TOTIVA = doc.TOTIVA;
  request.DATDOC = doc.DATDOC;
  request.creditNote = doc.CreditNote;
  request.accountsInEuro = company.Decimals().accountsInEuro;
  PaymentTerms paymentTerms;
  if (!form.CODPAG.isEmpty()) {
    if (Outcome read = ReadPaymentTerms(company, form.CODPAG, &paymentTerms); !read) return read;
    request.terms = &paymentTerms;
  }
  const TInstalments instalments = ComputeInstalments(request);
  TRecNewPart item;
  FillRecNewPart(item, form, doc, int(instalments.size()), true, false);
  return WriteDueDates(company, iddoc, item, instalments);
}

// What is left on each instalment of the item, oldest first, taken up to
// amount: the rows of a reversal or a payment operation.
Outcome SettleOldestFirst(CompanyContext& company, qint64 item, Currency amount, SettledInstalments* rows) {
  TInstalments instalments;
  if (Outcome read = LoadNewscadLines(company, item, instalments); !read) return read;
  Currency left = amount;
  for (const TInstalment& instalment : instalments) {
    if (left <= Currency()) break;
    SettledInstalment row;
    row.IDDOC = item;
    row.NRRATA = instalment.NRRATA;
    if (Outcome read = ReadSettledInstalment(company, row); !read) return read;
    if (!row.found || row.SALDORATA <= Currency()) continue;
    row.amount = std::min(left, row.SALDORATA);
    left -= row.amount;
    rows->push_back(row);
  }
  if (rows->empty()) return Failed(QStringLiteral("Nessuna rata aperta sul documento %1").arg(item));
  return Outcome::Success();
}

// The reversals dialog on a saved credit note.
Outcome WriteDocumentReversal(CompanyContext& company, const EntryDocument& d, qint64 iddoc, qint64 reversed) {
  ReversalDocument doc;
  doc.KEYCONTO = CounterpartKey(d.TIPOREG, d.TIPOREG == QLatin1String("1") ? d.CODFOR : d.CODCLI);
  doc.DATPAG = d.DATREG;
  doc.NRPROT = d.NRPROT > 0 ? QString::number(d.NRPROT) : QString();
  doc.NRDOC = d.NRDOC;
  doc.SERIE = d.SERIE;
  doc.CODATT = d.CODATT;
  doc.NRSEZ = d.NRSEZ;
  doc.DATDOC = d.DATDOC;
  doc.TOTDOC = d.TOTFATT;
  SettledInstalments rows;
  if (Outcome r = SettleOldestFirst(company, reversed, doc.TOTDOC, &rows); !r) return r;
  const ReversalTotals totals = ComputeReversalTotals(rows, doc.TOTDOC, company.Decimals().amount,
                                                      company.Decimals().accountsInEuro);
  TRecNewPag header;
  FillReversalRecNewPag(header, doc, totals, true, false, d.TIPOREG == QLatin1String("2"));
  return WriteReversal(company, iddoc, doc, rows, header);
}

// The asset cards the purchase's assets dialog keeps in memory, one a
// demo asset, each with a code drawn from the pool as a new card gets it.
Outcome FillAssetCards(CompanyContext& company, const EntryDocument& d, const std::vector<DemoAsset>& assets,
                       TMemDataSet& cards) {
  if (Outcome r = DefineBoughtAssetSet(company, cards); !r) return r;
  const TitleDefaults owned = DefaultsOfTitle(0);
  for (const DemoAsset& a : assets) {
    const QString code = DrawNewAssetCode(company);
    if (code.isEmpty()) return Failed(QStringLiteral("Impossibile assegnare il codice del nuovo cespite"));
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

// The assets dialog's save on a saved purchase: the cards with the
// purchase's data, then their value and residual.
Outcome WriteAssetCards(CompanyContext& company, const EntryDocument& d, qint64 iddoc, TMemDataSet& cards) {
  TRecCespiti purchase;
  purchase.CODFOR = d.CODFOR;
  purchase.NRPROT = d.NRPROT;
  purchase.DATREG = d.DATREG;
  purchase.NRDOC = d.NRDOC;
  purchase.SERIE = d.SERIE;
  purchase.DATDOC = d.DATDOC;
  purchase.CODCENTRO = d.CODCENTRO;
  PrepareBoughtAssetRows(cards, iddoc, purchase);
  if (Outcome r = WriteAssetsOfPurchase(company, iddoc, cards); !r) return r;
  for (cards.First(); !cards.Eof(); cards.Next())
    if (Outcome r = RecalculateAssetFunds(company, cards.FieldByName(QStringLiteral("COD"))->AsString()); !r)
      return r;
  return Outcome::Success();
}

}  // namespace

Outcome PostDemoDocument(CompanyContext& company, const DemoDocument& demo, qint64* iddoc) {
  TMAdoConnection& db = company.Connection();
  TRecCauiva causal;
  if (!LoadVatCausalOn(db, demo.causal, causal)) return Failed(QStringLiteral("Causale iva mancante: ") + demo.causal);
  EntryDocument d;
  d.TIPOREG = QString::number(causal.TIPOREG);
  const bool purchase = d.TIPOREG == QLatin1String("1"), takings = d.TIPOREG == QLatin1String("3");
  d.CODATT = QStringLiteral("00001");
  d.NRSEZ = QStringLiteral("A");
  d.ANNO = QString::number(demo.date.year());
  d.CODCAU = demo.causal;
  d.DESIVA = causal.DESIVA;
  d.DATREG = demo.date;
  d.DATDOC = purchase ? demo.date.addDays(-2) : demo.date;
  PurchaseFlagInputs inputs;
  inputs.TIPOREG = d.TIPOREG;
  inputs.TIPOOPE = causal.TIPOOPE;
  inputs.OKRIT = causal.OKRIT;
  inputs.signFactor = int(causal.signFactor);
  inputs.OKCESP = causal.OKCESP;
  inputs.OKBENI = causal.OKBENI;
  inputs.MODAGGPART = causal.MODAGGPART;
  inputs.IVASOSP = causal.IVASOSP;
  inputs.OKAUTOFT = causal.OKAUTOFT;
  inputs.keepsOpenItems = !company.Paracon().openItemsOff;
  QString withholdingCode;
  if (purchase) {
    TRecCodFor supplier;
    if (!LoadSupplierOn(db, demo.counterpart, supplier))
      return Failed(QStringLiteral("Fornitore mancante: ") + demo.counterpart);
    d.CODFOR = demo.counterpart;
    d.CODANA = supplier.KEYCONTO;
    d.NRDOC = demo.number;
    inputs.STATO = supplier.STATO;
    withholdingCode = supplier.CODRIT;
  } else if (!takings) {
    TRecCodCli customer;
    if (!LoadCustomerOn(db, demo.counterpart, customer))
      return Failed(QStringLiteral("Cliente mancante: ") + demo.counterpart);
    d.CODCLI = demo.counterpart;
    d.CODANA = customer.KEYCONTO;
    inputs.STATO = customer.STATO;
    withholdingCode = QLatin1String(kIssuedFeeWithholding);
  }
  if (!takings) {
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
  d.flags = (takings ? DeriveTakingsDocumentFlags(inputs) : DeriveDocumentFlags(inputs, PurchaseLinkFlags())).flags;

  EntryLineInputs lineInputs;
  if (d.flags.OKCOMPTER) {
    if (Outcome r = FillWithholding(company, d, withholdingCode, lineInputs.withholding); !r) return r;
    d.TOTRIT = lineInputs.withholding.TOTRIT;
    d.TRATTENUTE = lineInputs.withholding.TOTTRATT;
  }
  // The assets bought take the place of the taxable-amount lines.
  TMemDataSet cards;
  const bool buysAssets = d.flags.OKCESP && !demo.assets.empty();
  if (buysAssets) {
    if (Outcome r = FillAssetCards(company, d, demo.assets, cards); !r) return r;
    lineInputs.options.skipTaxableLines = true;
  }
  const QString refused = QStringLiteral("Documento iva non registrato: ") + d.CODCAU + QLatin1Char(' ');
  Outcome built = Outcome::Success();
  d.entryLines = ProposeEntryLines(company, d, lineInputs, &built);
  if (!built) return Failed(refused + built.Message());
  if (buysAssets) {
    const QString side = causal.SEGNO == 1 ? QStringLiteral("A") : QStringLiteral("D");
    for (const DemoAsset& a : demo.assets)
      AppendEntryLine(company, d.entryLines, QString::fromLatin1(a.account), side, d.UNIPRO,
                      QString::fromLatin1(a.description), Currency::FromDouble(a.cost));
    KeepDescribedEntryLines(company, d.entryLines);
  }
  if (Outcome r = ValidateEntryDocument(company, d); !r) return Failed(refused + r.Message());
  EntrySaveResult saved;
  if (Outcome r = SaveEntryDocument(company, d, &saved); !r) return r;

  // The side records, in the document's transaction as the window writes them.
  if (d.flags.OKCOMPTER) {
    QStringList messages;
    if (Outcome r = WriteCompter(company, saved.IDDOC, false, &messages, lineInputs.withholding); !r) return r;
  }
  if (buysAssets)
    if (Outcome r = WriteAssetCards(company, d, saved.IDDOC, cards); !r) return r;
  if (d.flags.OKRATE)
    if (Outcome r = WriteDocumentDueDates(company, d, saved.IDDOC, lineInputs.withholding); !r) return r;
  if (d.flags.OKSTORNI && demo.reversed > 0)
    if (Outcome r = WriteDocumentReversal(company, d, saved.IDDOC, demo.reversed); !r) return r;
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

Outcome CheckAndSave(CompanyContext& company, JournalEntry& entry, const JournalSideSteps& side = {}) {
  if (Outcome checked = ValidateJournalLines(company, entry.lines); !checked)
    return Failed(entry.DESMOV + QStringLiteral(": ") + checked.Message());
  if (Outcome saved = SaveJournalEntry(company, entry, side); !saved)
    return Failed(entry.DESMOV + QStringLiteral(": ") + saved.Message());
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
  const bool customer = openItem.KEYCONTO.startsWith(QLatin1String("C-"));
  const PaymentKindSetup& kind = PaymentKind(customer ? 1 : 2);
  SettledInstalments rows;
  if (Outcome r = SettleOldestFirst(company, item, amount, &rows); !r) return r;
  const PaymentTotals totals =
      ComputePaymentTotals(kind, rows, amount, company.Decimals().amount, company.Decimals().accountsInEuro);

  const QString description = (customer ? QStringLiteral("Incasso fattura n. ") : QStringLiteral("Pagamento fattura n. ")) +
                              openItem.NRDOC;
  JournalEntry entry = EntryOf(description, date, customer ? QStringLiteral("02") : QStringLiteral("03"));
  entry.flags.OKPAGAME = true;
  const BuiltJournalLines built = PaymentEntryLines(
      {rows, openItem.KEYCONTO, through, totals.RESIDUO, kind.side, kind.compensation, description}, company.Paracon());
  for (const JournalLineRequest& l : built.lines)
    AppendEntryLine(company, entry.lines, l.account, l.side, QString(), l.note.left(20), l.amount);
  KeepDescribedEntryLines(company, entry.lines);

  PaymentOperation operation;
  operation.TIPOOPE = kind.kind;
  operation.OKGIOCON = true;
  operation.DATPAG = date;
  operation.KEYCONTO = openItem.KEYCONTO;
  operation.CONTOPAG = through;
  operation.TOTDOC = amount;
  TRecNewPag header;
  FillPaymentRecNewPag(header, operation, totals.RESIDUO);
  JournalSideSteps side;
  side.write.push_back([&](CompanyContext& c, qint64 iddoc) {
    return WritePaymentOperation(c, iddoc, operation, rows, header);
  });
  return CheckAndSave(company, entry, side);
}

}  // namespace crv
