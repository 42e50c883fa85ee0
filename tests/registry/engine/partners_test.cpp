// Partners of a company and the history of its compositions.
#include "registry/engine/partners.h"

#include "registry/engine/partner_roles.h"
#include "registry/engine/subject_links.h"
#include "registry_fixture.h"

namespace crv::test {
namespace {

// Exercises the partner rows of company 000001 in ANASOCI, where NRSTO 00 marks the current
// composition and 01 and 02 the saved ones. SetUp adds the company and three persons and loads the
// roles, which LoadPartners takes for the role names. Tests write rows with AddPartner, read them
// back with Lines or plain SQL, and check saving to history, refusals, totals and role rules. The
// last test turns the view round and looks for the companies a person is linked to.
class PartnersTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    AddSubject("000001", "ROSSI SNC", "01234567890");
    AddSubject("000002", "ROSSI MARIO");
    AddSubject("000003", "ROSSI LUCA");
    AddSubject("000004", "VERDI ANNA");
    ASSERT_TRUE(roles.Load(&tables));
  }
  // Writes one row of the current composition. With partner false the row has no OKSOCI mark and
  // no start date, which is how the tests enter a board member. The last argument of SavePartner
  // is the code the row was stored under, empty for a new row.
  Outcome AddPartner(const QString& code, const QString& role, double percent, bool partner = true,
                     const QDate& from = QDate(2011, 1, 1)) {
    return SavePartner(*context,
                       {{"IKANA", "000001"},
                        {"COD", code},
                        {"NRSTO", "00"},
                        {"QUALIFICA", role},
                        {"QUOTAPERC", percent},
                        {"OKSOCI", partner ? "X" : ""},
                        {"PARTEDAL", partner ? QVariant(from) : QVariant()}},
                       QString());
  }
  // EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function that returns
  // void.
  QList<PartnerLine> Lines(const QString& composition, const QString& representative = QString()) {
    QList<PartnerLine> lines;
    EXPECT_TRUE(LoadPartners(registry, "000001", composition, roles, representative, &lines));
    return lines;
  }
  PartnerRoles roles;
};

// 50 % and 50 % saved to history on 01/07: the saved rows end on 30/06 and
// the current ones start on 01/07; a board member stays only current; a
// second save on 01/07 is refused; deleting the history gives the current
// partners their former start back.
TEST_F(PartnersTest, SavingAndDeletingAHistoryOfTheComposition) {
  ASSERT_TRUE(AddPartner("000002", "01", 50));
  ASSERT_TRUE(AddPartner("000003", "02", 50));
  // Share 0 and no partner mark: the other two alone make up the 100 %.
  ASSERT_TRUE(AddPartner("000004", "10", 0, false));
  QString number;
  const Outcome saved = SaveCompositionToHistory(*context, "000001", QDate(2011, 7, 1), 0, &number);
  ASSERT_TRUE(saved) << saved.Message().toStdString();
  EXPECT_EQ(number, "01");
  QList<QVariantList> rows;
  registry.Select("SELECT COD, PARTEDAL, PARTEAL, QUOTAPERC FROM ANASOCI WHERE NRSTO = '01' ORDER BY COD", {}, &rows);
  ASSERT_EQ(rows.size(), 2);
  for (const QVariantList& r : rows) {
    EXPECT_EQ(r[1].toString(), "2011-01-01");
    EXPECT_EQ(r[2].toString(), "2011-06-30");
    EXPECT_EQ(r[3].toDouble(), 50);
  }
  EXPECT_EQ(Count("ANASOCI", "NRSTO = '00' AND PARTEDAL = '2011-07-01'"), 2);
  // One row in all compositions together, so it was not copied to 01.
  EXPECT_EQ(Count("ANASOCI", "COD = '000004'"), 1);
  QList<SavedComposition> compositions;
  ASSERT_TRUE(LoadSavedCompositions(registry, "000001", &compositions));
  ASSERT_EQ(compositions.size(), 1);
  EXPECT_EQ(compositions[0].until, QDate(2011, 6, 30));
  EXPECT_EQ(HighestSavedComposition(compositions), "01");

  const QString before = Snapshot();
  const Outcome again = SaveCompositionToHistory(*context, "000001", QDate(2011, 7, 1), 0, &number);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.Message(), "Il nuovo periodo non può essere uguale o antecedente al 01/07/2011");
  EXPECT_EQ(Snapshot(), before);

  // The period closed here runs from 01/07 to 30/09, and the current partners then start on 01/10.
  ASSERT_TRUE(SaveCompositionToHistory(*context, "000001", QDate(2011, 10, 1), 0, &number));
  EXPECT_EQ(number, "02");
  ASSERT_TRUE(LoadSavedCompositions(registry, "000001", &compositions));
  EXPECT_EQ(compositions[0].number, "02");
  // Only the most recent may go.
  EXPECT_FALSE(DeleteSavedComposition(*context, "000001", "01"));
  ASSERT_TRUE(DeleteSavedComposition(*context, "000001", "02"));
  EXPECT_EQ(Count("ANASOCI", "NRSTO = '02'"), 0);
  // Deleting 02 takes the current start from 01/10 back to 01/07; deleting 01 then takes it back
  // to 01/01.
  EXPECT_EQ(Count("ANASOCI", "NRSTO = '00' AND PARTEDAL = '2011-07-01'"), 2);
  ASSERT_TRUE(DeleteSavedComposition(*context, "000001", "01"));
  EXPECT_EQ(Count("ANASOCI", "NRSTO = '00' AND PARTEDAL = '2011-01-01'"), 2);
  EXPECT_EQ(Count("ANASOCI", "NRSTO <> '00'"), 0);
}

TEST_F(PartnersTest, AHistoryNeedsSharesOfAHundred) {
  ASSERT_TRUE(AddPartner("000002", "01", 60));
  ASSERT_TRUE(AddPartner("000003", "01", 30));
  const QString before = Snapshot();
  // 60 + 30 is 90, so the save is refused and may write nothing. The 0 is the owner's share; 10 in
  // its place makes 100 below.
  const Outcome refused = SaveCompositionToHistory(*context, "000001", QDate(2011, 7, 1), 0, nullptr);
  EXPECT_EQ(refused.Message(), "Errata ripartizione delle quote (<>100)");
  EXPECT_EQ(Snapshot(), before);
  // The owner's share of a family business completes it.
  EXPECT_TRUE(SaveCompositionToHistory(*context, "000001", QDate(2011, 7, 1), 10, nullptr));
}

TEST_F(PartnersTest, GridRowsTotalsAndTheRepresentativeMark) {
  // Stored before 000002, yet listed after it, because role 01 sorts before 02.
  ASSERT_TRUE(AddPartner("000003", "02", 40));
  ASSERT_TRUE(AddPartner("000002", "01", 60, true, QDate(2010, 3, 1)));
  ASSERT_TRUE(AddPartner("000004", "10", 0, false));
  const QList<PartnerLine> lines = Lines("00", "000003");
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(RowText(lines[0].row, "COD"), "000002");  // by role, then partner
  EXPECT_EQ(lines[0].name, "ROSSI MARIO");
  EXPECT_EQ(lines[0].roleName, "Socio");
  EXPECT_FALSE(lines[0].representative);
  EXPECT_TRUE(lines[1].representative);
  const CompositionSummary summary = SummarizeComposition(lines);
  EXPECT_EQ(summary.percent, 100);
  // The board member has a line but is not counted as a partner.
  EXPECT_EQ(summary.partners, 2);
  EXPECT_EQ(summary.from, QDate(2010, 3, 1));
  // The proposal is what is missing to 100, here 100 - 60; a total of 0 proposes 0 and not 100.
  EXPECT_EQ(ProposedShare(60), 40);
  EXPECT_EQ(ProposedShare(0), 0);
}

// A warning is due when partners and owner together miss 100. Two cases mark the edges: both
// shares at 0 give none, and 99.99 still gives one. 33.3333 + 66.6667 must pass although such
// fractions have no exact binary form.
TEST_F(PartnersTest, SharesWarning) {
  struct Case {
    double partners, owner;
    bool warns;
  } cases[] = {{60, 30, true}, {0, 0, false}, {100, 0, false}, {50, 50, false}, {33.3333, 66.6667, false},
               {99.99, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(SharesWarning(c.partners, c.owner), c.warns) << c.partners << "+" << c.owner;
}

// Each row is expected to give the message of the rule it breaks. The last one has no partner
// mark, so it needs no start date and gets as far as the check that the subject exists.
TEST_F(PartnersTest, PartnerRowsThatAreRefused) {
  struct Case {
    const char* what;
    RegistryRow row;
    const char* message;
  } cases[] = {
      {"no partner", {{"IKANA", "000001"}, {"NRSTO", "00"}}, "Codice riferimento scheda anagrafica socio vuoto"},
      {"the company itself", {{"IKANA", "000001"}, {"COD", "000001"}, {"NRSTO", "00"}}, "Codice uguale a codice ditta"},
      {"partner without start",
       {{"IKANA", "000001"}, {"COD", "000002"}, {"NRSTO", "00"}, {"OKSOCI", "X"}},
       "Indicare il periodo di partecipazione dal .."},
      {"unknown subject", {{"IKANA", "000001"}, {"COD", "000077"}, {"NRSTO", "00"}}, "Codice riferimento anagrafica assente"},
  };
  const QString before = Snapshot();
  for (const Case& c : cases) {
    const Outcome r = SavePartner(*context, c.row, QString());
    EXPECT_EQ(r.Message(), QString::fromUtf8(c.message)) << c.what;
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(PartnersTest, ChangingThePartnerOfARowReplacesItAndNeverOverwritesAnother) {
  ASSERT_TRUE(AddPartner("000002", "01", 60));
  ASSERT_TRUE(AddPartner("000003", "01", 40));
  // Both rows have role 01, so the partner code decides the order and puts 000002 first.
  RegistryRow row = Lines("00")[0].row;  // 000002
  row["COD"] = "000003";
  // The last argument names the stored row being changed, 000002. Code 000003 already has a row in
  // this composition, which would be lost if the change went through.
  EXPECT_EQ(SavePartner(*context, row, "000002").Message(), "Il socio è già presente nella composizione");
  row["COD"] = "000004";
  ASSERT_TRUE(SavePartner(*context, row, "000002"));
  EXPECT_EQ(Count("ANASOCI", "COD = '000002'"), 0);
  EXPECT_EQ(Value("SELECT QUOTAPERC FROM ANASOCI WHERE COD = '000004'").toDouble(), 60);
  ASSERT_TRUE(DeletePartner(*context, "000001", "000004", "00"));
  EXPECT_EQ(Count("ANASOCI"), 1);
}

TEST_F(PartnersTest, RolesOfFamilyBusinessesAndCompanies) {
  roles.Add({"12", "Associato in partecipazione", "", false, false, false, true});
  roles.Add({"09", "Collaboratore familiare", "", false, false, false, false});
  struct Case {
    const char* role;
    bool family;
    const char* message;
  } cases[] = {{"09", true, ""},
               {"12", true, ""},
               {"01", true, "Valore non ammesso per le imprese familiari"},
               {"09", false, "Valore non ammesso per le società o Enti"},
               {"01", false, ""},
               {"", false, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(CheckPartnerRole(c.role, c.family, roles), QString::fromUtf8(c.message)) << c.role << c.family;
  // 10 is refused, 11 and 19 are the tested ends of the accepted codes, and 20 or a code that is
  // not a number only gives a notice. No code at all is accepted.
  EXPECT_EQ(CheckInpsSubjectCode("10"), InpsCodeCheck::Refused);
  EXPECT_EQ(CheckInpsSubjectCode("11"), InpsCodeCheck::Accepted);
  EXPECT_EQ(CheckInpsSubjectCode("19"), InpsCodeCheck::Accepted);
  EXPECT_EQ(CheckInpsSubjectCode("20"), InpsCodeCheck::Notice);
  EXPECT_EQ(CheckInpsSubjectCode("A1"), InpsCodeCheck::Notice);
  EXPECT_EQ(CheckInpsSubjectCode(""), InpsCodeCheck::Accepted);
}

TEST_F(PartnersTest, LinksListTheCompaniesRepresentationsAndRecordsOfASubject) {
  AddSubject("000005", "BIANCHI SRL");
  ASSERT_TRUE(AddPartner("000002", "02", 50));
  // No OKSOCI and no start date: a role alone is enough to link the person to 000005.
  ASSERT_TRUE(SavePartner(*context, {{"IKANA", "000005"}, {"COD", "000002"}, {"NRSTO", "00"}, {"QUALIFICA", "10"}},
                          QString()));
  Exec("INSERT INTO ANARED (IKANA, RAPCOD, RAPDATCAR) VALUES ('000005', '000002', '2010-02-01')");
  Exec("INSERT INTO ANASCRI (IKANA, SCRCONSOGG) VALUES ('000005', '000002')");
  QList<SubjectLink> links;
  ASSERT_TRUE(LoadSubjectLinks(registry, "000002", roles, &links));
  ASSERT_EQ(links.size(), 4);
  EXPECT_EQ(links[0].subject, "000001");
  EXPECT_EQ(links[0].roleName, "Socio amministratore");
  EXPECT_EQ(links[1].subject, "000005");
  EXPECT_EQ(links[1].name, "BIANCHI SRL");
  // The ANARED row inserted above has no role code; 98 and 99 come from the engine and mark links
  // taken from ANARED and ANASCRI rather than ANASOCI.
  EXPECT_EQ(links[2].role, "98");
  EXPECT_EQ(links[2].roleName, "Rappesentante legale");
  EXPECT_EQ(links[2].name, "...");
  EXPECT_EQ(links[2].date, QDate(2010, 2, 1));
  EXPECT_EQ(links[3].role, "99");
  EXPECT_EQ(links[3].roleName, "Depositario scritture");
  EXPECT_EQ(links[3].name, "...");
  EXPECT_FALSE(links[3].date.isValid());
}

}  // namespace
}  // namespace crv::test
