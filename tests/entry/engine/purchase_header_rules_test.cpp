/*
 * Tests the rules applied while a purchase header is filled in: proposed protocol and section,
 * duplicate documents, registration date and document year. The tests write rows straight into the
 * tables, set company parameters where a rule reads them, and then call the rule. Results come in
 * three strengths that the checks keep apart: a refusal, a question to the operator, and a warning
 * that accepts the value.
 */
#include "entry/engine/purchase_header_rules.h"

#include <gtest/gtest.h>

#include "data/prepared_statements.h"
#include "support/company_context_fixture.h"

namespace crv {
namespace {

class PurchaseHeaderDbTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString(); }
  void Exec(const QString& sql, const QVariantList& values = {}) {
    Prepared p(company_.Context().Connection(), sql);
    ASSERT_TRUE(p.Execute(values)) << p.Error().toStdString();
  }
  // Registers the document two days after its own date, so a test can tell from a message which of
  // the two dates was used.
  void Purchase(qint64 iddoc, int nrprot, const QString& nrdoc, const QString& serie, const QDate& datdoc,
                double total, const QString& codana = QStringLiteral("F-00001")) {
    Exec(QStringLiteral("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, DATREG, NRPROT, CODANA, NRDOC, "
                        "SERIE, DATDOC, TOTFATT) VALUES (?, '1', '00001', 'A', '2011', ?, ?, ?, ?, ?, ?, ?)"),
         {iddoc, datdoc.addDays(2), nrprot, codana, nrdoc, serie, datdoc, total});
  }
  test::CompanyContextFixture company_;
};

TEST_F(PurchaseHeaderDbTest, ProtocolProposalIsTheSectionsNextNumber) {
  CompanyContext& c = company_.Context();
  // With no counter row for the section, numbering starts at 1.
  EXPECT_EQ(ProposeProtocolNumber(c, "00001", "1", "A", "2011"), 1);
  // The counter holds the last number given, so 57 leads to a proposal of 58.
  Exec(QStringLiteral("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT) VALUES ('00001', '1', 'A', '2011', 57)"));
  EXPECT_EQ(ProposeProtocolNumber(c, "00001", "1", "A", "2011"), 58);
  // This and the next two calls change one part of the key each, year, section and register. None
  // finds the row with 57, so the count starts again at 1.
  EXPECT_EQ(ProposeProtocolNumber(c, "00001", "1", "A", "2012"), 1);
  EXPECT_EQ(ProposeProtocolNumber(c, "00001", "1", "B", "2011"), 1);
  EXPECT_EQ(ProposeProtocolNumber(c, "00001", "2", "A", "2011"), 1);
  // An incomplete key gives no proposal at all, as opposed to the 1 of a section not used yet.
  EXPECT_EQ(ProposeProtocolNumber(c, "00001", "1", "", "2011"), std::nullopt);
  EXPECT_EQ(ProposeProtocolNumber(c, "", "1", "A", "2011"), std::nullopt);
}

// A new document is proposed the section the company's documents of the
// register go in: the only one kept, else the one registered in last; with
// two and none registered in yet, none (".").
TEST_F(PurchaseHeaderDbTest, TheSectionProposedIsWhereTheCompanysDocumentsGo) {
  CompanyContext& c = company_.Context();
  // The test has added no section yet, so this A comes with the company the fixture creates.
  EXPECT_EQ(ProposeSection(c, "1", "00001"), "A");
  Exec(QStringLiteral("INSERT INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '1', 'B', 'ACQUISTI B')"));
  EXPECT_EQ(ProposeSection(c, "1", "00001"), ".");
  struct Registered {
    const char* section;
    const char* lastRegistration;
    const char* proposed;
  } steps[] = {{"B", "2011-02-01", "B"}, {"A", "2011-03-01", "A"}, {"B", "2011-04-01", "B"}};
  // The steps build on each other: A wins with 1 March over B's 1 February, then B wins again with
  // 1 April. The protocol number is 1 throughout, so the date alone decides.
  for (const Registered& r : steps) {
    Exec(QStringLiteral("INSERT OR REPLACE INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG) "
                        "VALUES ('00001', '1', ?, '2011', 1, ?)"),
         {QString::fromLatin1(r.section), QDate::fromString(QString::fromLatin1(r.lastRegistration), Qt::ISODate)});
    EXPECT_EQ(ProposeSection(c, "1", "00001"), r.proposed) << r.section << " " << r.lastRegistration;
  }
  // The sales register keeps its own.
  EXPECT_EQ(ProposeSection(c, "2", "00001"), "A");
}

TEST_F(PurchaseHeaderDbTest, DuplicateDocumentWarnsWithTheOtherDocument) {
  // The leading zeros matter: the first case looks for 123 and must still find this document.
  Purchase(10, 57, "00000123", "", QDate(2011, 3, 1), 1234567.5);
  Purchase(11, 58, "124", "B", QDate(2011, 3, 1), 100);
  struct Case {
    const char* name;
    // 0 stands for a document not saved yet; 10 is the id of the first stored one, which must not
    // be reported as a duplicate of itself.
    qint64 iddoc;
    const char* codana;
    QDate date;
    const char* nrdoc;
    const char* serie;
    bool warns;
  } cases[] = {
      {"same number written differently", 0, "F-00001", QDate(2011, 3, 1), "123", "", true},
      {"own document is skipped", 10, "F-00001", QDate(2011, 3, 1), "123", "", false},
      {"other supplier", 0, "F-00002", QDate(2011, 3, 1), "123", "", false},
      {"other date", 0, "F-00001", QDate(2011, 3, 2), "123", "", false},
      {"other number", 0, "F-00001", QDate(2011, 3, 1), "125", "", false},
      {"series given and equal", 0, "F-00001", QDate(2011, 3, 1), "124", "B", true},
      {"series given and different", 0, "F-00001", QDate(2011, 3, 1), "124", "C", false},
      {"series not given", 0, "F-00001", QDate(2011, 3, 1), "124", "", true},
      {"a quote in the key binds safely", 0, "F-0'1", QDate(2011, 3, 1), "123", "'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that a warning from one case cannot be taken for the result of
    // the next.
    std::optional<QString> warning;
    const Outcome r = CheckDuplicateDocument(
        company_.Context(),
        {c.iddoc, QString::fromLatin1(c.codana), c.date, QString::fromLatin1(c.nrdoc), QString::fromLatin1(c.serie)},
        &warning);
    // A duplicate is not a failure: the call succeeds either way and the finding comes back
    // through the pointer.
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(warning.has_value(), c.warns);
  }
  std::optional<QString> warning;
  ASSERT_TRUE(CheckDuplicateDocument(company_.Context(), {0, "F-00001", QDate(2011, 3, 1), "123", ""}, &warning));
  ASSERT_TRUE(warning.has_value());
  // The date shown is the registration, 1 March plus the two days added by Purchase, and 1234567.5
  // is written in Italian form with two decimals. The lines are parted by carriage returns, not
  // newlines.
  EXPECT_EQ(*warning, QStringLiteral("Documento già registrato:\rNr. prot.: 57\rdel: 03/03/2011\rtot.doc.: 1.234.567,50"));
}

TEST_F(PurchaseHeaderDbTest, RegistrationDateRefusalsComeInOrderAndWarningsAcceptTheDate) {
  CompanyContext& c = company_.Context();
  // Marks March 2011 as consolidated, which the first case runs into with its date of 10 March.
  Exec(QStringLiteral("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF03) VALUES ('2011', -1)"));
  // Two separate limits for section A: last registration on 20 May and printed up to 30 April. A
  // date of 1 May falls short of the first alone, 10 April of both.
  Exec(QStringLiteral("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT, DATULTREG, STPDATREG) "
                      "VALUES ('00001', '1', 'A', '2011', 5, '2011-05-20', '2011-04-30')"));
  const QString later = QStringLiteral("Ultima registrazione effettuata in data 20/05/2011");
  const QString printed = QStringLiteral("Ultima stampa sul bollato effettuata fino alla data 30/04/2011");
  struct Case {
    const char* name;
    QDate date;
    const char* year;
    const char* section;
    QDate yearStart;
    bool fiscalSaved;
    // A refusal here ends the check. The first case also has a differing year and saved fiscal
    // data, yet neither is reported beside it.
    QString refusal;
    bool yearDiffers;
    // Kept apart from refusal because the question about the year comes first; this text applies
    // once that question is raised.
    QString refusalAfterYear;
    QStringList warnings;
  };
  // Two starts for the same fiscal year 2011. 31 December 2010 lies before the calendar start and
  // is refused for that; with a July start it lies inside the period, so the refusal comes from
  // its year, 2010, being below 2011.
  const QDate calendar(2011, 1, 1), fromJuly(2010, 7, 1);
  const Case cases[] = {
      {"consolidated month before all",
       QDate(2011, 3, 10),
       "2010",
       "A",
       calendar,
       true,
       "Periodo iva già consolidato: Marzo 2011",
       false,
       "",
       {}},
      {"before the fiscal year",
       QDate(2010, 12, 31),
       "2010",
       "A",
       calendar,
       false,
       "La data di registrazione non puo' essere inferiore all'inizio dell'esercizio fiscale corrente",
       false,
       "",
       {}},
      {"year below the fiscal year",
       QDate(2010, 12, 31),
       "2010",
       "A",
       fromJuly,
       false,
       "Anno data registrazione inferiore all'esercizio fiscale corrente ...",
       false,
       "",
       {}},
      {"another year asks, then the saved year refuses",
       QDate(2011, 6, 10),
       "2012",
       "A",
       calendar,
       true,
       "",
       true,
       "E' stato gia' effettuato il salvataggio dati fiscale",
       {}},
      {"another year asks", QDate(2011, 6, 10), "2012", "A", calendar, false, "", true, "", {}},
      {"no year of its own", QDate(2011, 6, 10), "", "A", calendar, false, "", false, "", {}},
      {"before the last registration", QDate(2011, 5, 1), "2011", "A", calendar, false, "", false, "", {later}},
      {"before the printed date too",
       QDate(2011, 4, 10),
       "2011",
       "A",
       calendar,
       false,
       "",
       false,
       "",
       {later, printed}},
      {"another section", QDate(2011, 4, 10), "2011", "B", calendar, false, "", false, "", {}},
      {"the next year is never saved", QDate(2012, 1, 10), "2012", "A", calendar, true, "", false, "", {}},
  };
  for (const Case& k : cases) {
    // The check reads these two parameters from the context. Both are set again for every case, so
    // no case inherits them from the one before.
    c.MutableParacon().yearStart = k.yearStart;
    c.MutableParacon().OKSAVEFISC = k.fiscalSaved;
    const RegistrationDateCheck r = CheckRegistrationDate(c, {k.date, k.year, "00001", "1", k.section});
    EXPECT_EQ(r.refusal, k.refusal) << k.name;
    EXPECT_EQ(r.yearDiffers, k.yearDiffers) << k.name;
    EXPECT_EQ(r.refusalAfterYear, k.refusalAfterYear) << k.name;
    EXPECT_EQ(r.warnings, k.warnings) << k.name;
  }
}

TEST_F(PurchaseHeaderDbTest, ADocumentYearBelowTheFiscalYearIsRefusedAndOneAheadIsAsked) {
  CompanyContext& c = company_.Context();  // fiscal year 2011, today 15/06/2011
  EXPECT_EQ(CheckDocumentYear(c, 2010).refusal, "Anno inferiore all'esercizio fiscale corrente ...");
  EXPECT_TRUE(CheckDocumentYear(c, 2011).refusal.isEmpty() && CheckDocumentYear(c, 2011).question.isEmpty());
  // A year ahead fills question and leaves refusal empty, so the operator may go on; a year below
  // fills refusal.
  EXPECT_EQ(CheckDocumentYear(c, 2012).question, "Anno superiore all'anno corrente\rProsegui comunque?");
  EXPECT_TRUE(CheckDocumentYear(c, 2012).refusal.isEmpty());
}

}  // namespace
}  // namespace crv
