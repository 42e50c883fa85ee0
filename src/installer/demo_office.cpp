// The engineer's office of the demo: a professional who bills his fees
// with the fee-billing subsystem (demo_company.h).
#include <QDate>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/nested_transaction.h"
#include "installer/demo_company.h"
#include "installer/demo_documents.h"
#include "installer/demo_extras.h"
#include "invoicing/engine/fee_invoice.h"
#include "invoicing/engine/fee_invoice_posting.h"
#include "ledger/engine/section_progressives.h"

namespace crv {
namespace {

Outcome OfficeFailure(const FailureText& what) { return Outcome::Failure(what); }

// The professional's own data: a natural person with his tax code.
const DemoHeadingField kOfficeHeading[] = {
    {"INDANA", "VIA VITTORIO EMANUELE 45"}, {"CAP", "20900"},        {"CITTA", "MONZA"},
    {"PR", "MB"},                           {"STATO", "IT"},         {"PIVA", "09123450158"},
    {"CODFISC", "RSSMRC70A01F704F"},        {"PF", "-1"},            {"COGNOME", "ROSSI"},
    {"NOME", "MARCO"},                      {"SESSO", "1"},          {"DATNASC", "01/01/1970"},
    {"COMNASC", "MONZA"},                   {"PRNASC", "MB"},
};

const DemoCounterparty kClients[] = {
    {"00001", "IMMOBILIARE BRIANZA SRL", "05432100153", "VIA MANZONI 10", "20900", "MONZA", "MB", "BB30", "", ""},
    {"00002", "EDILNORD COSTRUZIONI SPA", "06789010177", "VIA ROMA 5", "20862", "ARCORE", "MB", "RD30", "", ""},
    {"00003", "CONDOMINIO PARCO VERDE", "", "VIALE LOMBARDIA 120", "20900", "MONZA", "MB", "BB60", "", ""},
    {"00004", "BIANCHI LUCA", "", "VIA PARINI 8", "20852", "VILLASANTA", "MB", "RD", "", ""},
};
const DemoCounterparty kOfficeSuppliers[] = {
    {"00001", "IMMOBILIARE CENTRO SRL", "02345670968", "PIAZZA TRENTO 1", "20900", "MONZA", "MB", "RD", "30-03-01", ""},
    {"00002", "TELEFONIA LOMBARDA SPA", "03456780158", "VIA TORINO 30", "20123", "MILANO", "MI", "RD", "30-02-03", ""},
    {"00003", "INFORMATICA MONZA SRL", "04567890167", "VIA ITALIA 2", "20900", "MONZA", "MB", "RD30", "", ""},
    {"00004", "ASSICURAZIONI LOMBARDE SPA", "01234560157", "PIAZZA CORDUSIO 2", "20123", "MILANO", "MI", "RD",
     "30-02-06", ""},
};

constexpr const char* kOfficeBank = "06-01-01";

// Rows of the office's registers, as their windows write them: the
// new-record stamp of the operator SYS.
constexpr const char* kStamp = "NEWOP, NEWDATA, VAROP, VARDAT, FLAGTRASF, STATMODE";
QString StampValues(CompanyContext& company) {
  const QString now = company.Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return QStringLiteral("'SYS', '%1', 'SYS', '%1', 1, 0").arg(now);
}

Outcome Exec(CompanyContext& company, const QString& sql, const QVariantList& values = {}) {
  if (!company.Connection().Execute(sql, values)) return OfficeFailure(company.Connection().LastError());
  return Outcome::Success();
}

// The tariff (Voci fatturazione e tariffario parcelle), the fee-billing
// parameters and the memo cards of the clients.
Outcome WriteFeeBilling(CompanyContext& company) {
  const QString stamp = StampValues(company);
  struct Tariff {
    const char* code;
    const char* description;
    int kind;  // 0 fee, 1 expense reimbursed
    double amount;
  };
  const Tariff tariff[] = {
      {"PROG", "PROGETTAZIONE ARCHITETTONICA", 0, 2500}, {"DL", "DIREZIONE LAVORI", 0, 2800},
      {"CONS", "CONSULENZA TECNICA MENSILE", 0, 900},    {"SOPR", "SOPRALLUOGO E RELAZIONE", 0, 250},
      {"APE", "ATTESTATO PRESTAZIONE ENERGETICA", 0, 300}, {"TRAS", "SPESE DI TRASFERTA", 1, 60},
      {"BOLL", "MARCHE DA BOLLO E DIRITTI", 1, 16},
  };
  for (const Tariff& t : tariff)
    if (Outcome r = Exec(company,
                         QStringLiteral("INSERT INTO PARCTAR (COD, DES, TIPORIGO, IMPORTO, OKIRPEF, OKIVA, OKCPA, %1) "
                                        "VALUES (?, ?, ?, ?, 0, 0, 0, %2)")
                             .arg(QLatin1String(kStamp), stamp),
                         {QLatin1String(t.code), QLatin1String(t.description), t.kind, t.amount});
        !r)
      return r;
  // Withholding on the fees, the CPA, the causal of issued fee invoices,
  // VAT 22 % on fees and CPA, expenses excluded (art. 15), the sales
  // section of the main activity, the sample fee-invoice model.
  if (Outcome r = Exec(company,
                       QStringLiteral("INSERT OR REPLACE INTO PARCPAR (COD, CODRIT, OKRIT, OKCASSA, CODCAUPAG, CODCAUCRE, "
                                      "CODIVAONO, CODIVARIMB, CODATT, NRSEZ, SERIE, MODPROF, MODPARC, %1) VALUES ('01', "
                                      "'1040', -1, -1, 'PE', 'PE', '22', 'N1', '00001', 'A', '', 'PARCELLA-ESEMPIO.SDF', "
                                      "'PARCELLA-ESEMPIO.SDF', %2)")
                           .arg(QLatin1String(kStamp), stamp));
      !r)
    return r;
  struct Card {
    const char* client;
    const char* category;
    bool withholding;
    const char* months;  // "X" in the months billed, January first
  };
  const Card cards[] = {
      {"00001", "MENS", true, "XXXXXXXXXXXX"},
      {"00002", "TRIM", true, "..X..X..X..X"},
      {"00003", "TRIM", false, ".X...X...X.."},
      {"00004", "UNA", false, "....X......."},
  };
  for (const Card& c : cards) {
    QVariantList values{QLatin1String(c.client), QLatin1String(c.category), c.withholding ? -1 : 0};
    for (int m = 0; m < 12; ++m) values << (c.months[m] == 'X' ? -1 : 0);
    if (Outcome r = Exec(company,
                         QStringLiteral("INSERT INTO PARCSCHEDE (CODCLI, CATFAT, OKRIT, OK01, OK02, OK03, OK04, OK05, "
                                        "OK06, OK07, OK08, OK09, OK10, OK11, OK12, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                        "?, ?, ?, ?, ?, ?, ?, %2)")
                             .arg(QLatin1String(kStamp), stamp),
                         values);
        !r)
      return r;
  }
  struct Item {
    const char* client;
    const char* code;
    const char* description;
    double amount;
    bool periodic;  // "X": stays on the card after billing
  };
  const Item items[] = {
      {"00001", "CONS", "CONSULENZA TECNICA MENSILE", 900, true},
      {"00001", "TRAS", "TRASFERTE IN CANTIERE", 60, true},
      {"00002", "DL", "DIREZIONE LAVORI CANTIERE VIA ROMA", 2800, true},
      {"00002", "PROG", "PROGETTO ESECUTIVO LOTTO B", 2500, false},
      {"00003", "SOPR", "SOPRALLUOGO PARTI COMUNI", 250, true},
      {"00003", "BOLL", "DIRITTI DI SEGRETERIA", 16, true},
      {"00004", "APE", "ATTESTATO PRESTAZIONE ENERGETICA", 300, false},
      {"00004", "SOPR", "SOPRALLUOGO APPARTAMENTO", 250, false},
  };
  QHash<QString, int> numbers;
  for (const Item& i : items)
    if (Outcome r = Exec(company,
                         QStringLiteral("INSERT INTO PARCSCHEDEMOV (CODCLI, NRRIG, CODTAR, DES, IMPORTO, OKMEM, %1) "
                                        "VALUES (?, ?, ?, ?, ?, ?, %2)")
                             .arg(QLatin1String(kStamp), stamp),
                         {QLatin1String(i.client), ++numbers[QLatin1String(i.client)], QLatin1String(i.code),
                          QLatin1String(i.description), i.amount, i.periodic ? QStringLiteral("X") : QString()});
        !r)
      return r;
  return Outcome::Success();
}

// A professional's sub-accounts carry the fiscal codes of professionals
// (their "K" codes are those of companies): fees, expenses, assets and
// liabilities, own means. The sub-account editor writes them so.
Outcome WriteProfessionalCodes(CompanyContext& company) {
  return Exec(company, QStringLiteral("UPDATE SOTTOC SET CODFISC = CASE "
                                      "WHEN MASTRO = '20' THEN 'X100' "
                                      "WHEN MASTRO IN ('30', '40', '60') THEN 'X200' "
                                      "WHEN MASTRO = '10' THEN 'X910' "
                                      "WHEN MASTRO = '90' THEN '' "
                                      "ELSE 'X900' END"));
}

// A fee invoice paid at once, as the fee window saves it: the client's
// memo-card items, or the rows typed.
Outcome IssuePaidInvoice(CompanyContext& company, const FeeBillingSetup& setup, const QString& client,
                         const QDate& date, const QList<FeeInvoiceRow>& typed = {}) {
  FeeInvoice invoice;
  NewFeeInvoiceDefaults(setup, date, invoice);
  if (Outcome r = ApplyFeeInvoiceClient(company, setup, client, false, invoice); !r) return r;
  if (!typed.isEmpty()) invoice.rows = typed;
  invoice.SERIE = setup.SERIE;
  invoice.NRDOC = NextFeeInvoiceNumber(company, setup, date.year());
  invoice.PAGATA = true;
  if (Outcome r = ComputeFeeInvoiceTotals(company, setup, invoice); !r) return r;
  return SaveFeeInvoice(company, setup, invoice);
}

// The office's fee invoices of a month, for the memo cards billed that
// month: the monthly client pays each by bank transfer on the day, the
// others get theirs from the automatic issue, numbered on in the
// fee-billing section, and pay them by their terms.
Outcome IssueMonth(CompanyContext& company, const FeeBillingSetup& setup, int month, const QDate& date) {
  QStringList clients;
  if (Outcome r = SelectClientsToBill(company, {month, QString(), QString(), QString()}, &clients); !r) return r;
  for (const QString& client : clients) {
    if (client == QLatin1String("00001")) {
      if (Outcome r = IssuePaidInvoice(company, setup, client, date); !r)
        return FailureWithReason(QStringLiteral("Parcella %1").arg(client), r);
      continue;
    }
    qint64 iddoc = 0;
    const int number = NextFeeInvoiceNumber(company, setup, date.year());
    if (Outcome r = IssueForClient(company, setup, client, false, number, date, &iddoc); !r)
      return FailureWithReason(QStringLiteral("Parcella %1").arg(client), r);
  }
  return Outcome::Success();
}

Outcome PostOfficeMonth(CompanyContext& company, const FeeBillingSetup& setup, int month) {
  const int year = company.FiscalYear();
  auto on = [&](int d) { return QDate(year, month, d); };
  const QString mm = QStringLiteral("%1").arg(month, 2, 10, QChar('0'));
  const DemoDocument costs[] = {
      {"FS", "00001", on(5), QString::number(month), {{"22", 700}}},
      {"FS", "00002", on(18), QString::number(year % 100) + mm, {{"22", 75.0 + 5 * (month % 4)}}},
  };
  for (const DemoDocument& d : costs)
    if (Outcome r = PostDemoDocument(company, d); !r) return r;
  if (month == 3) {
    DemoDocument equipment{"CB", "00003", on(25), QStringLiteral("%1").arg(300 + month), {{"22", 4200}}};
    equipment.assets = {{"Workstation CAD", "04", 20, 2900, "02-04-02", "30-05-02", "02-09-05"},
                        {"Plotter A0", "04", 20, 1300, "02-04-02", "30-05-02", "02-09-05"}};
    if (Outcome r = PostDemoDocument(company, equipment); !r) return r;
  }
  if (month == 6)
    if (Outcome r = IssuePaidInvoice(company, setup, QStringLiteral("00004"), on(20),
                                     {{0, QStringLiteral("SOPR"), QStringLiteral("PERIZIA DANNI DA INFILTRAZIONE"),
                                       Currency::FromDouble(450), QString()}});
        !r)
      return r;
  if (Outcome r = IssueMonth(company, setup, month, QDate(year, month, 1).addMonths(1).addDays(-1)); !r) return r;
  // The costs of the two centres: the site visits and the office's own.
  if (Outcome r = PostDemoEntry(company, QStringLiteral("Rimborsi chilometrici cantieri ") + mm, on(25),
                                {{"30-02-04", "D", 180.0 + 20 * (month % 3)}, {"06-02-01", "A", 180.0 + 20 * (month % 3)}},
                                QStringLiteral("CANT"));
      !r)
    return r;
  return PostDemoEntry(company, QStringLiteral("Cancelleria e materiale studio ") + mm, on(10),
                       {{"30-01-03", "D", 65}, {"06-02-01", "A", 65}}, QStringLiteral("STUD"));
}

// The yearly professional liability policy paid on April 1st: its months
// of next year a deferral, kept with the purchase.
Outcome PostOfficePolicy(CompanyContext& company) {
  const int year = company.FiscalYear();
  DemoDocument policy{"FS", "00004", QDate(year, 4, 1), QStringLiteral("%1").arg(year * 10 + 4), {{"N5", 980}}};
  policy.accrual = DemoAccrual{1, "Polizza RC professionale", QDate(year, 4, 1), QDate(year + 1, 3, 31), 980, "30-02-06"};
  return PostDemoDocument(company, policy);
}

Outcome PostOfficeBooks(CompanyContext& company) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (!EnsurePostingIndexes(company.Connection())) return OfficeFailure(company.Connection().LastError());
  for (const DemoCounterparty& s : kOfficeSuppliers)
    if (Outcome r = AddDemoCounterparty(company, true, s); !r) return r;
  for (const DemoCounterparty& c : kClients)
    if (Outcome r = AddDemoCounterparty(company, false, c); !r) return r;
  if (Outcome r = AddDemoCentres(company, {{"STUD", "STUDIO E AMMINISTRAZIONE"}, {"CANT", "CANTIERI E SOPRALLUOGHI"}});
      !r)
    return r;
  if (Outcome r = WriteFeeBilling(company); !r) return r;
  if (Outcome r = WriteProfessionalCodes(company); !r) return r;
  FeeBillingSetup setup;
  if (Outcome r = LoadFeeBillingSetup(company, &setup); !r) return r;
  const int year = company.FiscalYear();
  if (Outcome r = PostDemoEntry(company, QStringLiteral("Apporto mezzi propri"), QDate(year, 1, 2),
                                {{kOfficeBank, "D", 15000}, {"10-01-01", "A", 15000}});
      !r)
    return r;
  for (int month = 1; month <= 11; ++month) {
    // The policy of April 1st takes its protocol before the month's other
    // purchases: the register runs in date order.
    if (month == 4)
      if (Outcome r = PostOfficePolicy(company); !r) return r;
    if (Outcome r = PostOfficeMonth(company, setup, month); !r) return r;
  }
  // December's fees are still to bill: a pro-forma for the condominium.
  qint64 proForma = 0;
  if (Outcome r = IssueForClient(company, setup, QStringLiteral("00003"), true, 0, QDate(year, 12, 5), &proForma); !r)
    return r;
  if (Outcome r = SettleDemoInstalments(company); !r) return r;
  if (Outcome r = PostDemoAccrual(company,
                                  {3, "Compenso collaudo in corso", QDate(year, 9, 1), QDate(year + 1, 2, 28), 1500,
                                   "20-01-02"});
      !r)
    return r;
  if (Outcome r = SaveDemoEuBalances(company); !r) return r;
  return tx.Commit();
}

}  // namespace

Outcome CreateDemoOffice(const QString& code, const QString& name, int year) {
  return CreateDemoCompany({code, name, 2, kOfficeHeading, PostOfficeBooks, false}, year);
}

}  // namespace crv
