// Domiciles for deeds and their copies in the subjects.
#include "registry/engine/deed_domiciles.h"

#include "data/nested_transaction.h"
#include "registry_fixture.h"

namespace crv::test {
namespace {

// Runs the deed domicile functions on a registry where DOMATTI holds code 01, three subjects in
// ANAATTI carry a copy of it, and a fourth has no code and its own street. The tests follow a
// change from the domicile row to the copies, refuse one copy inside an outer transaction, ask
// whether the code is still used, and ask for the next code.
class DeedDomicilesTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    Exec("INSERT INTO DOMATTI (COD, ATTICOGNOME, ATTIVIA) VALUES ('01', 'STUDIO ROSSI', 'VIA ROMA')");
    for (const char* subject : {"000001", "000002", "000003"})
      Exec("INSERT INTO ANAATTI (IKANA, ATTICOD, ATTICOGNOME, ATTIVIA) VALUES (?, '01', 'STUDIO ROSSI', 'VIA ROMA')",
           {subject});
    // No domicile code here, so a propagation for 01 must leave this street alone.
    Exec("INSERT INTO ANAATTI (IKANA, ATTICOD, ATTIVIA) VALUES ('000004', '', 'VIA PROPRIA')");
  }
  RegistryRow Address(const QString& street) {
    RegistryRow row;
    for (const QString& c : DeedAddressColumns()) row.insert(c, QString());
    row["ATTICOGNOME"] = "STUDIO ROSSI";
    row["ATTIVIA"] = street;
    return row;
  }
};

TEST_F(DeedDomicilesTest, AStreetChangeReachesEverySubjectUsingTheDomicile) {
  // A total still at -1 would show that the callback was not called; 0 could also be a real count.
  int total = -1, steps = 0;
  RowProgress progress{[&](int n) { total = n; }, [&] { ++steps; }};
  ASSERT_TRUE(PropagateDeedDomicile(registry, "01", Address("VIA VERDI"), progress));
  EXPECT_EQ(Count("ANAATTI", "ATTIVIA = 'VIA VERDI'"), 3);
  EXPECT_EQ(Value("SELECT ATTIVIA FROM ANAATTI WHERE IKANA = '000004'").toString(), "VIA PROPRIA");
  EXPECT_EQ(total, 3);
  EXPECT_EQ(steps, 3);
}

TEST_F(DeedDomicilesTest, AFailedCopyUndoesTheWholeSave) {
  // The window's save: the domicile row and its copies in one transaction.
  Exec("CREATE TRIGGER refuse BEFORE UPDATE ON ANAATTI WHEN OLD.IKANA = '000003' "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const QString before = Snapshot();
  {
    NestedTransaction save(registry);
    ASSERT_TRUE(save.Began());
    ASSERT_TRUE(registry.Execute("UPDATE DOMATTI SET ATTIVIA = 'VIA VERDI' WHERE COD = '01'"));
    const Outcome r = PropagateDeedDomicile(registry, "01", Address("VIA VERDI"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.Message(), QString::fromUtf8(kDeedDomicilePropagationFailed) + ": refused");
    // The outer UPDATE succeeded, yet the failed copy inside must also keep the outer save from
    // committing, or the domicile and its copies would differ.
    EXPECT_FALSE(save.Commit());
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(registry.NestingDepth(), 0);
}

TEST_F(DeedDomicilesTest, InUseUntilTheLastSubjectLetsGoAndUnknownWhenTheCheckCannotRun) {
  bool inUse = false;
  ASSERT_TRUE(DeedDomicileInUse(registry, "01", &inUse));
  EXPECT_TRUE(inUse);
  Exec("UPDATE ANAATTI SET ATTICOD = '' WHERE ATTICOD = '01'");
  ASSERT_TRUE(DeedDomicileInUse(registry, "01", &inUse));
  EXPECT_FALSE(inUse);
  Exec("ALTER TABLE ANAATTI RENAME TO ANAATTI_GONE");
  // inUse was left false by the call before, so finding it true proves that a failed check sets
  // it, and a caller that ignores the outcome does not take the domicile as free.
  EXPECT_FALSE(DeedDomicileInUse(registry, "01", &inUse));
  EXPECT_TRUE(inUse);
}

TEST_F(DeedDomicilesTest, CodesOfTwoDigits) {
  EXPECT_EQ(NextDeedDomicileCode(registry), "02");
  Exec("DELETE FROM DOMATTI");
  EXPECT_EQ(NextDeedDomicileCode(registry), "01");
}

}  // namespace
}  // namespace crv::test
