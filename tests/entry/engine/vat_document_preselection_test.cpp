/*
 * Checks the filter a user sets before a VAT document list opens, first as text and then as a
 * query. BuildVatPreselection turns a document kind and a set of values into a condition for the
 * list and a description for the reader, and the first test compares both word for word. The
 * second passes the condition through a shipped list definition and ListQuery into a real company
 * database, and compares the ids that come back. List folders are shared state, so they are set
 * before a definition is loaded and cleared at the end.
 */
#include "entry/engine/vat_document_preselection.h"

#include <gtest/gtest.h>

#include <QDir>

#include "data/ado_connection.h"
#include "data/lists/list_files.h"
#include "data/lists/list_query.h"
#include "support/installation_fixture.h"
#include "support/source_tree.h"

namespace crv::test {
namespace {

// An unset value leaves no trace in either text, so the order of the parts is fixed while their
// number varies.
TEST(VatDocumentPreselection, ConditionsAndDescriptionInTheirOrder) {
  VatPreselectionValues all;
  all.CODATT = "00001";
  all.CODATT_DES = "COMMERCIO";
  all.NRSEZ = "A";
  all.ANNO = "2011";
  all.CODCAU = "FA";
  all.CODCAU_DES = "Fattura";
  all.from = QDate(2011, 1, 1);
  all.to = QDate(2011, 3, 31);
  all.CODANA = "00007";
  all.CODANA_DES = "VERDI SPA";
  all.CODCENTRO = "A1";
  all.CODCENTRO_DES = "NEGOZIO";
  VatPreselectionValues year;
  year.CODATT = "00001";
  year.CODATT_DES = "COMMERCIO";
  year.NRSEZ = "A";
  year.ANNO = "2011";
  struct Case {
    const char* kind;
    VatPreselectionValues values;
    const char* condition;
    const char* description;
  };
  // The kind picks the column that CODANA is compared with: CODFOR for ACQ, CODCLI for COR. It is
  // matched without regard to case, as "acq" shows. Dates are written month first between # signs
  // in the condition but day first in the description, so 31 March is #03/31/2011# in one and
  // 31/03/2011 in the other. The description shows the _DES texts for activity, causal, party and
  // centre, and each of its parts begins with a space.
  const Case cases[] = {
      {"ACQ", year, R"(MOVIVA.CODATT="00001" and MOVIVA.NRSEZ="A" and MOVIVA.ANNO="2011")",
       " attività: COMMERCIO sez: A anno: 2011"},
      {"acq", all,
       R"(MOVIVA.CODATT="00001" and MOVIVA.NRSEZ="A" and MOVIVA.ANNO="2011" and MOVIVA.CODCAU="FA" and )"
       R"(MOVIVA.DATREG>=#01/01/2011# and MOVIVA.DATREG<=#03/31/2011# and MOVIVA.CODFOR="00007" and )"
       R"(MOVIVA.CODCENTRO="A1")",
       " attività: COMMERCIO sez: A anno: 2011 cau: Fattura Dal: 01/01/2011 al: 31/03/2011 Rag.Soc: VERDI SPA "
       "Centro: NEGOZIO"},
      {"COR", all,
       R"(MOVIVA.CODATT="00001" and MOVIVA.NRSEZ="A" and MOVIVA.ANNO="2011" and MOVIVA.CODCAU="FA" and )"
       R"(MOVIVA.DATREG>=#01/01/2011# and MOVIVA.DATREG<=#03/31/2011# and MOVIVA.CODCLI="00007" and )"
       R"(MOVIVA.CODCENTRO="A1")",
       " attività: COMMERCIO sez: A anno: 2011 cau: Fattura Dal: 01/01/2011 al: 31/03/2011 Rag.Soc: VERDI SPA "
       "Centro: NEGOZIO"},
      {"XYZ", VatPreselectionValues{}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const VatPreselection p = BuildVatPreselection(c.kind, c.values);
    EXPECT_EQ(p.condition.toStdString(), c.condition);
    EXPECT_EQ(p.description.toStdString(), c.description);
  }
}

// The condition as the purchase list runs it: its values bound, a quote
// inside one kept as typed.
TEST(VatDocumentPreselection, ThePurchaseListRunsTheCondition) {
  InstallationFixture installation;
  ASSERT_TRUE(installation.Ok()) << installation.Error().toStdString();
  const QString path = installation.AddCompany("0001", "ROSSI SRL", 2011);
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(path));
  // Rows 2, 3 and 4 each differ from row 1 in one filtered value: section, activity, year. Row 5
  // differs in its register, and row 6 in a supplier code that holds a double quote.
  struct Row {
    int iddoc;
    const char *reg, *att, *sez, *year, *supplier;
  } rows[] = {
      {1, "1", "00001", "A", "2011", "00007"}, {2, "1", "00001", "B", "2011", "00007"},
      {3, "1", "00002", "A", "2011", "00007"}, {4, "1", "00001", "A", "2010", "00007"},
      {5, "2", "00001", "A", "2011", "00007"}, {6, "1", "00001", "A", "2011", "X\"Y"},
  };
  for (const Row& r : rows)
    ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, DATREG, NRPROT, CODFOR) "
                           "VALUES (?, ?, ?, ?, ?, '2011-03-01', ?, ?)",
                           {r.iddoc, r.reg, r.att, r.sez, r.year, r.iddoc, r.supplier}))
        << db.LastError().toStdString();
  // This must come before LoadListDefinition, which finds the FATACQ and FATVEN definitions in the
  // source tree's config/toolkit folder.
  SetListFolders({QString(), QDir(test::SourceTreePath(QStringLiteral("config/toolkit"))).absolutePath()});
  // The document lists of purchases and issued invoices ask for the
  // preselection of their kind before they show.
  for (const auto& [list, preselection] : {std::pair{"FATACQ", "SELATT,ACQ"}, std::pair{"FATACQ2", "SELATT,ACQ"},
                                           std::pair{"FATVEN", "SELATT,VEN"}, std::pair{"FATVEN2", "SELATT,VEN"}}) {
    TObjRec list_def;
    ASSERT_TRUE(LoadListDefinition(&list_def, list, "DEFAULT")) << list;
    EXPECT_EQ(list_def.WherePreselect, preselection) << list;
  }
  TObjRec def;
  ASSERT_TRUE(LoadListDefinition(&def, "FATACQ", "DEFAULT"));
  // Runs the whole path for one set of values and returns the ids found, joined by commas. The ids
  // are sorted as text, which agrees with number order only while they have one digit.
  auto listed = [&](const VatPreselectionValues& v) {
    ListQueryInputs in;
    in.preselectCondition = BuildVatPreselection("ACQ", v).condition;
    ListQuery q;
    q.Build(def, in, ListCompanyValues{});
    QList<QVariantList> found;
    EXPECT_TRUE(db.Select(q.Sql(), q.Values(), &found)) << db.LastError().toStdString() << q.Sql().toStdString();
    QStringList ids;
    // The document id is read by position, which depends on whether the definition names a RetKey.
    // A change to the list's columns has to be followed here.
    const int column = def.RetKey.isEmpty() ? 0 : 11;
    for (const QVariantList& row : found) ids << row.value(column).toString();
    ids.sort();
    return ids.join(",").toStdString();
  };
  VatPreselectionValues v;
  v.CODATT = "00001";
  v.NRSEZ = "A";
  v.ANNO = "2011";
  EXPECT_EQ(listed(v), "1,6");
  // v keeps its activity, section and year, so the supplier narrows the previous result from 1,6
  // to 6.
  v.CODANA = "X\"Y";
  EXPECT_EQ(listed(v), "6");
  // With no values the condition is empty and the list still leaves out row 5, so the register
  // filter comes from the list itself and not from the preselection.
  EXPECT_EQ(listed({}), "1,2,3,4,6");
  SetListFolders({});
}

}  // namespace
}  // namespace crv::test
