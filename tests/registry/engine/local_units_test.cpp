// Local units with their activities and licences.
#include "registry/engine/local_units.h"

#include "registry/engine/subject_store.h"
#include "registry_fixture.h"

namespace crv::test {
namespace {

// Saves, loads and deletes local units of subject 000001 through the engine and counts what is
// left in ANALOC, ANAATT and ANALICENZE. Save builds a unit with the wanted number of activities
// and licences and returns the code it was stored under; an empty code asks the engine to assign
// one. Rows with UNILOC 0000 stand beside the units' rows and must survive a unit's deletion.
class LocalUnitsTest : public RegistryTest {
 protected:
  QString Save(const QString& code, const QString& name, int activities = 1, int licences = 1) {
    LocalUnit unit;
    unit.unit = {{"IKANA", "000001"}, {"COD", code}, {"DES", name}, {"LEGPR", "RM"}};
    for (int i = 0; i < activities; ++i) unit.activities << RegistryRow{{"ATT2007", QString("69200%1").arg(i)}};
    // The invalid QDate must reach DATAINI as NULL, which the first test reads back.
    for (int i = 0; i < licences; ++i) unit.licences << RegistryRow{{"DES", name + " lic"}, {"DATAINI", QDate()}};
    QString saved;
    const Outcome r = SaveLocalUnit(*context, unit, &saved);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return saved;
  }
};

TEST_F(LocalUnitsTest, CodesFollowTheHighestAndDeletionTakesTheUnitsRowsOnly) {
  AddSubject("000001", "ROSSI SRL");
  Exec("INSERT INTO ANAATT (IKANA, UNILOC, IKRIG, ATT2007) VALUES ('000001', '0000', 1, '692001')");
  Exec("INSERT INTO ANALICENZE (IKANA, UNILOC, IKRIG, DES) VALUES ('000001', '0000', 1, 'sede')");
  // The 0000 rows just written are not units in ANALOC, so numbering still starts at 0001.
  EXPECT_EQ(NextLocalUnitCode(registry, "000001"), "0001");
  EXPECT_EQ(Save("", "NEGOZIO", 2, 1), "0001");
  EXPECT_EQ(Save("", "MAGAZZINO"), "0002");
  EXPECT_EQ(Count("ANAATT", "UNILOC = '0001'"), 2);
  EXPECT_EQ(Value("SELECT MAX(IKRIG) FROM ANAATT WHERE UNILOC = '0001'").toInt(), 2);
  EXPECT_TRUE(Value("SELECT DATAINI FROM ANALICENZE WHERE UNILOC = '0002'").isNull());

  ASSERT_TRUE(DeleteLocalUnit(*context, "000001", "0001"));
  EXPECT_EQ(Count("ANALOC", "COD = '0001'"), 0);
  EXPECT_EQ(Count("ANAATT", "UNILOC = '0001'"), 0);
  EXPECT_EQ(Count("ANALICENZE", "UNILOC = '0001'"), 0);
  EXPECT_EQ(Count("ANAATT", "UNILOC = '0000'"), 1);
  EXPECT_EQ(Count("ANALICENZE", "UNILOC = '0000'"), 1);
  EXPECT_EQ(Count("ANAATT", "UNILOC = '0002'"), 1);
  // A deleted code below the highest is not given again.
  EXPECT_EQ(Save("", "UFFICIO"), "0003");

  // A change rewrites the unit's rows whole.
  LocalUnit unit;
  ASSERT_TRUE(LoadLocalUnit(registry, "000001", "0002", &unit));
  unit.unit["DES"] = "DEPOSITO";
  // Only the activities are emptied; the loaded licence stays in the struct and is written back,
  // hence no activity row and one licence row afterwards.
  unit.activities.clear();
  ASSERT_TRUE(SaveLocalUnit(*context, unit, nullptr));
  EXPECT_EQ(Value("SELECT DES FROM ANALOC WHERE COD = '0002'").toString(), "DEPOSITO");
  EXPECT_EQ(Count("ANAATT", "UNILOC = '0002'"), 0);
  EXPECT_EQ(Count("ANALICENZE", "UNILOC = '0002'"), 1);
}

TEST_F(LocalUnitsTest, TheRecordsKeepingUnitStaysAndFailuresChangeNothing) {
  AddSubject("000001", "ROSSI SRL");
  Save("", "NEGOZIO");
  Exec("INSERT INTO ANASCRI (IKANA, SCRCONTIPO, SCRCONUNILOC) VALUES ('000001', 4, '0001')");
  const Outcome kept = DeleteLocalUnit(*context, "000001", "0001");
  EXPECT_EQ(kept.Message(), "L'unità è stata indicata come deposito delle scritture contabili");
  // With the reference emptied, the deletion gets past the records check and reaches the trigger
  // on ANALICENZE.
  Exec("UPDATE ANASCRI SET SCRCONUNILOC = ''");
  Exec("CREATE TRIGGER refuse BEFORE DELETE ON ANALICENZE BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const QString before = Snapshot();
  EXPECT_EQ(DeleteLocalUnit(*context, "000001", "0001").Message(),
            "Non è stato possibile cancellare l'unità locale: refused");
  // Equal snapshots mean that rows removed before the refusal, if any, have come back.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(DeleteLocalUnit(*context, "000001", "0000"));
  // A code that cannot follow (not a number) is not invented.
  Exec("INSERT INTO ANALOC (IKANA, COD) VALUES ('000001', 'ZZZZ')");
  EXPECT_EQ(NextLocalUnitCode(registry, "000001"), "");
  LocalUnit unit;
  // No COD is given and ZZZZ leaves no next code, so the save has to stop with an error.
  unit.unit = {{"IKANA", "000001"}, {"DES", "X"}};
  EXPECT_EQ(SaveLocalUnit(*context, unit, nullptr).Message(), "Errore assegnazione codice scheda");
}

}  // namespace
}  // namespace crv::test
