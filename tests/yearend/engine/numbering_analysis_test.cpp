// The numbering analysis: per section and series the count and range, and
// only real findings (a number held by some document is never missing).
#include "yearend/engine/numbering_analysis.h"

#include "assets/engine/asset_fixture.h"
#include "data/mem_dataset.h"
#include "support/qt_print.h"

namespace crv::test {
namespace {

// Each test writes a handful of register rows with Documents and reads the analysis back with
// Analyse as plain text lines, so an expected result can be written out whole.
class NumberingAnalysis : public AssetTest {
 protected:
  // Documents as "kind section series day/month number", registered in
  // the order given.
  void Documents(const QStringList& documents) {
    // The table is emptied first, so the cases of one test do not see each other's documents, and
    // the ids start again from 1 in the order given.
    Exec("DELETE FROM MOVIVA");
    int id = 1;
    for (const QString& d : documents) {
      const QStringList p = d.split(' ');
      // The date is written day first: "10/1" becomes 2011-01-10, with both parts padded so that
      // the stored text sorts as a date.
      const QStringList date = p[3].split('/');
      Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, SERIE, DATREG, NRPROT) VALUES (?, ?, '00001', ?, ?, ?, ?)",
           {id++, p[0], p[1], p[2] == "-" ? QString() : p[2],
            QString("2011-%1-%2").arg(date[1].toInt(), 2, 10, QChar('0')).arg(date[0].toInt(), 2, 10, QChar('0')),
            p[4].toInt()});
    }
  }
  QStringList Analyse(bool severalSeries = false, const QString& year = "2011") {
    TMemDataSet list;
    DefineNumberingList(list);
    StartNumberingList(list, year);
    const Outcome r = AnalyseNumbering(Company(), year, "00001", severalSeries, list);
    // A fatal assertion needs a void function, so a failure is only recorded here and the lines
    // found so far are still returned.
    EXPECT_TRUE(r) << r.Message().toStdString();
    QStringList lines;
    for (list.First(); !list.Eof(); list.Next()) {
      QStringList cells;
      // The five cells are joined with a bar. The title line has "*" as its ID and a finding has
      // ">" with ditto marks for section and series, while the line of a section has no ID.
      for (const char* f : {"ID", "TIPOREG", "NRSEZ", "SERIE", "RIGA"}) cells << list.FieldByName(f)->AsString();
      lines << cells.join('|');
    }
    return lines;
  }
};

TEST_F(NumberingAnalysis, FindingsByCase) {
  // In the wide gap only the first missing number is named: 1, 2, 6 gives 3, not 4 and 5. With 1,
  // 3, 2 the number 2 is out of sequence but not missing, because a later document holds it. A
  // repeated 2 gives two findings, one for the sequence and one for the double.
  const struct {
    const char* name;
    QStringList documents;
    QStringList expected;  // after the title line
  } cases[] = {
      {"gap", {"1 A - 10/1 1", "1 A - 11/1 2", "1 A - 12/1 3", "1 A - 13/1 5"},
       {"|Acq|A|.|Nr. doc.: 4 dal nr. 1 al nr. 5", R"(>|"|"|"|  * nr. [ 4 ] mancante)"}},
      {"wide gap once", {"1 A - 10/1 1", "1 A - 11/1 2", "1 A - 12/1 6"},
       {"|Acq|A|.|Nr. doc.: 3 dal nr. 1 al nr. 6", R"(>|"|"|"|  * nr. [ 3 ] mancante)"}},
      {"repeat", {"1 A - 10/1 1", "1 A - 11/1 2", "1 A - 12/1 2", "1 A - 13/1 3"},
       {"|Acq|A|.|Nr. doc.: 4 dal nr. 1 al nr. 3", R"(>|"|"|"|  * nr. [ 2 ] numerazione non in sequenza)",
        R"(>|"|"|"|  * nr. [ 2 ] doppio)"}},
      {"registered out of order", {"1 A - 10/1 1", "1 A - 11/1 3", "1 A - 12/1 2"},
       {"|Acq|A|.|Nr. doc.: 3 dal nr. 1 al nr. 3", R"(>|"|"|"|  * nr. [ 2 ] numerazione non in sequenza)"}},
      {"sales from 2", {"2 B A 10/1 2", "2 B A 11/1 3"},
       {"|Ven|B|A|Nr. doc.: 2 dal nr. 2 al nr. 3", R"(>|"|"|"|  * la numerazione non inizia con [ 1 ])"}},
      {"sale without series is A", {"2 A A 10/1 1", "2 A - 11/1 2"}, {"|Ven|A|A|Nr. doc.: 2 dal nr. 1 al nr. 2"}},
      {"sections apart, purchases first", {"2 A - 10/1 1", "1 B - 11/1 1", "1 A - 12/1 1"},
       {"|Acq|A|.|Nr. doc.: 1 dal nr. 1 al nr. 1", "|Acq|B|.|Nr. doc.: 1 dal nr. 1 al nr. 1",
        "|Ven|A|A|Nr. doc.: 1 dal nr. 1 al nr. 1"}},
  };
  for (const auto& c : cases) {
    Documents(c.documents);
    EXPECT_EQ(Analyse(), QStringList{"*||||Analisi numerazione anno: 2011"} + c.expected) << c.name;
  }
}

TEST_F(NumberingAnalysis, SeveralSalesSeriesAreFollowedApart) {
  // Series A and B alternate by date: each keeps its own sequence.
  Documents({"2 A A 10/1 1", "2 A B 11/1 1", "2 A A 12/1 3", "2 A B 13/1 2", "2 A - 14/1 1"});
  // Series A holds 1 and 3, so 2 is missing there although series B has a 2. With several series,
  // a sale without one gets its own line with an empty series and is no longer counted as A.
  EXPECT_EQ(Analyse(true), QStringList({"*||||Analisi numerazione anno: 2011", "|Ven|A|A|Nr. doc.: 2 dal nr. 1 al nr. 3",
                                        R"(>|"|"|"|  * nr. [ 2 ] mancante)", "|Ven|A|B|Nr. doc.: 2 dal nr. 1 al nr. 2",
                                        "|Ven|A||Nr. doc.: 1 dal nr. 1 al nr. 1"}));
}

TEST_F(NumberingAnalysis, AYearWithoutDocumentsHasOnlyTheTitle) {
  Documents({"1 A - 10/1 1"});
  // The only document is of 2011, so asking for 2012 is still a success and gives no section line.
  EXPECT_EQ(Analyse(false, "2012"), QStringList({"*||||Analisi numerazione anno: 2012"}));
}

}  // namespace
}  // namespace crv::test
