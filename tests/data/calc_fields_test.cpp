// Calculated and lookup fields, the same on a table, a query and an
// in-memory dataset.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/ado_table.h"
#include "data/db_errors.h"
#include "data/mem_dataset.h"

namespace crv {
namespace {

// Accounts to look descriptions up in; counts the searches that reach it.
class CountingAccounts : public TMemDataSet {
 public:
  // Fills itself through Append and Post, so the accounts are open and ready to be searched before
  // a lines dataset declares a lookup on them. None of this goes through Lookup, so searches is
  // still 0 when a test starts.
  CountingAccounts() {
    SetFieldsDefinitionItems({"KEYCONTO;1;10;0", "DES;1;30;0"});
    Open();
    for (auto [key, des] : std::vector<std::pair<const char*, const char*>>{
             {"CASSA", "Cassa contanti"}, {"BANCA", "Banca c/c"}, {"IVA", "Erario c/IVA"}}) {
      Append();
      FieldByName("KEYCONTO")->SetAsString(key);
      FieldByName("DES")->SetAsString(des);
      Post();
    }
  }
  // Counts the call, then lets the base class answer, so a test can tell a description fetched
  // here from one kept in the lookup cache. A Locate on the accounts is not counted.
  QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields) override {
    ++searches;
    return TMemDataSet::Lookup(keyFields, keyValues, resultFields);
  }
  int searches = 0;
};

struct Line {
  int nr;
  const char* account;
  double debit, credit;
};
// CASSA comes twice, so four rows hold three distinct keys, and XXX matches no account, so its
// description stays empty. Debit less credit gives 100, -40, -25 and 5.
const Line kLines[] = {{1, "CASSA", 100, 0}, {2, "BANCA", 0, 40}, {3, "CASSA", 0, 25}, {4, "XXX", 5, 0}};

// The lines dataset of each kind, filled with kLines, not yet open.
struct LinesFixture {
  // Members are destroyed in reverse order: the dataset goes first, then the connection it was
  // given by pointer, then the directory holding the file. Keep this order when adding members.
  QTemporaryDir dir;
  TMAdoConnection db;
  std::unique_ptr<TDataSet> lines;

  // Takes "table" or "query"; any other kind builds the in-memory dataset. The SQL table is filled
  // in each case, because the in-memory rows are copied from it.
  explicit LinesFixture(const std::string& kind) {
    EXPECT_TRUE(db.Open(dir.filePath("lines.sqlite"), true));
    EXPECT_TRUE(db.Execute(
        "CREATE TABLE RIGHE (NR INTEGER PRIMARY KEY, KEYCONTO TEXT(10) COLLATE NOCASE, DARE DOUBLE, AVERE DOUBLE)"));
    for (const Line& l : kLines)
      EXPECT_TRUE(db.Execute("INSERT INTO RIGHE VALUES (?, ?, ?, ?)", {l.nr, l.account, l.debit, l.credit}));
    if (kind == "table") {
      auto table = std::make_unique<TMAdoTable>(&db);
      table->SetTableName("RIGHE");
      table->SetIndexName("PrimaryKey");
      lines = std::move(table);
    } else if (kind == "query") {
      auto query = std::make_unique<TMAdoQuery>(&db);
      query->SetSql("SELECT NR, KEYCONTO, DARE, AVERE FROM RIGHE ORDER BY NR");
      // A query is read-only unless given a lock type; without this, Edit would throw in the tests
      // that change rows.
      query->LockType = ltOptimistic;
      lines = std::move(query);
    } else {
      TMAdoQuery source(&db);
      source.SetSql("SELECT NR, KEYCONTO, DARE, AVERE FROM RIGHE ORDER BY NR");
      source.Open();
      auto mem = std::make_unique<TMemDataSet>();
      // The structure has to be taken from an open source, and the copy has to be open itself
      // before it can receive the rows.
      mem->CopyStructure(source);
      mem->Open();
      mem->LoadDataset(source);
      // Closed again because calculated fields cannot be added to an open dataset. The loaded rows
      // survive the Close and are there when the test reopens it.
      mem->Close();
      lines = std::move(mem);
    }
  }
};

// Call this before lines is opened. The description is found by matching KEYCONTO in both
// datasets, while the balance is worked out by the handler from the row it is handed, so the same
// declaration serves all three kinds.
void DeclareDescriptionAndBalance(TDataSet& lines, TDataSet& accounts) {
  lines.AddLookupField("DESCONTO", ftString, 30, "KEYCONTO", &accounts, "KEYCONTO", "DES");
  lines.AddCalculatedField("SALDO", ftFloat);
  lines.OnCalcFields = [](TDataSet& ds) {
    ds.FieldByName("SALDO")->SetAsFloat(ds.FieldByName("DARE")->AsFloat() - ds.FieldByName("AVERE")->AsFloat());
  };
}

// Joins both computed values into one text, so a single comparison checks them together. A
// description that was not found reads as empty: the XXX row gives "|5".
QString Shown(TDataSet& ds) {
  return ds.FieldByName("DESCONTO")->AsString() + "|" + QString::number(ds.FieldByName("SALDO")->AsFloat());
}

class EveryDataSet : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryDataSet, FieldsFollowTheRowsEditsAndPostsAndStayOutOfTheStorage) {
  LinesFixture f(GetParam());
  CountingAccounts accounts;
  TDataSet& lines = *f.lines;
  DeclareDescriptionAndBalance(lines, accounts);
  lines.Open();
  // Four stored fields plus the lookup and the calculated one.
  ASSERT_EQ(lines.FieldCount(), 6);
  EXPECT_EQ(lines.FieldByName("DESCONTO")->FieldKind(), fkLookup);
  EXPECT_EQ(lines.FieldByName("SALDO")->FieldKind(), fkCalculated);

  // Navigation and the rows a grid reads without moving.
  QStringList walked;
  for (lines.First(); !lines.Eof(); lines.Next()) walked << Shown(lines);
  EXPECT_EQ(walked, QStringList({"Cassa contanti|100", "Banca c/c|-40", "Cassa contanti|-25", "|5"}));
  TRecordBuffer row;
  // Record numbers start at 1, so 2 is the BANCA row. The walk has left the cursor at the end, so
  // the computed values must come from the record read and not from the current one. In the buffer
  // they sit at their field's Index, like stored values.
  ASSERT_TRUE(lines.ReadRecord(2, row));
  EXPECT_EQ(row[lines.FieldByName("DESCONTO")->Index()].toString(), "Banca c/c");
  EXPECT_DOUBLE_EQ(row[lines.FieldByName("SALDO")->Index()].toDouble(), -40);
  // The failed search for XXX is remembered as well, and reading record 2 again adds no search.
  EXPECT_EQ(accounts.searches, 3);  // CASSA, BANCA, XXX: each key once

  // Editing: the fields follow each change; only the data fields modify.
  lines.First();
  lines.Edit();
  EXPECT_FALSE(lines.Modified());
  lines.FieldByName("KEYCONTO")->SetAsString("IVA");
  lines.FieldByName("AVERE")->SetAsFloat(30);
  // The new key brings the other description and 100 - 30 gives 70, both before anything is
  // posted.
  EXPECT_EQ(Shown(lines), "Erario c/IVA|70");
  try {
    lines.FieldByName("SALDO")->SetAsFloat(1);
    ADD_FAILURE() << "a calculated field was written outside OnCalcFields";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'SALDO' cannot be modified");
  }
  lines.Post();
  EXPECT_EQ(Shown(lines), "Erario c/IVA|70");
  // The in-memory dataset has no row in the database to compare. Elsewhere AVERE is a DOUBLE
  // column, so SQLite turns 30 into the text "30.0".
  if (GetParam() != "memory")
    EXPECT_EQ(f.db.SelectValue("SELECT KEYCONTO || '/' || AVERE FROM RIGHE WHERE NR = 1").toString(), "IVA/30.0");

  // A new row shows its fields at once and is not modified by them.
  lines.Append();
  // With no key there is no description, and two empty amounts read as 0, so the balance is 0 and
  // not null.
  EXPECT_EQ(Shown(lines), "|0");
  EXPECT_FALSE(lines.Modified());
  lines.FieldByName("NR")->SetAsInteger(5);
  lines.FieldByName("KEYCONTO")->SetAsString("BANCA");
  lines.FieldByName("DARE")->SetAsFloat(7);
  lines.Post();
  EXPECT_EQ(Shown(lines), "Banca c/c|7");

  // Searches over computed values read the records.
  ASSERT_TRUE(lines.Locate("DESCONTO", "Erario c/IVA"));
  EXPECT_EQ(lines.FieldByName("NR")->AsInteger(), 1);
  // The value returned is itself computed: row 3 has 0 - 25.
  EXPECT_EQ(lines.Lookup("NR", 3, "SALDO").toDouble(), -25);
}

INSTANTIATE_TEST_SUITE_P(CalcFields, EveryDataSet, ::testing::Values("table", "query", "memory"));

TEST(CalcFields, WithoutAutoCalcFieldsTheyFollowOnlyFetchesAndPosts) {
  LinesFixture f("table");
  CountingAccounts accounts;
  TDataSet& lines = *f.lines;
  DeclareDescriptionAndBalance(lines, accounts);
  // With this off, setting DARE to 150 leaves the balance at the 100 worked out when the row was
  // fetched; the Post then brings it to 150 - 0.
  lines.AutoCalcFields = false;
  lines.Open();
  lines.Edit();
  lines.FieldByName("DARE")->SetAsFloat(150);
  EXPECT_EQ(Shown(lines), "Cassa contanti|100");
  lines.Post();
  EXPECT_EQ(Shown(lines), "Cassa contanti|150");
}

TEST(CalcFields, EachRecordStartsFromAnEmptyCalculatedArea) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"NR;3;0;0"});
  ds.AddCalculatedField("PARI", ftString, 2);
  int calls = 0;
  // Writes a value for even numbers and nothing for odd ones. If the area were not emptied between
  // records, row 3 would still show the "SI" of row 2.
  ds.OnCalcFields = [&](TDataSet& d) {
    ++calls;
    EXPECT_TRUE(d.FieldByName("PARI")->IsNull());  // nothing left from another record
    EXPECT_EQ(d.State(), dsCalcFields);
    if (d.FieldByName("NR")->AsInteger() % 2 == 0) d.FieldByName("PARI")->SetAsString("SI");
  };
  ds.Open();
  for (int n = 1; n <= 4; ++n) {
    ds.Append();
    ds.FieldByName("NR")->SetAsInteger(n);
    ds.Post();
  }
  QStringList shown;
  for (ds.First(); !ds.Eof(); ds.Next()) shown << ds.FieldByName("PARI")->AsString();
  EXPECT_EQ(shown, QStringList({"", "SI", "", "SI"}));
  // The handler runs again on fetches and edits, not once per record, so it must give the same
  // result however often it is called. The exact count is deliberately not checked.
  EXPECT_GT(calls, 4);
}

TEST(CalcFields, OnCalcFieldsMayWriteCalculatedFieldsOnly) {
  QStringList handled;
  // An exception leaving OnCalcFields does not reach the caller of Append or Post; it is passed to
  // this handler, which is why the calls below need no try block.
  InstallExceptionHandler([&](const std::exception& e) { handled << ExceptionText(e); });
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"NR;3;0;0"});
  ds.AddCalculatedField("DOPPIO", ftInteger);
  ds.OnCalcFields = [](TDataSet& d) {
    // Written before the refused assignment, so it stands although the handler then fails: 4 * 2
    // gives the 8 checked below.
    d.FieldByName("DOPPIO")->SetAsInteger(d.FieldByName("NR")->AsInteger() * 2);
    d.FieldByName("NR")->SetAsInteger(99);
  };
  ds.Open();
  ds.Append();
  ds.FieldByName("NR")->SetAsInteger(4);
  ds.Post();
  // Removed before the checks, since the handler refers to the local list and a failing ASSERT
  // would return from the test with it still installed.
  InstallExceptionHandler({});
  EXPECT_EQ(ds.FieldByName("NR")->AsInteger(), 4);
  EXPECT_EQ(ds.FieldByName("DOPPIO")->AsInteger(), 8);
  ASSERT_FALSE(handled.isEmpty());
  EXPECT_EQ(handled.first(), "Field 'NR' cannot be modified");
}

TEST(CalcFields, LookupsAreCachedUntilTheLookupDataSetChanges) {
  TMemDataSet lines;
  lines.SetFieldsDefinitionItems({"KEYCONTO;1;10;0"});
  // Held by pointer so that it can be destroyed while lines is still open, as the last step needs.
  auto accounts = std::make_unique<CountingAccounts>();
  lines.AddLookupField("DESCONTO", ftString, 30, "KEYCONTO", accounts.get(), "KEYCONTO", "DES");
  lines.Open();
  for (const char* key : {"CASSA", "BANCA", "CASSA", "BANCA"}) {
    lines.Append();
    lines.FieldByName("KEYCONTO")->SetAsString(key);
    lines.Post();
  }
  auto walk = [&] {
    QStringList out;
    for (lines.First(); !lines.Eof(); lines.Next()) out << lines.FieldByName("DESCONTO")->AsString();
    return out;
  };
  walk();
  const int first = accounts->searches;
  // Two distinct keys over four rows. Each appended row began with an empty key, and that adds no
  // search to the count.
  EXPECT_EQ(first, 2);
  walk();
  EXPECT_EQ(accounts->searches, first);  // every key answered from the cache

  ASSERT_TRUE(accounts->Locate("KEYCONTO", "BANCA"));
  accounts->Edit();
  accounts->FieldByName("DES")->SetAsString("Banca popolare");
  // Posting in the accounts is enough to make the cached descriptions stale: the next walk shows
  // the new text without lines being reopened.
  accounts->Post();
  EXPECT_EQ(walk(), QStringList({"Cassa contanti", "Banca popolare", "Cassa contanti", "Banca popolare"}));

  // A closed lookup dataset gives empty descriptions, neither an error nor the texts cached
  // before.
  accounts->Close();
  EXPECT_EQ(walk(), QStringList({"", "", "", ""}));
  accounts.reset();  // a lookup dataset that goes away leaves the field empty
  EXPECT_EQ(walk(), QStringList({"", "", "", ""}));
}

TEST(CalcFields, LookupOnSeveralKeyFields) {
  TMemDataSet rates, lines;
  rates.SetFieldsDefinitionItems({"ANNO;3;0;0", "COD;1;2;0", "ALIQ;6;0;0"});
  rates.Open();
  // Code 22 appears in two years with different rates, so a match on the code alone could return
  // the wrong one.
  for (auto [year, code, rate] : std::vector<std::tuple<int, const char*, double>>{
           {2025, "22", 22}, {2026, "22", 23}, {2026, "10", 10}}) {
    rates.Append();
    rates.FieldByName("ANNO")->SetAsInteger(year);
    rates.FieldByName("COD")->SetAsString(code);
    rates.FieldByName("ALIQ")->SetAsFloat(rate);
    rates.Post();
  }
  lines.SetFieldsDefinitionItems({"ANNO;3;0;0", "CODIVA;1;2;0"});
  // The key lists pair by position, so the names may differ: ANNO with ANNO, CODIVA with COD.
  lines.AddLookupField("ALIQUOTA", ftFloat, 0, "ANNO;CODIVA", &rates, "ANNO;COD", "ALIQ");
  lines.Open();
  lines.Append();
  lines.FieldByName("ANNO")->SetAsInteger(2026);
  lines.FieldByName("CODIVA")->SetAsString("22");
  // Read while the row is still being inserted: 2026 with "22" gives 23, and changing just the
  // year gives 22.
  EXPECT_DOUBLE_EQ(lines.FieldByName("ALIQUOTA")->AsFloat(), 23);
  lines.FieldByName("ANNO")->SetAsInteger(2025);
  EXPECT_DOUBLE_EQ(lines.FieldByName("ALIQUOTA")->AsFloat(), 22);
  lines.FieldByName("CODIVA")->Clear();
  // One empty part of the key is enough to leave the result null, even though the year is still
  // set.
  EXPECT_TRUE(lines.FieldByName("ALIQUOTA")->IsNull());
}

TEST(CalcFields, DeclarationsAreCheckedAtOpen) {
  struct Case {
    const char* name;
    std::function<void(TMemDataSet&, TMemDataSet&)> declare;
    const char* error;
  } cases[] = {
      {"name of a data field", [](TMemDataSet& d, TMemDataSet&) { d.AddCalculatedField("COD", ftString, 5); },
       "Duplicate field name 'COD'"},
      {"no lookup dataset",
       [](TMemDataSet& d, TMemDataSet&) { d.AddLookupField("X", ftString, 5, "COD", nullptr, "COD", "DES"); },
       "Lookup information for field 'X' is incomplete"},
      {"keys do not pair",
       [](TMemDataSet& d, TMemDataSet& t) { d.AddLookupField("X", ftString, 5, "COD", &t, "COD;DES", "DES"); },
       "Lookup information for field 'X' is incomplete"},
      {"unknown key field",
       [](TMemDataSet& d, TMemDataSet& t) { d.AddLookupField("X", ftString, 5, "NOPE", &t, "COD", "DES"); },
       "Field 'NOPE' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemDataSet ds, target;
    ds.SetFieldsDefinitionItems({"COD;1;5;0"});
    // Outside the try block on purpose: a wrong declaration is accepted here and must be reported
    // by Open.
    c.declare(ds, target);
    try {
      ds.Open();
      ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
    // A refused Open has to leave the dataset closed, not half open.
    EXPECT_FALSE(ds.Active());
  }
  TMemDataSet open;
  open.SetFieldsDefinitionItems({"COD;1;5;0"});
  open.Open();
  // On an open dataset the declaration itself is refused, without waiting for the next Open.
  EXPECT_THROW(open.AddCalculatedField("Y", ftInteger), EDatabaseError);
}

TEST(CalcFields, TheInMemoryCalculatedAreaCountsButIsNeitherStoredNorIndexed) {
  TMemDataSet ds;
  ds.SetFieldsDefinitionItems({"NOTE;1;60000;0"});
  ds.AddCalculatedField("COPIA", ftString, 6000);
  // The size is known before opening: a text field counts its width plus two, here 6000 + 2.
  EXPECT_EQ(ds.CalcFieldsSize(), 6002);
  EXPECT_THROW(ds.Open(), EDatabaseError);  // 60002 + 6002 + 16 bytes is over the limit

  TMemDataSet small;
  small.SetFieldsDefinitionItems({"COD;1;5;0"});
  small.AddCalculatedField("LUNGO", ftInteger);
  small.OnCalcFields = [](TDataSet& d) { d.FieldByName("LUNGO")->SetAsInteger(d.FieldByName("COD")->AsString().size()); };
  small.Open();
  for (const char* c : {"ccc", "a", "bb"}) {
    small.Append();
    small.FieldByName("COD")->SetAsString(c);
    small.Post();
  }
  try {
    // Ordering needs a stored field and is refused with code 3, whereas the Locate below can still
    // find a computed value: 2 is the length of "bb".
    small.SetOrderBy("LUNGO");
    ADD_FAILURE() << "ordered by a calculated field";
  } catch (const EMemDatasetError& e) {
    EXPECT_EQ(e.Code(), 3);
  }
  ASSERT_TRUE(small.Locate("LUNGO", 2));
  EXPECT_EQ(small.FieldByName("COD")->AsString(), "bb");
  // A copy takes the computed value into a data field of the same name.
  TMemDataSet copy;
  // Here LUNGO is an ordinary data field with no handler behind it, so the 3 found for "ccc" can
  // only have come from the copied records.
  copy.SetFieldsDefinitionItems({"COD;1;5;0", "LUNGO;3;0;0"});
  copy.Open();
  copy.LoadDataset(small);
  EXPECT_EQ(copy.Lookup("COD", "ccc", "LUNGO").toInt(), 3);
}

}  // namespace
}  // namespace crv
