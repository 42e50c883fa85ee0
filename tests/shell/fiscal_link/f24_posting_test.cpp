#include <gtest/gtest.h>

#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "shell/fiscal_link/f24_posting.h"
#include "shell/fiscal_link/fiscal_package_fixture.h"

namespace crv {
namespace {

class F24PostingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pkg.Ok()) << pkg.Error().toStdString(); }
  QString Marks(const QString& key) {
    TMAdoConnection db;
    if (!db.Open(pkg.DatabasePath())) return "no database";
    return db.SelectValue("SELECT COALESCE(OKCONT, '') || '|' || COALESCE(DATCONT, '') FROM ARCF24 WHERE IDKEY = ?",
                          {key})
        .toString();
  }
  test::FiscalPackageFixture pkg;
  ScriptedBoxes boxes;
};

TEST_F(F24PostingTest, MarksAndUnmarksTheFormOfTheCompany) {
  ASSERT_TRUE(pkg.CreateDatabase());
  ASSERT_TRUE(pkg.AddCompany("000001", "ROSSI SRL", "0001"));
  ASSERT_TRUE(pkg.AddCompany("000002", "BIANCHI SNC", "0002"));
  ASSERT_TRUE(pkg.AddF24("2011", "000001", "F24201100001", "F24", 1));
  ASSERT_TRUE(pkg.AddF24("2011", "000002", "F24201100001", "F24", 1));
  ASSERT_TRUE(MarkF24Posted("0001", "F24201100001", true, QDate(2011, 4, 12)).Ok());
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(pkg.DatabasePath()));
  EXPECT_EQ(db.SelectValue("SELECT OKCONT || '|' || DATCONT FROM ARCF24 WHERE CODDITTA = '000001'").toString(),
            "X|2011-04-12");
  EXPECT_EQ(db.SelectValue("SELECT COUNT(*) FROM ARCF24 WHERE OKCONT = 'X'").toInt(), 1) << "the other company's";
  ASSERT_TRUE(MarkF24Posted("0001", "F24201100001", false, QDate()).Ok());
  EXPECT_EQ(db.SelectValue("SELECT OKCONT || '|' || DATCONT FROM ARCF24 WHERE CODDITTA = '000001'").toString(), "|");
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
}

TEST_F(F24PostingTest, RefusalsSayWhy) {
  const QDate day(2011, 4, 12);
  EXPECT_EQ(MarkF24Posted("0001", "F24201100001", true, day).Message(), "Modulo fiscali non installato");
  ASSERT_TRUE(pkg.CreateDatabase("2.0"));
  EXPECT_EQ(MarkF24Posted("0001", "F24201100001", true, day).Message(),
            "Ditta 0001 non presente nel modulo fiscali");
  ASSERT_TRUE(pkg.AddCompany("000001", "ROSSI SRL", "0001"));
  EXPECT_EQ(MarkF24Posted("0001", "F24201100001", true, day).Message(), "Versione archivi fiscali non aggiornata");
  ASSERT_TRUE(pkg.Execute("UPDATE VERSIONE SET REL = '2.1'"));
  ASSERT_TRUE(pkg.AddF24("2006", "000001", "F24200600001", "F24", 1));
  for (const char* key : {"F24201100009", "F24200600001", "F242011001"})
    EXPECT_EQ(MarkF24Posted("0001", key, true, day).Message().toStdString(),
              "Modello F24 " + std::string(key) + " non presente in Fiscali");
  const Outcome empty = MarkF24Posted("0001", "", true, day);
  EXPECT_FALSE(empty.Ok());
  EXPECT_TRUE(empty.Message().isEmpty());
  EXPECT_FALSE(DataControl->DBFiscali.Connected());
}

}  // namespace
}  // namespace crv

#include "data/data_control.h"
#include "entry/engine/journal_f24.h"
#include "shell/fiscal_link/fiscal_database.h"

namespace crv {
namespace {

TEST_F(F24PostingTest, AFormIsReadWithItsPostingAccounts) {
  ASSERT_TRUE(pkg.CreateDatabase());
  ASSERT_TRUE(pkg.AddCompany("000001", "ROSSI SRL", "0001"));
  ASSERT_TRUE(pkg.Execute("INSERT INTO CODTRIB (TRIB, CAT, CATDES) VALUES ('6006', '3', 'IVA'), ('1040', '99', 'X')"));
  ASSERT_TRUE(pkg.AddF24Form("2011", "000001", "F24201100001", "F24", 4, "2011-06-16", "222", 150,
                             {{"1", "6006", "2011", "", 200, 0},
                              {"1", "1040", "052011", "", 0, 0},
                              {"2", "1040", "2010", "RAV", 0, 50}}));
  TRecParaF24 p;
  p.CCBANCA[2] = "222";
  p.CCBANCACONTOn[2] = "03-01-02";
  p.CONTO[3] = "22-03-00";
  p.CONTOS[2] = "22-09-02";
  ASSERT_TRUE(OpenFiscalDatabase());
  ASSERT_TRUE(ReadF24("000001", "2011", 4, "F24", p, "01-01-01"));
  EXPECT_EQ(RecF24.IDKEY, "F24201100001");
  EXPECT_EQ(RecF24.paymentDate, QDate(2011, 6, 16));
  EXPECT_EQ(RecF24.bankAccount, "03-01-02");
  EXPECT_FALSE(RecF24.vehicleForm);
  ASSERT_EQ(RecF24.rows.size(), 2u) << "the row without amounts is left out";
  EXPECT_EQ(RecF24.rows[0].account, "22-03-00");
  EXPECT_EQ(RecF24.rows[0].description, "6006/2011 (IVA)");
  EXPECT_EQ(RecF24.rows[1].account, "22-09-02");
  EXPECT_EQ(RecF24.rows[1].description, "NT RAV");
  EXPECT_FALSE(ReadF24("000001", "2011", 5, "F24", p, "01-01-01"));
  EXPECT_FALSE(RecF24.found);
  CloseFiscalDatabase();
}

}  // namespace
}  // namespace crv

#include <QDir>

#include "data/lists/list_files.h"
#include "data/lists/list_query.h"

namespace crv {
namespace {

TEST_F(F24PostingTest, TheFormsListHoldsTheCompanysForms) {
  ASSERT_TRUE(pkg.CreateDatabase());
  ASSERT_TRUE(pkg.AddF24("2011", "000001", "F24201100001", "F24", 1, "2011-06-16"));
  ASSERT_TRUE(pkg.AddF24("2011", "000001", "F24201100002", "F24", 2, "2011-03-16"));
  ASSERT_TRUE(pkg.AddF24("2011", "000002", "F24201100003", "F24", 3, "2011-03-16"));
  SetListFolders({QString(), QDir(QStringLiteral(CRV_SOURCE_DIR "/config/toolkit")).absolutePath()});
  TObjRec def;
  ASSERT_TRUE(LoadListDefinition(&def, "MODF24", "DEFAULT"));
  EXPECT_EQ(def.Database, "DATI_FISCALI");
  ListQueryInputs in;
  in.subselParams = QStringList{"000001"};
  ListQuery q;
  q.Build(def, in, ListCompanyValues{});
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(pkg.DatabasePath()));
  QList<QVariantList> rows;
  ASSERT_TRUE(db.Select(q.Sql(), q.Values(), &rows)) << db.LastError().toStdString() << q.Sql().toStdString();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value(1).toString(), "F24201100002") << "in due date order";
  SetListFolders({});
}

}  // namespace
}  // namespace crv
