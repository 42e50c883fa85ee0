// The demo company: a year of books posted through the save routines,
// whose trial balance is zero and whose VAT registers add up, whose open
// items agree with the books and give every inquiry rows to show; a
// failure leaves nothing behind.
#include "installer/demo_company.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/company_paths.h"
#include "common/tax_codes.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/schema/standard_company.h"
#include "data/table_schema.h"
#include "entry/engine/instalments_inquiry.h"
#include "entry/engine/open_items_inquiry.h"
#include "entry/engine/payments_inquiry.h"
#include "entry/engine/statement_of_account.h"
#include "entry/engine/withholding_inquiry.h"
#include "exchange/engine/company_export.h"
#include "exchange/engine/company_import.h"
#include "exchange/engine/transfer_export.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_template.h"
#include "installer/demo_transfer.h"
#include "support/balanced_books.h"
#include "support/installation_fixture.h"

namespace crv::test {
namespace {

class DemoCompanyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Error().toStdString();
    QString error;
    ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &standard_, &error)) << error.toStdString();
  }
  static QString Text(TMAdoConnection& db, const QString& sql) {
    bool ok = false;
    const QVariant v = db.SelectValue(sql, {}, &ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << db.LastError().toStdString();
    return v.toString();
  }
  static double Number(TMAdoConnection& db, const QString& sql) { return Text(db, sql).toDouble(); }
  QString GlobalText(const QString& sql, const QVariantList& params) {
    TMAdoConnection global;
    EXPECT_TRUE(global.Open(GlobalDatabasePath));
    return global.SelectValue(sql, params).toString();
  }
  InstallationFixture installation_;
  QString standard_;
};

TEST_F(DemoCompanyTest, BooksBalanceAndRegistersAddUp) {
  const Outcome r = CreateDemoCompany("0001", "DITTA DIMOSTRATIVA SRL", 2026);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(GlobalText("SELECT DES || '/' || OKARCSTD FROM DITTE WHERE COD = ?", {"0001"}), "DITTA DIMOSTRATIVA SRL/0");
  EXPECT_EQ(GlobalText("SELECT CODAZ FROM \"USER\" WHERE COD = 'SYS'", {}), "0001");
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath("0001")));
  EXPECT_EQ(Text(db, "SELECT ANNOFISCALE FROM PARACON WHERE COD = '01'"), "2026");
  // The inquiries' account-and-date index is there before any opening.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'MOVCON_CONTODATA'"), 1);
  // Purchases (with a supplier's credit note and fixed assets), sales invoices (with two
  // credit notes and four fees) and takings of twelve months, each with its
  // VAT rows and journal entry; collections, payments, salaries beside.
  EXPECT_EQ(Text(db, "SELECT group_concat(n, '/') FROM (SELECT count(*) n FROM MOVIVA GROUP BY TIPOREG "
                     "ORDER BY TIPOREG)"),
            "39/42/12");
  EXPECT_EQ(Number(db, "SELECT count(*) FROM MOVIVA M WHERE NOT EXISTS (SELECT 1 FROM GIOCON G WHERE "
                       "G.IDDOC = M.IDDOC) OR NOT EXISTS (SELECT 1 FROM RIGIVA R WHERE R.IDDOC = M.IDDOC)"),
            0);
  EXPECT_GT(Number(db, "SELECT count(*) FROM GIOCON WHERE IDDOC NOT IN (SELECT IDDOC FROM MOVIVA)"), 20);
  // The general entries were saved as the journal window saves them: none
  // reads as belonging to a VAT document.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM GIOCON WHERE IDDOC NOT IN (SELECT IDDOC FROM MOVIVA) AND OKIVA <> 0"), 0);
  // Purchase protocols and sales numbers run from 1 without gaps.
  EXPECT_EQ(Text(db, "SELECT group_concat(p, ' ') FROM (SELECT count(DISTINCT NRPROT) || ':' || min(NRPROT) || '-' || "
                     "max(NRPROT) p FROM MOVIVA WHERE TIPOREG IN ('1', '2') GROUP BY TIPOREG ORDER BY TIPOREG)"),
            "39:1-39 42:1-42");
  // The sections' progressives hold the last protocol and registration
  // date of each register, as after an operator's saves: an invoice's
  // number is its protocol, takings have none.
  EXPECT_EQ(Text(db, "SELECT group_concat(p, ' ') FROM (SELECT TIPOREG || '/' || SEZ || '/' || NRPROT || '/' || "
                     "DATULTREG p FROM PROGSEZ WHERE CODATT = '00001' AND ANNO = '2026' ORDER BY TIPOREG)"),
            "1/A/39/2026-12-20 2/A/42/2026-12-26 3/A/0/2026-12-28");
  EXPECT_EQ(Number(db, "SELECT count(*) FROM MOVIVA WHERE TIPOREG = '2' AND CAST(NRDOC AS INTEGER) <> NRPROT"), 0);
  // Every document number can be typed back in the number field, which
  // takes up to eight digits.
  EXPECT_EQ(Text(db, "SELECT group_concat(NRDOC, ' ') FROM MOVIVA WHERE TIPOREG IN ('1', '2') AND "
                     "(NRDOC = '' OR length(NRDOC) > 8 OR NRDOC GLOB '*[^0-9]*')"),
            "");
  // The customer (the cash, for takings collected at the counter) is
  // debited with an invoice's total in the document's own entry.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM MOVIVA M JOIN PARACON P ON P.COD = '01' WHERE M.CODCAU IN ('FV', 'CO') "
                       "AND abs(M.TOTFATT - (SELECT total(C.DARE) FROM MOVCON C WHERE C.IDDOC = M.IDDOC AND "
                       "C.KEYCONTO = CASE M.TIPOREG WHEN '2' THEN M.CODANA ELSE P.CASSA END)) > 0.005"),
            0);

  // The trial balance is zero (customers and suppliers counted once, on
  // their own accounts), every summary account is the sum of its members,
  // and the balances are those of the journal.
  EXPECT_EQ(Number(db, "SELECT round(total(DAREFISC - AVEREFISC), 2) FROM SALDI WHERE TIPOCONTO NOT IN (1, 2)"), 0);
  EXPECT_GT(Number(db, "SELECT total(DAREFISC) FROM SALDI WHERE TIPOCONTO NOT IN (1, 2)"), 100000);
  EXPECT_EQ(Number(db, "SELECT count(*) FROM SALDI S WHERE S.TIPOCONTO IN (1, 2) AND abs((S.DAREFISC - S.AVEREFISC) - "
                       "(SELECT total(M.DAREFISC - M.AVEREFISC) FROM SALDI M JOIN DESCONTI D ON D.KEYCONTO = "
                       "M.KEYCONTO WHERE D.CONTORIEP = S.KEYCONTO)) > 0.005"),
            0);
  EXPECT_EQ(CompareBalancesWithJournal(db, QDate(2026, 1, 1)).join(" | ").toStdString(), "");

  // Each document's rows add up to its total, and each register's VAT is
  // what its VAT account received.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM MOVIVA M WHERE abs(M.TOTFATT - (SELECT total(IMP + IVA) FROM RIGIVA R "
                       "WHERE R.IDDOC = M.IDDOC)) > 0.005"),
            0);
  // A credit note's VAT goes back the other way.
  const QString registerVat = "SELECT round(total(R.IVA * CASE C.TIPODOC WHEN 2 THEN -1 ELSE 1 END), 2) FROM RIGIVA R "
                              "JOIN MOVIVA M ON M.IDDOC = R.IDDOC JOIN CAUIVA C ON C.COD = M.CODCAU WHERE R.TIPOREG ";
  const double purchaseVat = Number(db, registerVat + "= '1'");
  EXPECT_GT(purchaseVat, 0);
  EXPECT_EQ(purchaseVat, Number(db, "SELECT round(total(M.DARE - M.AVERE), 2) FROM MOVCON M JOIN PARACON P ON "
                                    "P.COD = '01' AND M.KEYCONTO = P.IVAACQ"));
  EXPECT_EQ(Number(db, registerVat + "IN ('2', '3')"),
            Number(db, "SELECT round(total(M.AVERE - M.DARE), 2) FROM MOVCON M JOIN PARACON P ON P.COD = '01' AND "
                       "M.KEYCONTO = P.IVAVEN"));
}

TEST_F(DemoCompanyTest, EveryInquiryHasRowsAndTheOpenItemsAgreeWithTheBooks) {
  const Outcome r = CreateDemoCompany("0001", "DITTA DIMOSTRATIVA SRL", 2026);
  ASSERT_TRUE(r) << r.Message().toStdString();
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath("0001")));
  // The company keeps open items, and its headings are complete.
  EXPECT_EQ(Number(db, "SELECT OKPARTITE FROM PARACON WHERE COD = '01'"), -1);
  const QString vat = Text(db, "SELECT PIVA FROM ANADITTA WHERE COD = '01'");
  const QString taxCode = Text(db, "SELECT CODFISC FROM ANADITTA WHERE COD = '01'");
  EXPECT_EQ(vat.size(), 11);
  EXPECT_TRUE(CheckVatNumber(vat)) << vat.toStdString();
  EXPECT_TRUE(CheckTaxCode(taxCode)) << taxCode.toStdString();
  EXPECT_EQ(Number(db, "SELECT count(*) FROM ANADITTA WHERE COD = '01' AND trim(RAGSOC) <> '' AND trim(CITTA) <> ''"),
            1);

  // Customers' and suppliers' items in one to four instalments; paid,
  // partly paid and open ones; instalments reversed by credit notes of
  // either side; fees with withholding of both kinds, some paid to the
  // treasury and some still to pay.
  EXPECT_EQ(Text(db, "SELECT group_concat(n) FROM (SELECT DISTINCT NRRATE n FROM NEWPART ORDER BY NRRATE)"),
            "1,2,3,4");
  EXPECT_EQ(Text(db, "SELECT group_concat(k) FROM (SELECT DISTINCT TIPOPART k FROM NEWPART ORDER BY TIPOPART)"),
            "C,F");
  EXPECT_GT(Number(db, "SELECT count(*) FROM NEWPART WHERE SALDO = 0"), 10);
  EXPECT_GT(Number(db, "SELECT count(*) FROM NEWPART WHERE SALDO > 0 AND SALDO < TOTPART"), 0);
  EXPECT_GT(Number(db, "SELECT count(*) FROM NEWPART WHERE SALDO = TOTPART"), 0);
  EXPECT_EQ(Text(db, "SELECT group_concat(k) FROM (SELECT DISTINCT TIPOOPE k FROM NEWPAG ORDER BY TIPOOPE)"),
            "1,2,7,8,9,10");
  // Bank receipts are collected and paid by the operations of their class,
  // under the journal operation types the shared tables deliver for them.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM NEWPAGRIG R JOIN NEWPAG P ON P.IDDOC = R.IDDOC JOIN NEWSCAD S ON "
                       "S.IDDOC = R.IDDOCPART AND S.NRRATA = R.NRRATA WHERE S.CLASSE = 1 AND P.TIPOOPE IN (1, 2)"),
            0);
  EXPECT_EQ(Text(db, "SELECT group_concat(k) FROM (SELECT DISTINCT G.TIPOOPE || ':' || P.TIPOOPE k FROM NEWPAG P "
                     "JOIN GIOCON G ON G.IDDOC = P.IDDOC WHERE P.TIPOOPE IN (1, 2, 9, 10) ORDER BY 1)"),
            "02:1,03:2,09:9,10:10");
  EXPECT_GT(Number(db, "SELECT count(*) FROM NEWSCAD WHERE STORNI > 0"), 1);
  EXPECT_EQ(Text(db, "SELECT group_concat(k) FROM (SELECT DISTINCT TIPOMOV k FROM COMPTER ORDER BY TIPOMOV)"),
            "C,F");
  EXPECT_GT(Number(db, "SELECT count(*) FROM COMPTER WHERE TIPOMOV = 'F' AND TOTRITVER = TOTRIT AND TOTRIT > 0 "
                       "AND trim(CODVERS) <> ''"),
            0);
  EXPECT_GT(Number(db, "SELECT count(*) FROM COMPTER WHERE TIPOMOV = 'F' AND TOTRITVER = 0"), 0);
  // Each withholding is of its document's total, and its net what is left
  // once withheld: as the withholding dialog shows them again.
  EXPECT_EQ(Text(db, "SELECT ifnull(group_concat(C.IDDOC), '') FROM COMPTER C JOIN MOVIVA M ON M.IDDOC = C.IDDOC "
                     "WHERE abs(C.TOTFATT - M.TOTFATT) > 0.005 OR abs(C.NETTO - (C.TOTFATT - C.TOTRIT - C.TOTTRATT)) "
                     "> 0.005"),
            "");

  // Each instalment's residual is what its payments and reversals leave,
  // each item's the sum of its instalments', and each counterpart's
  // balance the sum of its items'.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM NEWSCAD S WHERE abs(S.SALDORATA - (S.TOTRATA - (SELECT total(P.PAGAMENTI "
                       "+ P.STORNI + P.ABBUONI - coalesce(P.INSOLUTI, 0)) FROM NEWPAGRIG P WHERE P.IDDOCPART = S.IDDOC AND "
                       "P.NRRATA = S.NRRATA))) > 0.005"),
            0);
  EXPECT_EQ(Number(db, "SELECT count(*) FROM NEWPART P WHERE abs(P.SALDO - (SELECT total(SALDORATA) FROM NEWSCAD S "
                       "WHERE S.IDDOC = P.IDDOC)) > 0.005"),
            0);
  EXPECT_EQ(Number(db, "SELECT count(*) FROM SALDI S WHERE (S.KEYCONTO LIKE 'C-%' OR S.KEYCONTO LIKE 'F-%') AND "
                       "abs((S.DAREFISC - S.AVEREFISC) * CASE WHEN S.KEYCONTO LIKE 'C-%' THEN 1 ELSE -1 END - "
                       "(SELECT total(P.SALDO) FROM NEWPART P WHERE P.KEYCONTO = S.KEYCONTO)) > 0.005"),
            0);
  EXPECT_EQ(Number(db, "SELECT count(*) FROM SALDI WHERE KEYCONTO LIKE 'C-%' OR KEYCONTO LIKE 'F-%'"), 7);

  // Every inquiry of the open items shows documents.
  TRecParacon paracon;
  ASSERT_TRUE(ReadParacon(db, "01", &paracon));
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""});
  auto documents = [](const auto& lines) {
    int n = 0;
    for (const auto& line : lines) n += line.IDDOC > 0 ? 1 : 0;
    return n;
  };
  struct Inquiry {
    const char* name;
    std::function<Outcome(int*)> load;
  };
  const Inquiry inquiries[] = {
      {"partite clienti", [&](int* n) {
         OpenItemsList list;
         const Outcome r = LoadOpenItems(company, {.kind = "C", .details = true}, &list);
         *n = documents(list.lines);
         return r;
       }},
      {"partite fornitori", [&](int* n) {
         OpenItemsList list;
         const Outcome r = LoadOpenItems(company, {.kind = "F", .details = true}, &list);
         *n = documents(list.lines);
         return r;
       }},
      {"scadenze clienti", [&](int* n) {
         DueDatesList list;
         const Outcome r = LoadDueDates(company, {.kind = "C"}, &list);
         *n = documents(list.lines);
         return r;
       }},
      {"scadenze fornitori", [&](int* n) {
         DueDatesList list;
         const Outcome r = LoadDueDates(company, {.kind = "F"}, &list);
         *n = documents(list.lines);
         return r;
       }},
      {"incassi", [&](int* n) {
         PaymentsList list;
         const Outcome r = LoadPayments(company, {.kind = "INC"}, &list);
         *n = documents(list.lines);
         return r;
       }},
      {"pagamenti", [&](int* n) {
         PaymentsList list;
         const Outcome r = LoadPayments(company, {.kind = "PAG"}, &list);
         *n = documents(list.lines);
         return r;
       }},
      {"storni", [&](int* n) {
         PaymentsList list;
         const Outcome r = LoadPayments(company, {.kind = "STO"}, &list);
         *n = documents(list.lines);
         return r;
       }},
      {"ritenute clienti", [&](int* n) {
         WithholdingList list;
         const Outcome r = LoadWithholdingDocuments(company, {.kind = "C"}, &list);
         *n = documents(list.lines);
         return r;
       }},
      {"ritenute fornitori", [&](int* n) {
         WithholdingList list;
         const Outcome r = LoadWithholdingDocuments(company, {.kind = "F"}, &list);
         *n = documents(list.lines);
         return r;
       }},
      {"estratto conto", [&](int* n) {
         Statement statement;
         const Outcome r = LoadStatement(company, {.account = "C-00002", .nonZeroOnly = false}, &statement);
         *n = documents(statement.lines);
         return r;
       }},
  };
  for (const Inquiry& inquiry : inquiries) {
    int shown = 0;
    const Outcome r = inquiry.load(&shown);
    EXPECT_TRUE(r) << inquiry.name << ": " << r.Message().toStdString();
    EXPECT_GT(shown, 0) << inquiry.name;
  }
}

// The assets bought in March have their cards, linked to the purchase,
// valued at their cost, and the purchase's entry puts each cost on the
// card's own balance-sheet account in place of the taxable amount.
TEST_F(DemoCompanyTest, TheAssetsBoughtHaveTheirCardsAndTheirAccounts) {
  const Outcome r = CreateDemoCompany("0001", "DITTA DIMOSTRATIVA SRL", 2026);
  ASSERT_TRUE(r) << r.Message().toStdString();
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath("0001")));
  EXPECT_EQ(Text(db, "SELECT group_concat(c, ' ') FROM (SELECT C.COD || '/' || C.CONTOPATR || '/' || C.TOTACQ || "
                     "'/' || C.VALBENE || '/' || C.RESIDUO || '/' || C.PNOR || '/' || M.CODCAU || '/' || C.NRPROT || "
                     "'/' || C.CODFOR || '/' || C.TITUTI c FROM CESPITINEW C JOIN MOVIVA M ON M.IDDOC = C.IDDOC "
                     "AND M.NRPROT = C.NRPROT ORDER BY C.COD)")
                .toStdString(),
            "0001/02-04-01/4800.0/4800.0/4800.0/12.0/CB/10/00001/0 "
            "0002/02-04-02/1400.0/1400.0/1400.0/20.0/CB/10/00001/0");
  EXPECT_EQ(Text(db, "SELECT group_concat(l, ' ') FROM (SELECT G.KEYCONTO || ':' || G.DARE || '/' || G.AVERE l "
                     "FROM MOVCON G JOIN MOVIVA M ON M.IDDOC = G.IDDOC WHERE M.CODCAU = 'CB' ORDER BY G.DARE + "
                     "G.AVERE DESC, G.KEYCONTO)")
                .toStdString(),
            "F-00001:0.0/7564.0 02-04-01:4800.0/0.0 02-04-02:1400.0/0.0 05-02-01:1364.0/0.0");
}

// What both companies of the demo show on the first log-in: the books
// balance, each register runs in date order, the parameters hold the
// withholding code, the CPA rate and the depreciation accounts, and the
// year has accruals, cost centres and counterparts with full addresses.
struct DemoOf {
  const char* code;
  Outcome (*create)(const QString& code, const QString& name, int year);
  int accountingKind;  // DITTE.TIPOCONT
};

class DemoCompaniesTest : public DemoCompanyTest, public ::testing::WithParamInterface<DemoOf> {};

TEST_P(DemoCompaniesTest, BalanceRunInDateOrderAndKeepWhatEachSubsystemShows) {
  const QString code = QLatin1String(GetParam().code);
  const Outcome r = GetParam().create(code, "DEMO", 2026);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(GlobalText("SELECT TIPOCONT FROM DITTE WHERE COD = ?", {code}), QString::number(GetParam().accountingKind));
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath(code)));
  EXPECT_EQ(Number(db, "SELECT round(total(DAREFISC - AVEREFISC), 2) FROM SALDI WHERE TIPOCONTO NOT IN (1, 2)"), 0);
  EXPECT_EQ(CompareBalancesWithJournal(db, QDate(2026, 1, 1)).join(" | ").toStdString(), "");
  // A later protocol never carries an earlier registration date.
  EXPECT_EQ(Text(db, "SELECT group_concat(A.TIPOREG || ':' || A.NRPROT, ' ') FROM MOVIVA A JOIN MOVIVA B ON "
                     "B.TIPOREG = A.TIPOREG AND B.CODATT = A.CODATT AND B.NRSEZ = A.NRSEZ AND B.ANNO = A.ANNO AND "
                     "B.NRPROT = A.NRPROT + 1 WHERE A.TIPOREG IN ('1', '2') "
                     "AND B.DATREG < A.DATREG"),
            "");
  EXPECT_EQ(Text(db, "SELECT CODRIT || '/' || PERCCPA || '/' || AMMNOR || '/' || AMMIND || '/' || OKANA FROM PARACON "
                     "WHERE COD = '01'"),
            "1040/4.0/30-05-02/30-07-07/-1");
  EXPECT_EQ(Number(db, "SELECT count(DISTINCT TIPO) FROM RATEI"), 2);
  // An accrual a document keeps is marked on it, so its window opens it:
  // the purchase of the policy, marked "Ratei / risconti".
  EXPECT_EQ(Text(db, "SELECT group_concat(R.DES || ':' || M.RATRISC || M.OKRATEI, ' ') FROM RATEI R "
                     "JOIN MOVIVA M ON M.IDDOC = R.IDDOC"),
            QString(code == "0001" ? "Polizza incendio e furto" : "Polizza RC professionale") + ":X-1");
  EXPECT_EQ(Number(db, "SELECT count(*) FROM (SELECT IDDOC FROM MOVIVA WHERE OKRATEI <> 0 UNION SELECT IDDOC FROM "
                       "GIOCON WHERE OKRATEI <> 0) WHERE IDDOC NOT IN (SELECT IDDOC FROM RATEI)"),
            0);
  EXPECT_GE(Number(db, "SELECT count(DISTINCT G.CODCENTRO) FROM GIOCON G JOIN CENTRI C ON C.COD = G.CODCENTRO"), 2);
  EXPECT_EQ(Number(db, "SELECT count(*) FROM (SELECT INDANA, CAP, CITTA, PR FROM CLIENTI UNION ALL SELECT INDANA, "
                       "CAP, CITTA, PR FROM FORNITO) WHERE trim(coalesce(INDANA, '')) = '' OR length(CAP) <> 5 OR "
                       "trim(coalesce(CITTA, '')) = '' OR length(PR) <> 2"),
            0);
  EXPECT_GT(Number(db, "SELECT count(*) FROM CESPITINEW"), 0);
}

// Every writer the demo goes through keeps its texts within their columns:
// in no database of the installation, the shared tables' delivered rows
// included, is a text longer than its column's declared width.
TEST_P(DemoCompaniesTest, NoStoredTextIsLongerThanItsColumn) {
  const Outcome r = GetParam().create(QLatin1String(GetParam().code), "DEMO", 2026);
  ASSERT_TRUE(r) << r.Message().toStdString();
  QStringList overlong;
  QDirIterator files(installation_.Root(), {"*.MDB", "*.mdb"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(file)) << file.toStdString();
    QList<QVariantList> tables;
    ASSERT_TRUE(db.Select("SELECT name FROM sqlite_master WHERE type = 'table'", {}, &tables));
    for (const QVariantList& table : tables) {
      TableInfo info;
      ASSERT_TRUE(ReadTableInfo(db, table[0].toString(), &info));
      for (const TableColumnInfo& column : info.columns) {
        if (column.width == 0) continue;
        const int n = db.SelectValue(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE length(\"%2\") > ?")
                                         .arg(info.name, column.name),
                                     {column.width})
                          .toInt();
        if (n > 0)
          overlong << QStringLiteral("%1 %2.%3 (%4)").arg(QFileInfo(file).fileName(), info.name, column.name).arg(n);
      }
    }
  }
  EXPECT_EQ(overlong.join(", ").toStdString(), "");
}

// The engineer's office bills his fees with the fee-billing subsystem:
// tariff, parameters, a memo card per client, a year of final fee
// invoices from the cards, with withholding and CPA, and a pro-forma.
TEST_F(DemoCompanyTest, TheOfficeBillsItsFeesFromTheMemoCards) {
  const Outcome r = CreateDemoOffice("0002", "STUDIO TECNICO", 2026);
  ASSERT_TRUE(r) << r.Message().toStdString();
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath("0002")));
  EXPECT_TRUE(CheckTaxCode(Text(db, "SELECT CODFISC FROM ANADITTA WHERE COD = '01'")));
  EXPECT_EQ(Number(db, "SELECT count(*) FROM PARCSCHEDE"), 4);
  EXPECT_GT(Number(db, "SELECT count(*) FROM PARCTAR"), 0);
  EXPECT_EQ(Text(db, "SELECT CODRIT || '/' || OKCASSA FROM PARCPAR WHERE COD = '01'"), "1040/-1");
  EXPECT_EQ(Number(db, "SELECT count(*) FROM PARCFAT WHERE PROFORMA = 1"), 1);
  EXPECT_GT(Number(db, "SELECT count(*) FROM PARCFAT WHERE PROFORMA = 2 AND TOTRIT > 0 AND CPA > 0"), 10);
  // Every final fee invoice is in the sales register with its entry.
  EXPECT_EQ(Number(db, "SELECT count(*) FROM PARCFAT F WHERE F.PROFORMA = 2 AND NOT EXISTS (SELECT 1 FROM MOVIVA M "
                       "WHERE M.IDDOC = F.IDDOC AND M.TIPOREG = '2')"),
            0);
}

// The office sent the shop's corrections of January back before the
// installation: the export's consultation finds a complete transfer, and
// the later months are still to send.
TEST_F(DemoCompanyTest, TheShopsFirstTransferIsSentWhole) {
  ASSERT_TRUE(InstallTransferTemplate());
  const Outcome demo = CreateDemoCompany("0001", "DITTA DIMOSTRATIVA SRL", 2026);
  ASSERT_TRUE(demo) << demo.Message().toStdString();
  const Outcome sent = ExportDemoTransfer("0001", 2026);
  ASSERT_TRUE(sent) << sent.Message().toStdString();
  const QDir folder(GetCompanyFolder("0001"));
  const QStringList stored = folder.entryList({"T-*.mdb"}, QDir::Files);
  ASSERT_EQ(stored.size(), 1) << stored.join(' ').toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder.filePath(QFileInfo(stored[0]).completeBaseName() + ".zip")));
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath("0001")));
  const Outcome whole = CheckStoredTransfer(db, folder.filePath(stored[0]));
  EXPECT_TRUE(whole) << whole.Message().toStdString();
  const QString sentIn = "SELECT count(*) FROM %1 WHERE FLAGTRASF = 3 AND DATREG %2 '2026-02-01'";
  EXPECT_GT(Number(db, sentIn.arg("MOVIVA", "<")), 0);
  EXPECT_GT(Number(db, sentIn.arg("GIOCON", "<")), 0);
  EXPECT_EQ(Number(db, sentIn.arg("MOVIVA", ">=")), 0);
  EXPECT_EQ(Number(db, sentIn.arg("GIOCON", ">=")), 0);
  EXPECT_EQ(Number(db, "SELECT count(*) FROM MOVIVA WHERE DATREG < '2026-02-01' AND coalesce(FLAGTRASF, 0) <> 3"), 0);
  // The corrections go monthly: the next export proposes February.
  TRecTrasfPar next = ReadTrasfPar(TransferParametersFile("0001"), "CRVWIN");
  AdvanceTransferPeriod(&next);
  EXPECT_EQ(next.ANNO + "/" + QString::number(next.MESE), "2026/2");
  EXPECT_TRUE(next.CheckFattAcq && next.CheckFattVen && next.CheckCorrisp && next.CheckMOVPRIMA);
}

// The installer filled the common registry before the demo companies were
// made: the demo brings them in itself, each as the kind of subject it is.
TEST_F(DemoCompanyTest, EveryDemoCompanyHasItsSubjectInTheCommonRegistry) {
  ASSERT_TRUE(InstallTransferTemplate());
  const Outcome demo = CreateDemoInstallation(2026);
  ASSERT_TRUE(demo) << demo.Message().toStdString();
  TMAdoConnection registry;
  ASSERT_TRUE(registry.Open(RegistryDatabasePath));
  struct Case {
    const char* company;
    const char* taxCode;
    int kind;  // TIPOSOG: 1 a sole trader or professional, 3 a limited company
    const char* name;
  };
  const Case cases[] = {{kDemoShopCode, "03123450151", 3, "DITTA DIMOSTRATIVA SRL"},
                        {kDemoOfficeCode, "RSSMRC70A01F704F", 1, "ROSSI MARCO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.company);
    QList<QVariantList> rows;
    ASSERT_TRUE(registry.Select("SELECT TIPOSOG, DES, OKCONT, OKCLIENTE FROM ANADITTE WHERE CODFISC = ?",
                                {c.taxCode}, &rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(0).toInt(), c.kind);
    EXPECT_EQ(rows[0].value(1).toString().trimmed(), c.name);
    EXPECT_EQ(rows[0].value(2).toString(), "X");  // one of the office's clients
    EXPECT_EQ(rows[0].value(3).toString(), "X");
    EXPECT_EQ(GlobalText("SELECT AUTOFLAG10 FROM DITTE WHERE COD = ?", {c.company}), "X");
  }
}

// Each demo company's export, restored under another code as an office
// restores a client's copy, passes the import's checks whole and installs.
TEST_F(DemoCompanyTest, TheDemoCompaniesExportsRestore) {
  ASSERT_TRUE(InstallTransferTemplate());
  const Outcome demo = CreateDemoInstallation(2026);
  ASSERT_TRUE(demo) << demo.Message().toStdString();
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(GlobalDatabasePath));
  const struct Case {
    const char* company;
    const char* restoredAs;
  } cases[] = {{kDemoShopCode, "0101"}, {kDemoOfficeCode, "0102"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.company);
    CompanyRow row;
    ASSERT_TRUE(ReadCompanyRow(global, c.company, &row));
    row.COD = c.restoredAs;
    const QString file = installation_.Root() + "/copie/" + GetCompanyDatabaseName(c.company);
    QDir().mkpath(QFileInfo(file).path());
    const QString source = GetCompanyDatabasePath(c.company);
    const Outcome exported =
        WriteCompanyExport(source, file, ExportInfoFor(row, "SYS", "CRVWIN", QDateTime::currentDateTime(), source));
    ASSERT_TRUE(exported) << exported.Message().toStdString();
    CompanyImport import("CRVWIN");
    Outcome r = import.Read(file);
    if (r) r = import.Check();
    if (r) r = import.Install(global);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_TRUE(QFileInfo::exists(GetCompanyDatabasePath(c.restoredAs)));
    EXPECT_EQ(global.SelectValue("SELECT count(*) FROM DITTE WHERE COD = ?", {c.restoredAs}).toInt(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(ShopAndOffice, DemoCompaniesTest,
                         ::testing::Values(DemoOf{"0001", CreateDemoCompany, 0}, DemoOf{"0002", CreateDemoOffice, 2}));

// A standard company lacking something the demo needs: the VAT code of
// its first purchase, or the takings causal, missed only after a month of
// purchase and sales invoices was saved.
struct MissingRecord {
  const char* sql;
  const char* named;  // what the failure names
};

class DemoCompanyFailureTest : public DemoCompanyTest, public ::testing::WithParamInterface<MissingRecord> {};

TEST_P(DemoCompanyFailureTest, LeavesNothingBehind) {
  {
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(GetCompanyDatabasePath(standard_)));
    ASSERT_TRUE(db.Execute(GetParam().sql, {}));
  }
  const Outcome r = CreateDemoCompany("0001", "DITTA DIMOSTRATIVA SRL", 2026);
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Message().contains(GetParam().named)) << r.Message().toStdString();
  EXPECT_FALSE(QFileInfo::exists(GetCompanyFolder("0001")));
  EXPECT_EQ(GlobalText("SELECT count(*) FROM DITTE WHERE COD = ?", {"0001"}), "0");
}

INSTANTIATE_TEST_SUITE_P(StandardCompanyGaps, DemoCompanyFailureTest,
                         ::testing::Values(MissingRecord{"DELETE FROM CODIVA WHERE COD = '10'", "10"},
                                           MissingRecord{"DELETE FROM CAUIVA WHERE COD = 'CO'", "CO"}));

}  // namespace
}  // namespace crv::test
