// The register progressives of a year: their names in the list, the rows
// of the year in key order, and a correction that writes only numbers and
// may clear a date.
#include "yearend/engine/register_counters.h"

#include "assets/engine/asset_fixture.h"
#include "data/mem_dataset.h"

namespace crv::test {
namespace {

using RegisterCounters = AssetTest;

// The kind alone does not decide the name: kind 2 is Bolle emesse under BOLLE, Prev/Altri clienti
// under ALTRI and Fatt. emesse under 00001. A pair without a name, such as 00001 with kind 9,
// gives three dots, not an empty string.
TEST(RegisterNames, ByActivityAndKind) {
  const struct {
    const char* activity;
    const char* kind;
    const char* name;
  } cases[] = {
      {"BOLLE", "2", "Bolle emesse"},     {"BOLLE", "1", "Bolle ricevute"}, {"ORDIN", "1", "Ordini a forn."},
      {"ALTRI", "2", "Prev/Altri clienti"}, {"ALTRI", "5", "..."},          {"00001", "1", "Acquisti"},
      {"00001", "2", "Fatt. emesse"},     {"*", "5", "Giornale"},           {"*", "R", "Riep. IVA"},
      {"*", "C", "Cespiti"},              {"00001", "9", "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(RegisterName(c.activity, c.kind), c.name) << c.activity << c.kind;
}

TEST_F(RegisterCounters, TheYearsRowsAreListedAndCorrected) {
  Exec("DELETE FROM PROGSEZ");
  // The BOLLE row goes in first though 00001 sorts before it, so the order expected below cannot
  // come from insertion. The 2010 row has the same key as the second one except for the year.
  Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG, STPNRPAG, STPDATREG, STPNRDOC, STPSERIE) "
       "VALUES ('BOLLE', '2', 'A', '2011', 7, '2011-03-01', 2, '2011-02-01', 5, ''), "
       "('00001', '1', 'A', '2011', 40, '2011-05-31', 12, '2011-04-30', 38, ''), "
       "('00001', '1', 'A', '2010', 99, '2010-12-31', 50, '2010-12-31', 99, '')");
  TMemDataSet list;
  DefineCounterList(list);
  ASSERT_TRUE(LoadRegisterCounters(Company(), "2011", list));
  ASSERT_EQ(list.RecordCount(), 2);
  list.First();
  EXPECT_EQ(list.FieldByName("REGISTRO")->AsString(), "Acquisti");
  list.Next();
  EXPECT_EQ(list.FieldByName("REGISTRO")->AsString(), "Bolle emesse");
  EXPECT_EQ(list.FieldByName("DATULTREG")->AsDate(), QDate(2011, 3, 1));

  bool written = false;
  CounterEdit edit{"41", "13", "", QDate(), QDate(2011, 5, 31)};
  // The call succeeds even when it writes nothing, so only the flag tells the two cases apart.
  ASSERT_TRUE(UpdateRegisterCounter(Company(), "00001", "1", "A", "2011", edit, &written));
  EXPECT_FALSE(written) << "an empty number changes nothing";
  edit.STPNRDOC = "39";
  ASSERT_TRUE(UpdateRegisterCounter(Company(), "00001", "1", "A", "2011", edit, &written));
  EXPECT_TRUE(written);
  // The null DATULTREG of the edit clears the stored 2011-05-31. A cleared date reads as vuota
  // whether stored as NULL or as empty text; a bare NULL would turn the whole joined string into
  // NULL.
  EXPECT_EQ(Value("SELECT NRPROT || ' ' || STPNRPAG || ' ' || STPNRDOC || ' ' || coalesce(nullif(DATULTREG, ''), 'vuota') || ' ' "
                  "|| STPDATREG FROM PROGSEZ WHERE CODATT = '00001' AND ANNO = '2011'")
                .toString(),
            "41 13 39 vuota 2011-05-31");
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE ANNO = '2010'").toInt(), 99);
}

}  // namespace
}  // namespace crv::test
