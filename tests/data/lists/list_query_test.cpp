/*
 * Checks how a list definition and the caller's inputs become a SELECT with bound values, and how
 * the resulting columns are shown. Build lays the statement out in numbered lines, turning caller
 * values and quoted literals into ? marks whose values are gathered in the same order. The filter
 * and sort calls afterwards rewrite just their own line. SetupListColumns then takes the same
 * record and query, and ListColumnText formats single values. One test runs the finished SQL on
 * SQLite.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "data/lists/list_columns.h"
#include "data/lists/list_query.h"

namespace crv {
namespace {

// Fixed values, so that the date and year macros give the same text on whatever day the tests run.
ListCompanyValues Company() {
  ListCompanyValues c;
  c.fiscalYear = 2026;
  c.today = QDate(2026, 3, 15);
  c.baseCurrency = "Euro";
  return c;
}

// A small definition with two columns. They name CLIENTI whatever master is passed, so tests that
// look at the columns set Fields themselves.
TObjRec Def(const QString& master) {
  TObjRec d;
  d.ListFile = "CLIENTI";
  d.Section = "DEFAULT";
  d.Master = master;
  d.Fields = {"CLIENTI,COD,8,Codice", "CLIENTI,DES,40,Ragione sociale"};
  return d;
}

TEST(ListQueryTest, JoinsNestLikeJet) {
  TObjRec d = Def("X");
  d.Links = {"A,A.ID=X.ID", "B,B.ID=X.ID"};
  ListQuery q;
  q.Build(d, {}, Company());
  const QStringList lines = q.LineTexts();
  // Jet wants several joins nested in parentheses: one is opened here for the two links and closed
  // after the first join, while the last join stands outside.
  EXPECT_EQ(lines.value(1), "FROM (X");
  EXPECT_EQ(lines.value(2), "LEFT JOIN A ON A.ID=X.ID)");
  EXPECT_EQ(lines.value(3), "LEFT JOIN B ON B.ID=X.ID");
  // USER is a reserved word in Jet, so the table name is put in brackets. Without links no
  // parenthesis is opened.
  d.Master = "USER";
  d.Links.clear();
  q.Build(d, {}, Company());
  EXPECT_EQ(q.LineTexts().value(1), "FROM [USER]");
}

// The rows' key is read with a list that shows no column of it, after the
// list's own columns; a list that shows it, or a DISTINCT one, selects
// only its columns.
TEST(ListQueryTest, TheKeyIsReadAfterTheColumnsWhenNoneShowsIt) {
  TObjRec d = Def("CLIENTI");
  d.RetKey = "COD";
  ListQuery q;
  q.Build(d, {}, Company());
  EXPECT_EQ(q.LineTexts().value(0), "SELECT CLIENTI.COD,CLIENTI.DES");
  d.Fields = {"CLIENTI,DES,40,Ragione sociale"};
  q.Build(d, {}, Company());
  EXPECT_EQ(q.LineTexts().value(0), "SELECT CLIENTI.DES,CLIENTI.COD");
  // DISTINCT compares whole result rows, so an added key column would make every row different and
  // bring the duplicates back.
  d.Distinct = true;
  q.Build(d, {}, Company());
  EXPECT_EQ(q.LineTexts().value(0), "SELECT DISTINCT CLIENTI.DES");
}

TEST(ListQueryTest, StartValueWithPercentIsABoundLikeFilter) {
  ListQueryInputs in;
  in.startField = "RAGSOC";
  // The quote needs no doubling, because the text travels as a bound value and not inside the SQL.
  in.likeValue = "RO\"SS%";
  ListQuery q;
  q.Build(Def("CLIENTI"), in, Company());
  EXPECT_EQ(q.LineTexts().value(2), "WHERE 0=0 AND ( CLIENTI.RAGSOC LIKE ? )");
  EXPECT_EQ(q.Values(), QVariantList({"RO\"SS%"}));
}

TEST(ListQueryTest, WherePartsInOrderWithCallerValuesBound) {
  TObjRec d = Def("CONTI");
  d.ListFile = "DITTE";
  d.WhereConst = "TIPO=\"A\"";
  // The parts write their marks in single quotes, double quotes or none. In each form the mark and
  // its quotes together become one bare ?, so the apostrophe in O'Brien does no harm.
  d.WherePTable = "COD='%1'";
  d.WhereRange = "COD>=\"%1\" AND COD<=\"%2\"";
  d.WhereSubsel = "MASTRO=%1 AND CONTO='%2'";
  ListQueryInputs in;
  in.pTableValue = "O'Brien";
  in.rangeFrom = "A";
  in.rangeTo = "Z";
  in.subselParams = {"01", "02"};
  // The fiscal year is put into the text as a number and not bound, so it is missing from the
  // values below.
  in.objLinkCondition = "ANNO=%ANNOFISC";
  in.extraCondition = "1=1";
  ListCompanyValues c = Company();
  c.operatorGroup = "G1";
  ListQuery q;
  q.Build(d, in, c);
  EXPECT_EQ(q.LineTexts().value(2),
            "WHERE 0=0 AND (TIPO=?) AND ( GRUPPO=?) AND (COD=?) AND (COD>=? AND COD<=?)"
            " AND (MASTRO=? AND CONTO=?) AND (ANNO=2026) AND (1=1)");
  // The order follows the ? marks: constant, operator group, table value, both ends of the range,
  // then the two subselect values.
  EXPECT_EQ(q.Values(), QVariantList({"A", "G1", "O'Brien", "A", "Z", "01", "02"}));
}

TEST(ListQueryTest, SubselectNeedsAValueAndGivesWayToAWholeCondition) {
  TObjRec d = Def("CONTI");
  d.WhereSubsel = "MASTRO=%1";
  ListQueryInputs in;
  in.subselParams = QStringList(9, QString());
  ListQuery q;
  q.Build(d, in, Company());
  // Nine empty values leave the subselect out altogether. 0=0 is always true and lets every
  // further part begin with AND.
  EXPECT_EQ(q.LineTexts().value(2), "WHERE 0=0");
  in.subselParams[0] = "05";
  // The whole condition replaces the subselect although 05 is now given, and 05 does not turn up
  // among the values.
  in.subselCondition = "DES LIKE \"A%\"";
  q.Build(d, in, Company());
  EXPECT_EQ(q.LineTexts().value(2), "WHERE 0=0 AND (DES LIKE ?)");
  EXPECT_EQ(q.Values(), QVariantList({"A%"}));
}

TEST(ListQueryTest, MacrosGiveTheirOwnDates) {
  const ListCompanyValues c = Company();
  // Names that begin alike must be kept apart: replacing %FINEMESE first would leave SUCC behind
  // from %FINEMESESUCC. Counted from 15 March 2026, %OGGI+7 is 22 March and %FINEMESESUCC is 30
  // April.
  EXPECT_EQ(ExpandListMacros("%OGGI+7|%OGGI|%FINEMESESUCC|%FINEMESE|%DATAINI|%DATACHIU|%DATAOPEN|%MASTER|%CODMAG",
                             "M", c),
            "#03/22/2026#|#03/15/2026#|#04/30/2026#|#03/31/2026#|#01/01/2026#|#12/31/2026#|#01/01/2027#|M|0000");
  // Quoted and dated literals become values: the date in ISO form, the doubled quote as a single
  // one, and '%1' as the parameter v.
  const SqlFragment f = BindJetText("D>=#03/22/2026# AND X=\"a\"\"b\" AND Y='%1'", {"v"});
  EXPECT_EQ(f.sql, "D>=? AND X=? AND Y=?");
  EXPECT_EQ(f.values, QVariantList({"2026-03-22", "a\"b", "v"}));
}

TEST(ListQueryTest, ExchangeRateInComputedColumns) {
  TObjRec d = Def("M");
  d.Fields = {"@CALC,IMP/$CAMBIO,10,Lire", "@PROG,IMP,10,Prog", "M,A,5,A", "@PROG,IMP2,10,Prog2"};
  ListCompanyValues c = Company();
  ListQuery q;
  q.Build(d, {}, c);
  // With Euro as the base currency, /$CAMBIO turns into a multiplication by 1936.27. With Lire as
  // the base and that same rate, the division stays.
  EXPECT_EQ(q.LineTexts().value(0), "SELECT IMP*1936.27,IMP,M.A,IMP2");
  // Columns count from 1, so the two @PROG lines are numbers 2 and 4.
  EXPECT_EQ(q.RunningTotalFields, QList<int>({2, 4}));
  c.baseCurrency = "Lire";
  c.exchangeRate = 1936.27;
  q.Build(d, {}, c);
  EXPECT_EQ(q.LineTexts().value(0), "SELECT IMP/1936.27,IMP,M.A,IMP2");
  EXPECT_FALSE(q.SortByField(1, {}));  // running totals refuse sorting
}

TEST(ListQueryTest, FiltersReplaceTheirSlotLines) {
  TObjRec d = Def("CLIENTI");
  d.TabCaptions = {"Attivi", "Italia"};
  d.TabConditions = {"DISABLE IS NULL", "NAZ=\"IT\""};
  d.TabTags = {"", "NAZ"};
  d.TabCount = 2;
  d.CheckConditions = {"A=1", "B=2"};
  d.CheckTags = {"TA", "TB"};
  d.CheckCount = 2;
  d.ChoiceConditions = {"C=%OGGI"};
  d.ChoiceTags = {"TC"};
  d.ChoiceCount = 1;
  d.WhereStorico = "DATREG";
  d.OrderBy = "DES";
  ListQueryInputs in;
  in.startTab = 2;
  in.preselectCondition = "P=1";
  ListQuery q;
  q.Build(d, in, Company());
  // Start tabs count from 1, so 2 picks the second condition, NAZ="IT", with its literal bound.
  // The tab's tag becomes active with it and shows the columns carrying that tag.
  EXPECT_EQ(q.Line(q.TabLine).sql, "AND NAZ=?");
  EXPECT_TRUE(q.ColumnTagActive("NAZ"));
  EXPECT_FALSE(q.ColumnTagActive("TA"));
  EXPECT_EQ(q.Line(q.HistoryLine).sql, "AND (DATREG >= ?)");
  EXPECT_EQ(q.Line(q.PreselectLine).sql, " AND (P=1)");
  EXPECT_EQ(q.Line(q.OrderByLine).sql, "ORDER BY DES");

  // Ticked checks are joined with OR inside one pair of parentheses, so a row needs to meet just
  // one of them, while the other filter lines still apply.
  EXPECT_TRUE(q.SetCheckFilter({true, true}));
  EXPECT_EQ(q.Line(q.CheckLine).sql, "AND ( A=1 OR B=2 )");
  EXPECT_TRUE(q.ColumnTagActive("TB"));
  EXPECT_TRUE(q.SetCheckFilter({}));
  // The result tells whether the filter changed: clearing it a second time changes nothing and
  // gives false.
  EXPECT_FALSE(q.SetCheckFilter({}));
  EXPECT_FALSE(q.ColumnTagActive("TB"));

  q.SetChoiceFilter(1);
  EXPECT_EQ(q.Line(q.ChoiceLine).sql, "AND ( C=? )");
  // %OGGI is expanded to the company's date first and then bound in ISO form.
  EXPECT_EQ(q.Line(q.ChoiceLine).values, QVariantList({"2026-03-15"}));
  // Choices count from 1, and 0 empties the line again.
  q.SetChoiceFilter(0);
  EXPECT_EQ(q.Line(q.ChoiceLine).sql, "");

  EXPECT_TRUE(q.SetHistoryShown(true));
  EXPECT_EQ(q.Line(q.HistoryLine).sql, "");

  q.SortByField(2, {3});
  EXPECT_EQ(q.Line(q.OrderByLine).sql, "ORDER BY 2 ASC,3 ASC");
  // Asking for the same column again turns the direction, also for the columns that follow it; a
  // third time turns it back.
  q.SortByField(2, {3});
  EXPECT_EQ(q.Line(q.OrderByLine).sql, "ORDER BY 2 DESC,3 DESC");
  q.SortByField(2, {});
  EXPECT_EQ(q.OrderText, "2 ASC");

  d.WhereStorico = "DISABLE";
  q.Build(d, {}, Company());
  // DISABLE gets no lower bound as DATREG did. NULL has to be let in separately, because a
  // comparison with NULL is never true and <> alone would drop those rows.
  EXPECT_EQ(q.Line(q.HistoryLine).sql, "AND (DISABLE <>? OR DISABLE IS Null)");
  EXPECT_EQ(q.PreselectLine, 0);
  EXPECT_EQ(q.Line(q.TabLine).sql, "");
}

TEST(ListColumnsTest, ColumnsCodesAndTexts) {
  TObjRec d = Def("M");
  d.Fields = {"M,COD,8,Codice,L", "M,IMP,10,Importo,R,#,2,TOTALE", "M,NASC,0,Nascosta",
              "M,TIPO,6,Tipo,,@,1,1", "M,OK,3,Ok,,?", "M,SEL,2,,,&", "M,Q,5,Q,,!,3", "M,T,5,Tag,,,,,XX",
              "M,K,4,K,,>,1"};
  d.Plists = {"Zero,Uno,Due"};
  ListQuery q;
  q.Build(d, {}, Company());
  const QList<ListColumn> cols = SetupListColumns(d, q, "", "COD, DES");
  ASSERT_EQ(cols.size(), 9);
  EXPECT_TRUE(cols[0].sortColumn);
  EXPECT_EQ(cols[0].width, 13);
  // A width of 0 hides the column.
  EXPECT_FALSE(cols[2].shown);
  EXPECT_FALSE(cols[7].shown);  // tag not active
  EXPECT_EQ(cols[1].totalTag, 100);
  EXPECT_EQ(ListColumnText(cols[1], 1234567.5, d), "1.234.567,50");
  EXPECT_EQ(ListColumnText(cols[1], 0.0, d), "");
  // As a double, 1.005 lies a little below 1.005, and 2.675 likewise, so rounding the binary
  // values would give 1,00 and -2,67.
  EXPECT_EQ(ListColumnText(cols[1], 1.005, d), "1,01");  // as the amount is kept, not its binary digits
  EXPECT_EQ(ListColumnText(cols[1], -2.675, d), "-2,68");
  // This format writes three decimals without a point between thousands, unlike the # column
  // above.
  EXPECT_EQ(ListColumnText(cols[6], 1234.5, d), "1234,500");
  // A date shows as the operator types it, as stored or as read.
  EXPECT_EQ(ListColumnText(cols[0], QStringLiteral("2026-01-05"), d), "05/01/2026");
  EXPECT_EQ(ListColumnText(cols[0], QDate(2026, 1, 5), d), "05/01/2026");
  EXPECT_EQ(ListColumnText(cols[0], QStringLiteral("ROSSI SRL"), d), "ROSSI SRL");
  EXPECT_EQ(ListColumnText(cols[3], 1, d), "Uno");  // element value + offset, from 1
  // 5 + 1 asks for element 6 of a list of three, which gives an empty text.
  EXPECT_EQ(ListColumnText(cols[3], 5, d), "");
  EXPECT_EQ(ListColumnText(cols[8], 0, d), "Zero");  // value + offset + 1
  // Jet stores true as -1, so that is the value a ticked field brings.
  EXPECT_EQ(ListColumnText(cols[4], -1, d), "Si");
  EXPECT_EQ(ListColumnText(cols[4], 0, d), "No");
  EXPECT_EQ(ListColumnText(cols[5], -1, d), QString(QChar(0xBB)));
  // The third argument names a field whose column is hidden. The last one is the sort order, given
  // by name or by number: 2 DESC marks the second column.
  EXPECT_EQ(SetupListColumns(d, q, "M.COD", "2 DESC")[0].shown, false);
  EXPECT_TRUE(SetupListColumns(d, q, "", "2 DESC")[1].sortColumn);
}

// A damaged definition asking for absurd decimals or widths is held to what
// a column can show, instead of building a billion digits for every cell.
TEST(ListColumnsTest, AbsurdDecimalsAndWidthsAreBounded) {
  TObjRec d = Def("M");
  d.Fields = {"M,IMP,999999999,Importo,R,#,999999999", "M,Q,5,Q,,!,-7"};
  ListQuery q;
  q.Build(d, {}, Company());
  const QList<ListColumn> cols = SetupListColumns(d, q, "", "");
  ASSERT_EQ(cols.size(), 2);
  EXPECT_LE(cols[0].width, 255);
  EXPECT_LE(cols[0].decimals, 15);
  EXPECT_EQ(cols[1].decimals, 0);
  EXPECT_LE(ListColumnText(cols[0], 1.5, d).size(), 40);
  // Set on the column directly and so past the limits of SetupListColumns; ListColumnText has to
  // hold the decimals down by itself.
  ListColumn forged = cols[0];
  forged.decimals = 999999999;
  EXPECT_LE(ListColumnText(forged, 1.5, d).size(), 40);
}

TEST(ListColumnsTest, TreeParents) {
  // The input is the level of each row, the result the index of its parent: the last earlier row
  // exactly one level higher, even across a new root. Rows 4 and 6, both at level 3, therefore
  // hang under row 2, the only one at level 2. A row without such a predecessor gets -1.
  EXPECT_EQ(ListTreeParents({0, 1, 2, 1, 3, 0, 3}), QList<int>({-1, 0, 1, 0, 2, -1, 2}));
  EXPECT_EQ(ListTreeParents({3}), QList<int>({-1}));
}

// The SQL runs on SQLite as written, with the operator's text bound.
TEST(ListQueryTest, RunsOnSqliteAndAQuoteFindsRows) {
  QTemporaryDir dir;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "listquerytest");
    db.setDatabaseName(dir.filePath("t.db"));
    ASSERT_TRUE(db.open());
    QSqlQuery s(db);
    ASSERT_TRUE(s.exec("CREATE TABLE CLIENTI (COD TEXT COLLATE NOCASE, DES TEXT COLLATE NOCASE, CONTO TEXT)"));
    ASSERT_TRUE(s.exec("CREATE TABLE SOTTOC (COD TEXT, DES TEXT)"));
    ASSERT_TRUE(s.exec("CREATE TABLE NAZ (COD TEXT, DES TEXT)"));
    s.exec("INSERT INTO CLIENTI VALUES ('1','L''ALBERO SRL','01'),('2','ROSSI SPA','02'),('3','L\"OCA','01')");
    s.exec("INSERT INTO SOTTOC VALUES ('01','Clienti Italia'),('02','Clienti estero')");
    TObjRec d = Def("CLIENTI");
    d.Fields << "SOTTOC,DES,20,Conto" << "NAZ,DES,5,Naz";
    // NAZ is empty, yet the left join keeps the customers. The literal IT stands in a join line
    // and is bound ahead of the typed text, so the values must be added in the order Values gives.
    d.Links = {"SOTTOC,SOTTOC.COD=CLIENTI.CONTO", "NAZ,NAZ.COD=\"IT\""};
    d.OrderBy = "CLIENTI.DES";
    for (const QString& typed : {QString("L'%"), QString("L\"%"), QString("%'; DROP TABLE CLIENTI; --")}) {
      ListQueryInputs in;
      in.startField = "DES";
      in.likeValue = typed;
      ListQuery q;
      q.Build(d, in, Company());
      QSqlQuery r(db);
      ASSERT_TRUE(r.prepare(q.Sql())) << r.lastError().text().toStdString();
      for (const QVariant& v : q.Values()) r.addBindValue(v);
      ASSERT_TRUE(r.exec()) << r.lastError().text().toStdString();
      int rows = 0;
      while (r.next()) ++rows;
      // Each text beginning with L matches one name, L'ALBERO SRL or L"OCA. The third is compared
      // as plain text and fits none.
      EXPECT_EQ(rows, typed.startsWith("L") ? 1 : 0) << typed.toStdString();
    }
    ASSERT_TRUE(s.exec("SELECT COUNT(*) FROM CLIENTI") && s.next());
    EXPECT_EQ(s.value(0).toInt(), 3);
    db.close();
  }
  // Comes after the inner block, because Qt wants the connection object and its queries destroyed
  // before the connection is removed.
  QSqlDatabase::removeDatabase("listquerytest");
}

}  // namespace
}  // namespace crv
