// Day one on the shipped standard company: every VAT causal it ships posts
// a document at every VAT code it allows, through the save the entry
// windows run; contributions on fees reach their accounts; a parameter
// account emptied stops the causals that need it, naming it.
#include <QFile>
#include <gtest/gtest.h>

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/company_paths.h"
#include "data/ado_connection.h"
#include "data/schema/standard_company.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/purchase_vat_rows.h"
#include "entry/engine/takings_document_flags.h"
#include "ledger/engine/parameter_accounts.h"
#include "support/balanced_books.h"
#include "support/installation_fixture.h"

namespace crv::test {
namespace {

class StandardCompanyDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst_.Ok()) << inst_.Error().toStdString();
    QString standard, error;
    ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &standard, &error)) << error.toStdString();
    const QString path = inst_.AddCompany("0001", "NUOVA SRL", 2026);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(GetCompanyDatabasePath(standard), path));  // what an installation copies
    ASSERT_TRUE(db_.Open(path));
    ASSERT_TRUE(db_.Execute("UPDATE PARACON SET ANNOFISCALE = 2026"));
    ASSERT_TRUE(ReadParacon(db_, "01", &paracon_));
    for (const char* sql :
         {"INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, CONTORIEP) VALUES ('00001', 'ROSSI SRL', 'IT', 'F-00001', "
          "'13-02-01')",
          "INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, CONTORIEP) VALUES ('00001', 'BIANCHI SPA', 'IT', 'C-00001', "
          "'05-01-01')",
          "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('F-00001', 'ROSSI SRL', 5, '13-02-01'), "
          "('C-00001', 'BIANCHI SPA', 4, '05-01-01')"})
      ASSERT_TRUE(db_.Execute(sql)) << db_.LastError().toStdString();
  }
  CompanyContext Company() {
    Session session{"SYS", "AMMINISTRATORE", "0000ABCD", inst_.Root()};
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    return CompanyContext(db_, "0001", paracon_, CompanyDecimals(), session, [now] { return now; });
  }

  // A document of the causal with one VAT row of 1,000.00 taxable at the
  // code, as the window fills it: the section's next protocol, the VAT at
  // the rate, the causal's deduction on purchases, the flags of causal and
  // counterpart.
  VatDocument Document(CompanyContext& company, const QString& causalCode, const QString& vatCode) {
    TRecCauiva causal;
    EXPECT_TRUE(LoadVatCausalOn(db_, causalCode, causal));
    VatDocument d;
    d.TIPOREG = QString::number(causal.TIPOREG);
    d.CODATT = "00001";
    d.NRSEZ = "A";
    d.ANNO = "2026";
    d.CODCAU = causalCode;
    d.DESIVA = causal.DESIVA;
    d.DATREG = d.DATDOC = QDate(2026, 3, 10);
    if (d.TIPOREG == "1" || causal.OKAUTOFT) {
      d.CODFOR = "00001";
      d.CODANA = "F-00001";
    } else if (d.TIPOREG == "2") {
      d.CODCLI = "00001";
      d.CODANA = "C-00001";
    }
    if (d.TIPOREG == "3") d.PAGONLINE = 1;  // collected at the counter
    d.NRPROT = ProposeProtocolNumber(company, d.CODATT, d.TIPOREG, d.NRSEZ, d.ANNO).value_or(0);
    if (d.TIPOREG != "3") d.NRDOC = QString::number(d.NRPROT);
    TVatLine line;
    line.CODIVA = vatCode;
    const QVariantList code = Row("SELECT DESIVA, TIVA, PERCIVA FROM CODIVA WHERE COD = ?", {vatCode});
    line.DESIVA = code.value(0).toString();
    line.TIVA = code.value(1).toInt();
    line.PERCIVA = Currency::FromDouble(code.value(2).toDouble());
    line.IMP = Currency::FromUnits(1000);
    line.IVA = line.TIVA == 1 ? VatOfTaxable(line.IMP, line.PERCIVA, 2) : Currency();
    line.DET = Currency::FromDouble(d.TIPOREG == "1" && line.TIVA == 1 ? causal.DETIVA : 100);
    line.TVENT = "N";
    d.vatLines = {line};
    d.TOTFATT = line.IMP + line.IVA;
    PurchaseFlagInputs in = FlagInputsOfCausal(causal);
    in.STATO = "IT";
    in.PAGONLINE = d.PAGONLINE;
    d.flags = (d.TIPOREG == "3" ? DeriveTakingsDocumentFlags(in) : DeriveDocumentFlags(in, PurchaseLinkFlags())).flags;
    return d;
  }
  // Builds, checks and saves as the window does; the saved IDDOC. A
  // document with a withholding (its causal's, or the figures given) hands
  // the withholding dialog's record to the save, as the window does.
  Outcome Post(CompanyContext& company, VatDocument& d, qint64* iddoc = nullptr, const EntryLineInputs& inputs = {}) {
    const TRecCompter& w = inputs.withholding;
    if (!w.TOTRIT.IsZero() || !w.TOTTRATT.IsZero()) d.flags.OKCOMPTER = true;
    if (d.flags.OKCOMPTER) {
      TRecCompter record = w;
      record.TOTFATT = d.TOTFATT;
      record.NETTO = record.TOTFATT - record.TOTRIT - record.TOTTRATT;
      d.sides.withholding = VatDocumentSides::Withholding{record, false};
    }
    Outcome built = Outcome::Success();
    d.entryLines = ProposeEntryLines(company, d, inputs, &built);
    if (!built) return built;
    if (Outcome r = ValidateEntryDocument(company, d); !r) return r;
    VatDocumentSaveResult saved;
    if (Outcome r = SaveVatDocument(company, d, &saved); !r) return r;
    if (iddoc) *iddoc = saved.IDDOC;
    return Outcome::Success();
  }
  QVariantList Row(const QString& sql, const QVariantList& params = {}) {
    QList<QVariantList> rows;
    EXPECT_TRUE(db_.Select(sql, params, &rows)) << db_.LastError().toStdString();
    return rows.value(0);
  }
  QStringList Column(const QString& sql) {
    QList<QVariantList> rows;
    EXPECT_TRUE(db_.Select(sql, {}, &rows)) << db_.LastError().toStdString();
    QStringList out;
    for (const QVariantList& r : rows) out << r.value(0).toString();
    return out;
  }
  // "ACCOUNT debit credit" of the document's journal rows, by account.
  QStringList Entry(qint64 iddoc) {
    QList<QVariantList> rows;
    EXPECT_TRUE(db_.Select("SELECT KEYCONTO, round(total(DARE), 2), round(total(AVERE), 2) FROM MOVCON WHERE IDDOC = ? "
                           "GROUP BY KEYCONTO ORDER BY KEYCONTO",
                           {iddoc}, &rows));
    QStringList out;
    for (const QVariantList& r : rows)
      out << QString("%1 %2 %3").arg(r[0].toString()).arg(r[1].toDouble()).arg(r[2].toDouble());
    return out;
  }

  InstallationFixture inst_;
  TMAdoConnection db_;
  TRecParacon paracon_;
};

TEST_F(StandardCompanyDocuments, EveryCausalPostsAtEveryVatCodeItAllows) {
  CompanyContext company = Company();
  const QStringList causals = Column("SELECT COD FROM CAUIVA ORDER BY COD");
  ASSERT_GT(causals.size(), 15);
  int posted = 0;
  for (const QString& causal : causals) {
    const QString registerCode = Row("SELECT TIPOREG FROM CAUIVA WHERE COD = ?", {causal}).value(0).toString();
    const bool selfInvoice = Row("SELECT OKAUTOFT FROM CAUIVA WHERE COD = ?", {causal}).value(0).toInt() != 0;
    // Code "0" is kept for takings still to be ventilated, the mixed
    // travel takings' code for those takings only; a self-invoice
    // integrates VAT, so it takes the codes that carry some.
    const QStringList codes = Column(
        QString("SELECT COD FROM CODIVA WHERE COD <> '%1' AND COD <> coalesce((SELECT IVACORRMISTI FROM PARACON), '') "
                "%2 ORDER BY COD")
            .arg(registerCode == "3" ? "" : "0", selfInvoice ? "AND TIVA = 1 AND PERCIVA > 0" : ""));
    ASSERT_GT(codes.size(), selfInvoice ? 3 : 10);
    for (const QString& code : codes) {
      SCOPED_TRACE((causal + " " + code).toStdString());
      VatDocument d = Document(company, causal, code);
      qint64 iddoc = 0;
      const Outcome r = Post(company, d, &iddoc);
      ASSERT_TRUE(r) << r.Message().toStdString();
      const QVariantList entry =
          Row("SELECT round(total(DARE) - total(AVERE), 2), count(*) FROM MOVCON WHERE IDDOC = ?", {iddoc});
      EXPECT_EQ(entry.value(0).toDouble(), 0);
      EXPECT_GE(entry.value(1).toInt(), 2);
      ++posted;
    }
  }
  EXPECT_EQ(posted, Row("SELECT count(*) FROM MOVIVA").value(0).toInt());
  EXPECT_EQ(CompareBalancesWithJournal(db_, QDate(2026, 1, 1)), QStringList());
}

TEST_F(StandardCompanyDocuments, FeeContributionsReachTheirShippedAccounts) {
  CompanyContext company = Company();
  // An agent's commission with ENASARCO 40 withheld, and a fee with the
  // worker's INPS share of 76.00 and the company's 152.00, as the
  // withholding dialog leaves them.
  struct Case {
    const char* name;
    std::function<void(TRecCompter&)> withholding;
    QStringList entry;
  };
  const Case cases[] = {
      {"enasarco",
       [](TRecCompter& w) {
         w.ENASARCO = Currency::FromUnits(40);
         w.TOTTRATT = Currency::FromUnits(40);
       },
       {"05-02-01 220 0", "13-04-03 0 80", "30-01-01 1000 0", "30-02-11 40 0", "F-00001 0 1180"}},
      {"inps",
       [](TRecCompter& w) {
         w.INPS1 = Currency::FromUnits(76);
         w.INPSAZ = Currency::FromUnits(152);
         w.TOTTRATT = Currency::FromUnits(76);
       },
       {"05-02-01 220 0", "13-04-04 0 228", "30-01-01 1000 0", "30-02-12 152 0", "F-00001 0 1144"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VatDocument d = Document(company, "FA", "22");
    EntryLineInputs inputs;
    c.withholding(inputs.withholding);
    qint64 iddoc = 0;
    const Outcome r = Post(company, d, &iddoc, inputs);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(Entry(iddoc), c.entry);
  }
}

TEST_F(StandardCompanyDocuments, ACausalWhoseParameterAccountIsEmptiedIsRefusedNamingIt) {
  CompanyContext company = Company();
  company.MutableParacon().COSTIIND.clear();
  VatDocument d = Document(company, "FX", "22");
  const Outcome r = Post(company, d);
  EXPECT_EQ(r.Message(), MissingParameterAccountMessage("COSTIIND"));
  EXPECT_EQ(Row("SELECT count(*) FROM MOVIVA").value(0).toInt(), 0);
  // The shipped account takes the non-deductible 80 % of the car.
  company.MutableParacon().COSTIIND = paracon_.COSTIIND;
  d = Document(company, "FX", "22");
  qint64 iddoc = 0;
  ASSERT_TRUE(Post(company, d, &iddoc));
  EXPECT_EQ(Entry(iddoc), (QStringList{"05-02-01 88 0", "30-02-04 200 0", "30-07-03 132 0", "30-07-07 800 0",
                                       "F-00001 0 1220"}));
}

}  // namespace
}  // namespace crv::test
