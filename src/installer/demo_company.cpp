#include "installer/demo_company.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <vector>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/company_paths.h"
#include "common/dates.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/audit_stamps.h"
#include "data/nested_transaction.h"
#include "entry/engine/withholding_payment_data.h"
#include "ledger/engine/withholding_records.h"
#include "installer/demo_documents.h"
#include "installer/demo_extras.h"
#include "installer/demo_registry.h"
#include "installer/demo_transfer.h"
#include "ledger/engine/account_descriptions.h"
#include "ledger/engine/section_progressives.h"
#include "platform/closed_files.h"
#include "exchange/engine/received_packages.h"

namespace crv {
namespace {

// The furniture shop's own data, printed in the headings of its registers.
const DemoHeadingField kShopHeading[] = {
    {"INDANA", "VIA GARIBALDI 12"}, {"CAP", "20900"},           {"CITTA", "MONZA"},
    {"PR", "MB"},                   {"STATO", "IT"},            {"PIVA", "03123450151"},
    {"CODFISC", "03123450151"},     {"NATGIU", "02"},
};

const DemoCounterparty kSuppliers[] = {
    {"00001", "INGROSSO MOBILI BRIANZA SRL", "02345670968", "VIA LECCO 40", "20900", "MONZA", "MB", "RB90", "", ""},
    {"00002", "ENERGIA NORD SPA", "03456780158", "CORSO BUENOS AIRES 7", "20124", "MILANO", "MI", "BB30",
     "30-02-02", ""},
    {"00003", "STUDIO COMMERCIALE BIANCHI", "04567890167", "VIA TASSO 21", "24121", "BERGAMO", "BG", "RD", "", "1040"},
    {"00004", "ASSICURAZIONI LOMBARDE SPA", "01234560157", "PIAZZA CORDUSIO 2", "20123", "MILANO", "MI", "RD",
     "30-02-06", ""},
};
const DemoCounterparty kCustomers[] = {
    {"00001", "VERDI ARREDAMENTI SRL", "05678900985", "VIA DEI MILLE 3", "25122", "BRESCIA", "BS", "R120", "", ""},
    {"00002", "NERI COSTRUZIONI SPA", "06789010177", "VIA PALESTRO 18", "26100", "CREMONA", "CR", "BB60", "", ""},
    {"00003", "ALBERGO AL LAGO SNC", "07890120137", "LUNGOLARIO TRIESTE 5", "22100", "COMO", "CO", "RD30", "", ""},
};

constexpr const char* kBank = "06-01-01";

Outcome Failed(const QString& what) { return Outcome::Failure(what); }

}  // namespace

// A customer or supplier row as its register window writes it: stamped,
// its ledger key and account description written with it.
Outcome AddDemoCounterparty(CompanyContext& company, bool supplier, const DemoCounterparty& c) {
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
    table.FieldByName(QStringLiteral("INDANA"))->SetAsString(QLatin1String(c.street));
    table.FieldByName(QStringLiteral("CAP"))->SetAsString(QLatin1String(c.postcode));
    table.FieldByName(QStringLiteral("CITTA"))->SetAsString(QLatin1String(c.town));
    table.FieldByName(QStringLiteral("PR"))->SetAsString(QLatin1String(c.province));
    table.FieldByName(QStringLiteral("STATO"))->SetAsString(QStringLiteral("IT"));
    table.FieldByName(QStringLiteral("CODPAG"))->SetAsString(QLatin1String(c.paymentTerms));
    table.FieldByName(QStringLiteral("CONTORIEP"))
        ->SetAsString(supplier ? company.Paracon().FORNITORI : company.Paracon().CLIENTI);
    if (supplier && *c.counterpart)
      table.FieldByName(QStringLiteral("CONTROPARTITA"))->SetAsString(QLatin1String(c.counterpart));
    if (supplier && *c.withholding)
      table.FieldByName(QStringLiteral("CODRIT"))->SetAsString(QLatin1String(c.withholding));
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

namespace {

QString HeadingValue(std::span<const DemoHeadingField> heading, const char* field) {
  for (const DemoHeadingField& h : heading)
    if (qstrcmp(h.field, field) == 0) return QString::fromUtf8(h.value);
  return QString();
}

// The company's heading row as the register-heading window writes it.
Outcome WriteCompanyHeading(TMAdoConnection& db, const QString& name, std::span<const DemoHeadingField> heading) {
  TMAdoTable table(&db);
  table.SetTableName(QStringLiteral("ANADITTA"));
  table.SetIndexName(QStringLiteral("PrimaryKey"));
  try {
    table.Open();
    if (table.Locate(QStringLiteral("COD"), QStringLiteral("01"))) {
      table.Edit();
    } else {
      table.Append();
      table.FieldByName(QStringLiteral("COD"))->SetAsString(QStringLiteral("01"));
    }
    table.FieldByName(QStringLiteral("RAGSOC"))->SetAsString(name);
    for (const DemoHeadingField& h : heading)
      table.FieldByName(QLatin1String(h.field))->SetValue(QString::fromUtf8(h.value));
    table.Post();
    table.Close();
  } catch (const std::exception& e) {
    return Failed(QString::fromUtf8(e.what()));
  }
  return Outcome::Success();
}

// What a month of a small furniture shop leaves in the books: purchases of
// goods (three bills), electricity (the supplier's own cost account) and
// the accountant's fee (with withholding), invoices to three customers
// (four, two and one instalments), the takings at the counter, the
// salaries. Each quarter the shop invoices a design consultancy on which
// the customer withholds; in March and July a customer gets a credit note
// for goods returned, in May the wholesaler grants one. In March the shop
// buys its fixed assets.
Outcome PostMonth(CompanyContext& company, int month) {
  const int year = company.FiscalYear();
  auto on = [&](int d) { return QDate(year, month, d); };
  const double k = 1 + 0.05 * (month - 1);  // business grows a little month by month
  const QString mm = QStringLiteral("%1").arg(month, 2, 10, QChar('0'));

  // Purchase numbers are digits only, as the purchase window's number
  // field takes them, so each can be typed back there.
  qint64 goods = 0;
  const DemoDocument purchases[] = {
      {"FA", "00001", on(5), QString::number(month * 11), {{"22", 4200 * k}, {"10", 300}}},
      {"FS", "00002", on(12), QString::number(year % 100) + mm, {{"22", 380.0 + 15 * month}}},
      {"PP", "00003", on(20), QString::number(month) + QString::number(year), {{"22", 650}}},
  };
  for (const DemoDocument& d : purchases)
    if (Outcome r = PostDemoDocument(company, d, d.causal == QLatin1String("FA") ? &goods : nullptr); !r) return r;
  // In March the shop furnishes its showroom and buys a till computer:
  // their asset cards come with the invoice.
  if (month == 3) {
    DemoDocument fittings{"CB", "00001", on(25), QStringLiteral("3001"), {{"22", 6200}}};
    fittings.assets = {{"Arredamento negozio", "03", 12, 4800, "02-04-01", "30-05-02", "02-09-04"},
                       {"Computer cassa", "04", 20, 1400, "02-04-02", "30-05-02", "02-09-05"}};
    if (Outcome r = PostDemoDocument(company, fittings); !r) return r;
  }
  if (month == 5)
    if (Outcome r = PostDemoDocument(company, {"NA", "00001", on(25), QString::number(900 + month), {{"22", 600}}, goods});
        !r)
      return r;

  qint64 invoiced = 0;
  const DemoDocument sales[] = {
      {"FV", "00001", on(8), QString(), {{"22", 3100 * k}}},
      {"FV", "00002", on(15), QString(), {{"22", 5400}}},
      {"FV", "00003", on(22), QString(), {{"22", 1850 * k}}},
  };
  for (const DemoDocument& d : sales)
    if (Outcome r = PostDemoDocument(company, d, d.counterpart == QLatin1String("00002") ? &invoiced : nullptr); !r)
      return r;
  if (month == 3 || month == 7)
    if (Outcome r = PostDemoDocument(company, {"NV", "00002", on(25), QString(), {{"22", 750}}, invoiced}); !r)
      return r;
  if (month % 3 == 0)
    if (Outcome r = PostDemoDocument(company, {"PE", "00003", on(26), QString(), {{"22", 1200}}}); !r) return r;
  if (Outcome r = PostDemoDocument(company, {"CO", QString(), on(28), QString(), {{"22", 2600 * k}}}); !r) return r;

  // Salaries of the two employees, paid the same month; their F24 is paid
  // on the 16th of the next.
  if (Outcome r = PostDemoEntry(company, QStringLiteral("Stipendi ") + mm, on(27),
                                {{"30-04-01", "D", 4600}, {"30-04-02", "D", 1380}, {"13-05-01", "A", 3520},
                                 {"13-03-03", "A", 1080}, {"13-04-01", "A", 1380}});
      !r)
    return r;
  if (Outcome r = PostDemoEntry(company, QStringLiteral("Pagamento stipendi ") + mm, on(28),
                                {{"13-05-01", "D", 3520}, {kBank, "A", 3520}});
      !r)
    return r;
  if (month < 12)
    if (Outcome r = PostDemoEntry(company, QStringLiteral("Versamento F24 ") + mm, QDate(year, month + 1, 16),
                                  {{"13-03-03", "D", 1080}, {"13-04-01", "D", 1380}, {kBank, "A", 2460}});
        !r)
      return r;
  // The rent of the shop and, each quarter, a fair: costs of their centres.
  if (Outcome r = PostDemoEntry(company, QStringLiteral("Affitto negozio ") + mm, on(3),
                                {{"30-03-01", "D", 1800}, {kBank, "A", 1800}}, QStringLiteral("NEG"));
      !r)
    return r;
  if (month % 3 == 2)
    if (Outcome r = PostDemoEntry(company, QStringLiteral("Fiera del mobile ") + mm, on(14),
                                  {{"30-02-09", "D", 950.0 + 50 * month}, {kBank, "A", 950.0 + 50 * month}},
                                  QStringLiteral("SHOW"));
        !r)
      return r;
  // The takings go to the bank.
  const double takings = 2600 * k * 1.22;
  return PostDemoEntry(company, QStringLiteral("Versamento incassi ") + mm, on(28),
                       {{kBank, "D", takings}, {"06-02-01", "A", takings}});
}

// The shop's accruals and deferrals of the year: the yearly insurance
// paid in October (its months of next year a deferral, kept with the
// purchase) and the loan interest that accrues from October and is paid
// in March (typed in the accruals register).
Outcome PostShopAccruals(CompanyContext& company) {
  const int year = company.FiscalYear();
  DemoDocument policy{"FS", "00004", QDate(year, 10, 1), QStringLiteral("%1").arg(year * 10 + 1), {{"N5", 1460}}};
  policy.accrual =
      DemoAccrual{1, "Polizza incendio e furto", QDate(year, 10, 1), QDate(year + 1, 9, 30), 1460, "30-02-06"};
  if (Outcome r = PostDemoDocument(company, policy); !r) return r;
  return PostDemoAccrual(company, {4, "Interessi mutuo ottobre-marzo", QDate(year, 10, 1), QDate(year + 1, 3, 31), 540,
                                   "40-02-01"});
}

}  // namespace

// The collections and payments of the year, each instalment on its due
// date: those due by the end of October settled whole, November's half,
// December's still open, as a newcomer expects to see them.
Outcome SettleDemoInstalments(CompanyContext& company) {
  const int year = company.FiscalYear();
  QList<QVariantList> due;
  if (!company.Connection().Select(QStringLiteral("SELECT IDDOC, DATSCAD, SALDORATA FROM NEWSCAD WHERE DATSCAD <= ? "
                                                  "AND SALDORATA > 0 ORDER BY DATSCAD, IDDOC, NRRATA"),
                                   {QDate(year, 11, 30)}, &due))
    return Failed(company.Connection().LastError());
  for (const QVariantList& instalment : due) {
    const QDate date = instalment[1].toDate();
    Currency amount = Currency::FromDouble(instalment[2].toDouble());
    if (date.month() == 11) amount = Currency::FromDouble(std::round(amount.ToDouble() / 2));
    if (Outcome r = PostDemoSettlement(company, instalment[0].toLongLong(), date, amount, QLatin1String(kBank)); !r)
      return r;
  }
  return Outcome::Success();
}

namespace {

// The withholdings of the fees paid by September reach the treasury on the
// 16th of the month after the payment; the later ones are still to pay.
Outcome PayWithholdings(CompanyContext& company) {
  const int year = company.FiscalYear();
  QList<QVariantList> fees;
  if (!company.Connection().Select(
          QStringLiteral("SELECT C.IDDOC, C.TOTRIT, max(P.DATPAG) FROM COMPTER C JOIN NEWPAGRIG P ON P.IDDOCPART = "
                         "C.IDDOC WHERE C.TIPOMOV = 'F' GROUP BY C.IDDOC, C.TOTRIT HAVING max(P.DATPAG) <= ? "
                         "ORDER BY C.IDDOC"),
          {QDate(year, 9, 30)}, &fees))
    return Failed(company.Connection().LastError());
  for (const QVariantList& fee : fees) {
    WithholdingPaymentData paid;
    paid.DATPAG = fee[2].toDate();
    paid.DATVERS = QDate(paid.DATPAG.year(), paid.DATPAG.month(), 16).addMonths(1);
    paid.TOTRITVER = Currency::FromDouble(fee[1].toDouble());
    Notices messages;
    QString code;
    TRecCompter shown;
    if (Outcome r = LoadCompter(company, fee[0].toLongLong(), shown); !r) return r;
    if (Outcome r = SaveWithholdingPaymentData(company, fee[0].toLongLong(), paid, true, &messages, &code,
                                               WithholdingSeenIn(shown));
        !r)
      return r;
    if (Outcome r = PostDemoEntry(company, QStringLiteral("Versamento ritenute d'acconto"), paid.DATVERS,
                                  {{"13-03-04", "D", paid.TOTRITVER.ToDouble()}, {kBank, "A", paid.TOTRITVER.ToDouble()}});
        !r)
      return r;
  }
  return Outcome::Success();
}

}  // namespace

Outcome PostDemoBooks(CompanyContext& company) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (!EnsurePostingIndexes(company.Connection())) return Failed(company.Connection().LastError());
  for (const DemoCounterparty& s : kSuppliers)
    if (Outcome r = AddDemoCounterparty(company, true, s); !r) return r;
  for (const DemoCounterparty& c : kCustomers)
    if (Outcome r = AddDemoCounterparty(company, false, c); !r) return r;
  if (Outcome r = AddDemoCentres(company, {{"NEG", "NEGOZIO MONZA"}, {"SHOW", "SHOWROOM E FIERE"}}); !r) return r;
  // The opening capital and bank balance.
  if (Outcome r = PostDemoEntry(company, QStringLiteral("Versamento capitale sociale"), QDate(company.FiscalYear(), 1, 2),
                                {{kBank, "D", 60000}, {"10-01-01", "A", 60000}});
      !r)
    return r;
  for (int month = 1; month <= 12; ++month) {
    // The policy of October 1st takes its protocol before the month's
    // other purchases: the register runs in date order.
    if (month == 10)
      if (Outcome r = PostShopAccruals(company); !r) return r;
    if (Outcome r = PostMonth(company, month); !r) return r;
  }
  if (Outcome r = SettleDemoInstalments(company); !r) return r;
  if (Outcome r = PayWithholdings(company); !r) return r;
  if (Outcome r = SaveDemoEuBalances(company); !r) return r;
  // The shop keeps its own entries and sends them to the office, which
  // imported its first transfer at the end of January ("1.  Importa
  // contabilità cliente"): the export of the office's corrections back to
  // the client shows in the Trasferimento menu.
  if (Outcome r = RecordReceivedPackage(company.Connection(), QStringLiteral("T-5A1B2C3D-00001.mdb"),
                                        QDateTime(QDate(company.FiscalYear(), 1, 31), QTime(18, 0)), QString());
      !r)
    return r;
  return tx.Commit();
}
Outcome CreateDemoCompany(const DemoCompanySpec& spec, int year) {
  const QString& code = spec.code;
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
  ShareWithGroup(work);  // the copy has the standard company's rights
  {
    TMAdoConnection db;
    if (!db.Open(work)) return abandon(db.LastError());
    if (Outcome r = WriteDemoParameters(db, year); !r) return abandon(r.Message());
    if (Outcome r = WriteCompanyHeading(db, spec.name, spec.heading); !r) return abandon(r.Message());
    TRecParacon parameters;
    if (!ReadParacon(db, QStringLiteral("01"), &parameters)) return abandon(QStringLiteral("PARACON"));
    // The kind of accounts is the company register's (DITTE), written last.
    parameters.accountingType = spec.accountingKind;
    Session session{QStringLiteral("SYS"), QStringLiteral("AMMINISTRATORE"), QString(), QString()};
    CompanyContext company(db, code, parameters, CompanyDecimals(), session);
    if (Outcome r = spec.books(company); !r) return abandon(r.Message());
    db.Close();
  }
  if (!QFile::rename(work, target)) return abandon(QStringLiteral("impossibile creare ") + target);
  NestedTransaction tx(global);
  if (!tx.Began()) return abandon(global.LastError());
  if (!global.Execute(QStringLiteral("INSERT INTO DITTE (COD, DES, GRUPPO, TIPOCONT, OKARCSTD, CODFISC, PIVA, NEWOP, "
                                     "STATMODE, FLAGTRASF) VALUES (?, ?, '', ?, 0, ?, ?, 'SYS', 0, 1)"),
                      {code, spec.name, spec.accountingKind, HeadingValue(spec.heading, "CODFISC"),
                       HeadingValue(spec.heading, "PIVA")}) ||
      (spec.logIn && !global.Execute(QStringLiteral("UPDATE \"USER\" SET CODAZ = ? WHERE COD = 'SYS'"), {code})))
    return abandon(global.LastError());
  if (Outcome r = tx.Commit(); !r) return abandon(r.Message());
  return Outcome::Success();
}

Outcome CreateDemoCompany(const QString& code, const QString& name, int year) {
  return CreateDemoCompany({code, name, 0, kShopHeading, PostDemoBooks, true}, year);
}

Outcome CreateDemoInstallation(int year) {
  if (Outcome r = CreateDemoCompany(QString::fromLatin1(kDemoShopCode), QString::fromLatin1(kDemoShopName), year); !r)
    return r;
  if (Outcome r = CreateDemoOffice(QString::fromLatin1(kDemoOfficeCode), QString::fromLatin1(kDemoOfficeName), year);
      !r)
    return r;
  if (Outcome r = JoinDemoCompaniesToRegistry(); !r) return r;
  if (Outcome r = ExportDemoTransfer(QString::fromLatin1(kDemoShopCode), year); !r) return r;
  return PrepareDemoTemplate();
}

}  // namespace crv
