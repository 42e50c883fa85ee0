// A master row the receiver does not know by its code is matched by
// description only within its own kind: a VAT causal within its register,
// a VAT code within its kind, a sub-account within its type and its
// group's nature. Otherwise the operator is asked, and nothing is written
// before the answer.
#include "exchange/engine/transfer_check.h"
#include "exchange/engine/transfer_import.h"
#include "exchange/transfer_import_fixture.h"

namespace crv::test {
namespace {

struct KindCase {
  const char* title;
  QStringList atSender;    // before the package is sent
  QStringList atReceiver;  // on a receiver holding the sender's registers
  const char* asked;       // the question expected, or none
  const char* table;       // else the code the sender's row is matched to
  const char* code;
  const char* matched;
};

const KindCase kCases[] = {
    // The sender's purchase causal bears the name of the receiver's sales
    // causal.
    {"a purchase causal named as a sales causal",
     {"UPDATE CAUIVA SET DES = 'FATTURA VENDITA' WHERE COD = 'A1'"},
     {"DELETE FROM CAUIVA WHERE COD = 'A1'"},
     "CAUIVA A1"},
    {"a purchase causal named as a sales and a purchase causal",
     {"UPDATE CAUIVA SET DES = 'ACQUISTI VARI' WHERE COD = 'A1'"},
     {"DELETE FROM CAUIVA WHERE COD = 'A1'",
      "INSERT INTO CAUIVA (COD, DES, TIPOREG) VALUES ('AV', 'ACQUISTI VARI', '2'), ('B9', 'Acquisti vari', '1')"},
     nullptr, "CAUIVA", "A1", "B9"},
    {"the causal's code in another register", {}, {"UPDATE CAUIVA SET TIPOREG = '2' WHERE COD = 'A1'"}, "CAUIVA A1"},
    {"a mapping to a causal of another register",
     {},
     {"INSERT INTO IMP_CODICI (FILIALE, TABNAME, ORIGCOD, DESTCOD, NOTIMPORT) VALUES ('00', 'CAUIVA', 'A1', 'V1', 0)"},
     nullptr, "CAUIVA", "A1", "A1"},
    // A taxable code does not stand for a reverse charge's of its rate.
    {"a taxable VAT code with the rate of a non-taxable one",
     {},
     {"UPDATE CODIVA SET COD = 'N2', TIVA = 2, DES = 'REVERSE CHARGE' WHERE COD = '22'"},
     "CODIVA 22"},
    {"a taxable VAT code with the rate of a taxable one",
     {},
     {"UPDATE CODIVA SET COD = 'X2', DES = 'ALIQUOTA ORDINARIA' WHERE COD = '22'"},
     nullptr, "CODIVA", "22", "X2"},
    {"a sub-account named as one of an income statement's group",
     {},
     {"UPDATE SOTTOC SET COD = '09-09-09', MASTRO = '09', CONTO = '09' WHERE COD = '01-02-01'",
      "INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('09', 'RICAVI', 2)"},
     "SOTTOC 01-02-01"},
    {"a sub-account named as a memorandum account",
     {},
     {"UPDATE SOTTOC SET COD = '09-09-09', MASTRO = '09', CONTO = '09', TIPO = 3 WHERE COD = '01-02-01'",
      "INSERT INTO MASTRI (COD, DES) VALUES ('09', 'CONTI D''ORDINE')"},
     "SOTTOC 01-02-01"},
    {"a sub-account named as one of its kind",
     {},
     {"UPDATE SOTTOC SET COD = '09-09-09', MASTRO = '09', CONTO = '09' WHERE COD = '01-02-01'",
      "INSERT INTO MASTRI (COD, DES, TIPO) VALUES ('09', 'ATTIVITA', 1)"},
     nullptr, "SOTTOC", "01-02-01", "09-09-09"},
};

class CodeKindsTest : public TransferImportTest, public ::testing::WithParamInterface<int> {};

TEST_P(CodeKindsTest, AnUnknownCodeIsMatchedOnlyWithinItsKind) {
  const KindCase& c = kCases[GetParam()];
  for (const QString& sql : c.atSender) ASSERT_TRUE(company_.Db().Execute(sql)) << sql.toStdString();
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  for (const QString& sql : c.atReceiver)
    ASSERT_TRUE(receiver.Db().Execute(sql)) << sql.toStdString() << receiver.Db().LastError().toStdString();
  const QStringList before = CompanyState(receiver.Db());
  NoAnswers answers;
  const Outcome r =
      ImportTransferPackage(receiver.Context(), package, operatorFolder_, Receiving(), answers, nullptr);
  if (c.asked) {
    EXPECT_EQ(answers.questions, QStringList{c.asked});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.Message(), QStringLiteral("Importazione interrotta: ") + c.asked);
    EXPECT_EQ(CompanyState(receiver.Db()), before);
    return;
  }
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(answers.questions, QStringList());
  EXPECT_EQ(receiver.Db()
                .SelectValue("SELECT DESTCOD FROM IMP_CODICI WHERE TABNAME = ? AND ORIGCOD = ?", {c.table, c.code})
                .toString(),
            c.matched);
}

// The operator's answer for a VAT causal must be a causal of its register:
// one of another register gives the import up, nothing written.
class WrongRegisterAnswer : public NoAnswers {
 public:
  QString ChooseOrInsertCauiva(const TransferRow& r, const QString& type) override {
    NoAnswers::ChooseOrInsertCauiva(r, type);
    return "V1";
  }
};

TEST_F(TransferImportTest, AnAnswerOfAnotherRegisterIsRefused) {
  ASSERT_TRUE(company_.Db().Execute("UPDATE CAUIVA SET DES = 'FATTURA VENDITA' WHERE COD = 'A1'"));
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  ASSERT_TRUE(receiver.Db().Execute("DELETE FROM CAUIVA WHERE COD = 'A1'"));
  const QStringList before = CompanyState(receiver.Db());
  WrongRegisterAnswer answers;
  const Outcome r = ImportTransferPackage(receiver.Context(), package, operatorFolder_, Receiving(), answers, nullptr);
  EXPECT_EQ(answers.questions, QStringList{"CAUIVA A1"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Message(), "Importazione interrotta: CAUIVA A1: la causale V1 non è del registro 1");
  EXPECT_EQ(CompanyState(receiver.Db()), before);
}

std::string CaseName(const ::testing::TestParamInfo<int>& info) {
  std::string name = kCases[info.param].title;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, CodeKindsTest, ::testing::Range(0, int(std::size(kCases))), CaseName);

}  // namespace
}  // namespace crv::test
