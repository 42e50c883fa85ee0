#include "installer/demo_company.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "books/company_context.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "common/company_paths.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/audit_stamps.h"
#include "data/nested_transaction.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/purchase_vat_rows.h"
#include "entry/engine/takings_document_flags.h"
#include "ledger/engine/account_descriptions.h"
#include "data/prepared_statements.h"
#include "ledger/engine/section_progressives.h"

namespace crv {
namespace {

constexpr const char* kActivity = "00001";
constexpr const char* kSection = "A";

struct Counterparty {
  const char* code;
  const char* name;
  const char* vatNumber;
  const char* town;
  const char* counterpart;  // the supplier's own cost account, or empty
};

const Counterparty kSuppliers[] = {
    {"00001", "INGROSSO MOBILI BRIANZA SRL", "02345670961", "MONZA", ""},
    {"00002", "ENERGIA NORD SPA", "03456780155", "MILANO", "30-02-02"},
    {"00003", "STUDIO COMMERCIALE BIANCHI", "04567890163", "BERGAMO", ""},
};
const Counterparty kCustomers[] = {
    {"00001", "VERDI ARREDAMENTI SRL", "05678900987", "BRESCIA", ""},
    {"00002", "NERI COSTRUZIONI SPA", "06789010175", "CREMONA", ""},
    {"00003", "ALBERGO AL LAGO SNC", "07890120134", "COMO", ""},
};

Outcome Failed(const QString& what) { return Outcome::Failure(what); }

// A customer or supplier row as its register window writes it: stamped,
// its ledger key and account description written with it.
Outcome AddCounterparty(CompanyContext& company, bool supplier, const Counterparty& c) {
  TMAdoTable table(&company.Connection());
  table.SetTableName(supplier ? QStringLiteral("FORNITO") : QStringLiteral("CLIENTI"));
  table.SetIndexName(QStringLiteral("PrimaryKey"));
  try {
    table.Open();
    table.Append();
    StampNewRecord(table);
    table.FieldByName(QStringLiteral("COD"))->SetAsString(QLatin1String(c.code));
    table.FieldByName(QStringLiteral("DES"))->SetAsString(QLatin1String(c.name));
    table.FieldByName(QStringLiteral("PIVA"))->SetAsString(QLatin1String(c.vatNumber));
    table.FieldByName(QStringLiteral("CITTA"))->SetAsString(QLatin1String(c.town));
    table.FieldByName(QStringLiteral("STATO"))->SetAsString(QStringLiteral("IT"));
    table.FieldByName(QStringLiteral("CONTORIEP"))
        ->SetAsString(supplier ? company.Paracon().FORNITORI : company.Paracon().CLIENTI);
    if (supplier && *c.counterpart)
      table.FieldByName(QStringLiteral("CONTROPARTITA"))->SetAsString(QLatin1String(c.counterpart));
    const bool described = supplier ? UpsertSupplierAccountDescription(company, table)
                                    : UpsertCustomerAccountDescription(company, table);
    if (!described) {
      table.Cancel();
      return Failed(QStringLiteral("Descrizione conto non scritta: ") + QLatin1String(c.name));
    }
    table.Post();
    table.Close();
  } catch (const std::exception& e) {
    return Failed(QString::fromUtf8(e.what()));
  }
  return Outcome::Success();
}

struct VatRow {
  const char* code;
  double taxable;
};

// The VAT rows as the entry grid fills them from the code and the taxable
// amount: the code's description, kind and rate, the VAT at the rate,
// deduction (the causal's for purchases, full for sales and takings) and
// no ventilation. The document total is their sum.
Outcome FillVatRows(CompanyContext& company, const std::vector<VatRow>& rows, double deduction, EntryDocument& d) {
  for (const VatRow& r : rows) {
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

// The header every register shares: activity, causal with its register
// description, registration date.
Outcome BeginDocument(CompanyContext& company, const QString& registerType, const QString& causalCode,
                      const QDate& date, TRecCauiva& causal, EntryDocument& d) {
  if (!LoadVatCausalOn(company.Connection(), causalCode, causal))
    return Failed(QStringLiteral("Causale iva mancante: ") + causalCode);
  d.TIPOREG = registerType;
  d.CODATT = QLatin1String(kActivity);
  d.NRSEZ = QLatin1String(kSection);
  d.ANNO = QString::number(date.year());
  d.CODCAU = causalCode;
  d.DESIVA = causal.DESIVA;
  d.DATREG = date;
  return Outcome::Success();
}

// The section's next protocol, as the window proposes it.
Outcome TakeProtocol(CompanyContext& company, EntryDocument& d) {
  const std::optional<int> protocol = ProposeProtocolNumber(company, d.CODATT, d.TIPOREG, d.NRSEZ, d.ANNO);
  if (!protocol) return Failed(QStringLiteral("Protocollo non disponibile"));
  d.NRPROT = *protocol;
  return Outcome::Success();
}

Outcome ValidateAndSave(CompanyContext& company, EntryDocument& d) {
  if (Outcome r = ValidateEntryDocument(company, d); !r)
    return Failed(QStringLiteral("Documento iva non registrato: ") + d.CODCAU + QLatin1Char(' ') + r.Message());
  return SaveEntryDocument(company, d, nullptr);
}

// The journal rows the window proposes, then the checks and the save.
Outcome ProposeValidateAndSave(CompanyContext& company, EntryDocument& d) {
  Outcome built = Outcome::Success();
  d.entryLines = ProposeEntryLines(company, d, {}, &built);
  if (!built)
    return Failed(QStringLiteral("Documento iva non registrato: ") + d.CODCAU + QLatin1Char(' ') + built.Message());
  return ValidateAndSave(company, d);
}

// A purchase invoice as the entry window confirms it: the protocol it
// proposes, the VAT rows with their VAT, the journal rows its builder
// makes, the flags the causal and the supplier give, then the checks and
// the save.
Outcome PostPurchase(CompanyContext& company, const QString& causalCode, const QString& supplierCode,
                     const QDate& date, const QString& number, const std::vector<VatRow>& rows) {
  TMAdoConnection& db = company.Connection();
  TRecCauiva causal;
  TRecCodFor supplier;
  PurchaseDocument d;
  if (Outcome r = BeginDocument(company, QStringLiteral("1"), causalCode, date, causal, d); !r) return r;
  if (!LoadSupplierOn(db, supplierCode, supplier)) return Failed(QStringLiteral("Fornitore mancante: ") + supplierCode);
  d.CODFOR = supplierCode;
  d.CODANA = supplier.KEYCONTO;
  d.DATDOC = date.addDays(-2);
  d.NRDOC = number;
  if (Outcome r = TakeProtocol(company, d); !r) return r;
  if (Outcome r = FillVatRows(company, rows, causal.DETIVA, d); !r) return r;
  PurchaseFlagInputs inputs;
  inputs.TIPOOPE = causal.TIPOOPE;
  inputs.OKRIT = causal.OKRIT;
  inputs.signFactor = int(causal.signFactor);
  inputs.MODAGGPART = causal.MODAGGPART;
  inputs.IVASOSP = causal.IVASOSP;
  inputs.STATO = supplier.STATO;
  inputs.keepsOpenItems = false;
  d.flags = DeriveDocumentFlags(inputs, PurchaseLinkFlags()).flags;

  // The journal rows, from the causal (the supplier's own cost account
  // first) and the VAT totals.
  return ProposeValidateAndSave(company, d);
}

// An issued invoice as the sales window confirms it: numbered by its
// section (the number is the protocol), dated the day it is issued, the
// customer's flags, the journal rows of the sales builder. Open items are
// not kept: the collections are posted as journal entries.
Outcome PostSale(CompanyContext& company, const QString& causalCode, const QString& customerCode, const QDate& date,
                 const std::vector<VatRow>& rows) {
  TMAdoConnection& db = company.Connection();
  TRecCauiva causal;
  TRecCodCli customer;
  EntryDocument d;
  if (Outcome r = BeginDocument(company, QStringLiteral("2"), causalCode, date, causal, d); !r) return r;
  if (!LoadCustomerOn(db, customerCode, customer)) return Failed(QStringLiteral("Cliente mancante: ") + customerCode);
  d.CODCLI = customerCode;
  d.CODANA = customer.KEYCONTO;
  d.DATDOC = date;
  if (Outcome r = TakeProtocol(company, d); !r) return r;
  d.NRDOC = QString::number(d.NRPROT);
  if (Outcome r = FillVatRows(company, rows, 100, d); !r) return r;
  PurchaseFlagInputs inputs;
  inputs.TIPOREG = d.TIPOREG;
  inputs.TIPOOPE = causal.TIPOOPE;
  inputs.OKRIT = causal.OKRIT;
  inputs.signFactor = int(causal.signFactor);
  inputs.OKBENI = causal.OKBENI;
  inputs.MODAGGPART = causal.MODAGGPART;
  inputs.IVASOSP = causal.IVASOSP;
  inputs.OKAUTOFT = causal.OKAUTOFT;
  inputs.STATO = customer.STATO;
  inputs.keepsOpenItems = false;
  d.flags = DeriveDocumentFlags(inputs, PurchaseLinkFlags()).flags;

  return ProposeValidateAndSave(company, d);
}

// A day's takings as the takings window confirms them: no number nor
// customer, collected at the counter into cash.
Outcome PostTakings(CompanyContext& company, const QString& causalCode, const QDate& date,
                    const std::vector<VatRow>& rows) {
  TRecCauiva causal;
  EntryDocument d;
  if (Outcome r = BeginDocument(company, QStringLiteral("3"), causalCode, date, causal, d); !r) return r;
  d.DATDOC = date;
  d.PAGONLINE = 1;
  if (Outcome r = FillVatRows(company, rows, 100, d); !r) return r;
  PurchaseFlagInputs inputs;
  inputs.TIPOREG = d.TIPOREG;
  inputs.TIPOOPE = causal.TIPOOPE;
  inputs.OKBENI = causal.OKBENI;
  inputs.MODAGGPART = causal.MODAGGPART;
  inputs.IVASOSP = causal.IVASOSP;
  inputs.keepsOpenItems = false;
  inputs.PAGONLINE = d.PAGONLINE;
  d.flags = DeriveTakingsDocumentFlags(inputs).flags;

  return ProposeValidateAndSave(company, d);
}

struct Line {
  const char* account;
  const char* side;
  double amount;
};

// A general journal entry, checked and saved as the journal window does.
Outcome PostEntry(CompanyContext& company, const QString& description, const QDate& date,
                  const std::vector<Line>& lines) {
  JournalEntry entry;
  entry.DATREG = date;
  entry.DESMOV = description;
  entry.TIPOOPE = QStringLiteral("01");
  for (const Line& l : lines) {
    TEntryLine line;
    line.KEYCONTO = QLatin1String(l.account);
    const Currency amount = Currency::FromDouble(l.amount);
    (QLatin1String(l.side) == QLatin1String("D") ? line.DARE : line.AVERE) = amount;
    entry.lines.push_back(line);
  }
  if (Outcome checked = ValidateJournalLines(company, entry.lines); !checked)
    return Failed(description + QStringLiteral(": ") + checked.Message());
  if (Outcome saved = SaveJournalEntry(company, entry); !saved)
    return Failed(description + QStringLiteral(": ") + saved.Message());
  return Outcome::Success();
}

// What a month of a small furniture shop leaves in the books.
Outcome PostMonth(CompanyContext& company, int month) {
  const int year = company.FiscalYear();
  auto on = [&](int d) { return QDate(year, month, d); };
  const double k = 1 + 0.1 * (month - 1);  // business grows a little month by month
  const QString mm = QStringLiteral("%1").arg(month, 2, 10, QChar('0'));

  // Purchases: goods, electricity (the supplier's own cost account), the
  // accountant's fee. Their numbers are digits only, as the purchase
  // window's number field takes them, so each can be typed back there.
  if (Outcome r = PostPurchase(company, QStringLiteral("FA"), QStringLiteral("00001"), on(5),
                               QString::number(month * 11), {{"22", 4200 * k}, {"10", 300}});
      !r)
    return r;
  if (Outcome r = PostPurchase(company, QStringLiteral("FS"), QStringLiteral("00002"), on(12),
                               QString::number(year % 100) + mm, {{"22", 380 + 15 * month}});
      !r)
    return r;
  if (Outcome r = PostPurchase(company, QStringLiteral("FS"), QStringLiteral("00003"), on(20),
                               QString::number(month) + QString::number(year), {{"22", 650}});
      !r)
    return r;

  // Sales invoices and the month's takings at the counter.
  const struct {
    const char* customer;
    int day;
    double goods;
  } sales[] = {{"00001", 8, 3100 * k}, {"00002", 15, 5400}, {"00003", 22, 1850 * k}};
  for (const auto& s : sales)
    if (Outcome r = PostSale(company, QStringLiteral("FV"), QLatin1String(s.customer), on(s.day), {{"22", s.goods}});
        !r)
      return r;
  if (Outcome r = PostTakings(company, QStringLiteral("CO"), on(28), {{"22", 2600 * k}}); !r) return r;

  // Salaries of the two employees, paid the same month; their F24 is paid
  // on the 16th of the next.
  if (Outcome r = PostEntry(company, QStringLiteral("Stipendi ") + mm, on(27),
                            {{"30-04-01", "D", 4600}, {"30-04-02", "D", 1380}, {"13-05-01", "A", 3520},
                             {"13-03-03", "A", 1080}, {"13-04-01", "A", 1380}});
      !r)
    return r;
  if (Outcome r = PostEntry(company, QStringLiteral("Pagamento stipendi ") + mm, on(28),
                            {{"13-05-01", "D", 3520}, {"06-01-01", "A", 3520}});
      !r)
    return r;
  // The takings go to the bank.
  const double takings = 2600 * k * 1.22;
  if (Outcome r = PostEntry(company, QStringLiteral("Versamento incassi ") + mm, on(28),
                            {{"06-01-01", "D", takings}, {"06-02-01", "A", takings}});
      !r)
    return r;
  return Outcome::Success();
}

// The collections and payments of the invoices of a month, the month after
// (the last month's stay open, as a newcomer expects to see).
Outcome SettleMonth(CompanyContext& company, int month) {
  const int year = company.FiscalYear();
  const QDate settled(year, month + 1, 10);
  struct Open {
    QString key, description;
    double amount;
  };
  std::vector<Open> collections, payments;
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT M.CODANA, M.TIPOREG, M.TOTFATT, M.NRDOC FROM MOVIVA M "
                                 "WHERE M.ANNO = ? AND M.MESE = ? AND M.CODANA <> '' AND M.TIPOREG IN ('1', '2') "
                                 "ORDER BY M.IDDOC"));
    if (!read.Query({QString::number(year), QStringLiteral("%1").arg(month, 2, 10, QChar('0'))}))
      return Failed(read.Error());
    for (; read.Row(); read.Next()) {
      const Open o{read.Text(0), read.Text(3), read.Double(2)};
      (read.Text(1) == QLatin1String("2") ? collections : payments).push_back(o);
    }
  }
  for (const Open& o : collections)
    if (Outcome r = PostEntry(company, QStringLiteral("Incasso fattura ") + o.description, settled,
                              {{"06-01-01", "D", o.amount}, {qPrintable(o.key), "A", o.amount}});
        !r)
      return r;
  if (Outcome r = PostEntry(company, QStringLiteral("Versamento F24"), QDate(year, month + 1, 16),
                            {{"13-03-03", "D", 1080}, {"13-04-01", "D", 1380}, {"06-01-01", "A", 2460}});
      !r)
    return r;
  for (const Open& o : payments)
    if (Outcome r = PostEntry(company, QStringLiteral("Pagamento fattura ") + o.description, settled.addDays(5),
                              {{qPrintable(o.key), "D", o.amount}, {"06-01-01", "A", o.amount}});
        !r)
      return r;
  return Outcome::Success();
}

}  // namespace

Outcome PostDemoBooks(CompanyContext& company) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (!EnsurePostingIndexes(company.Connection())) return Failed(company.Connection().LastError());
  for (const Counterparty& s : kSuppliers)
    if (Outcome r = AddCounterparty(company, true, s); !r) return r;
  for (const Counterparty& c : kCustomers)
    if (Outcome r = AddCounterparty(company, false, c); !r) return r;
  // The opening capital and bank balance.
  if (Outcome r = PostEntry(company, QStringLiteral("Versamento capitale sociale"), QDate(company.FiscalYear(), 1, 2),
                            {{"06-01-01", "D", 60000}, {"10-01-01", "A", 60000}});
      !r)
    return r;
  for (int month = 1; month <= 4; ++month) {
    if (Outcome r = PostMonth(company, month); !r) return r;
    if (month < 4)
      if (Outcome r = SettleMonth(company, month); !r) return r;
  }
  return tx.Commit();
}

Outcome CreateDemoCompany(const QString& code, const QString& name, int year) {
  TMAdoConnection global;
  if (!global.Open(GlobalDatabasePath)) return Failed(global.LastError());
  const QString standard =
      global.SelectValue(QStringLiteral("SELECT COD FROM DITTE WHERE OKARCSTD <> 0 ORDER BY COD"), {}).toString();
  if (standard.isEmpty()) return Failed(QStringLiteral("Nessun archivio standard disponibile"));
  if (!global.SelectValue(QStringLiteral("SELECT COD FROM DITTE WHERE COD = ?"), {code}).toString().isEmpty())
    return Failed(QStringLiteral("La ditta ") + code + QStringLiteral(" esiste gia'"));
  const QString source = GetCompanyDatabasePath(standard);
  const QString folder = GetCompanyFolder(code);
  const QString target = GetCompanyDatabasePath(code);
  if (QFileInfo::exists(target)) return Failed(QStringLiteral("Esiste gia' l'archivio ") + target);
  if (!QDir().mkpath(folder)) return Failed(QStringLiteral("Impossibile creare ") + folder);
  const QString work = target + QStringLiteral(".new");
  QFile::remove(work);
  const auto abandon = [&](const QString& why) {
    QFile::remove(work);
    QDir(folder).removeRecursively();
    return Failed(QStringLiteral("Ditta dimostrativa: ") + why);
  };
  if (!QFile::copy(source, work)) return abandon(QStringLiteral("impossibile copiare gli archivi standard"));
  {
    TMAdoConnection db;
    if (!db.Open(work)) return abandon(db.LastError());
    // The parameters as the first installation of a company writes them.
    TMAdoTable paracon(&db);
    paracon.SetTableName(QStringLiteral("PARACON"));
    paracon.SetIndexName(QStringLiteral("PrimaryKey"));
    try {
      paracon.Open();
      if (!paracon.Locate(QStringLiteral("COD"), QStringLiteral("01"))) return abandon(QStringLiteral("PARACON"));
      paracon.Edit();
      paracon.FieldByName(QStringLiteral("ANNOFISCALE"))->SetAsInteger(year);
      paracon.FieldByName(QStringLiteral("OKSAVEFISC"))->SetAsInteger(0);
      paracon.Post();
      paracon.Close();
    } catch (const std::exception& e) {
      return abandon(QString::fromUtf8(e.what()));
    }
    TRecParacon parameters;
    if (!ReadParacon(db, QStringLiteral("01"), &parameters)) return abandon(QStringLiteral("PARACON"));
    Session session{QStringLiteral("SYS"), QStringLiteral("AMMINISTRATORE"), QString(), QString()};
    CompanyContext company(db, code, parameters, CompanyDecimals(), session);
    if (Outcome r = PostDemoBooks(company); !r) return abandon(r.Message());
    db.Close();
  }
  if (!QFile::rename(work, target)) return abandon(QStringLiteral("impossibile creare ") + target);
  NestedTransaction tx(global);
  if (!tx.Began()) return abandon(global.LastError());
  if (!global.Execute(QStringLiteral("INSERT INTO DITTE (COD, DES, GRUPPO, TIPOCONT, OKARCSTD, NEWOP, STATMODE, "
                                     "FLAGTRASF) VALUES (?, ?, '', 0, 0, 'SYS', 0, 1)"),
                      {code, name}) ||
      !global.Execute(QStringLiteral("UPDATE \"USER\" SET CODAZ = ? WHERE COD = 'SYS'"), {code}))
    return abandon(global.LastError());
  if (Outcome r = tx.Commit(); !r) return abandon(r.Message());
  return Outcome::Success();
}

}  // namespace crv
