/*
 * Checks the reading of list definition files, made of bracketed sections with key=value lines.
 * The tests write files through the folders fixture, then load a section into a TObjRec, walk the
 * sections and the files they link to into a TObjLib, or look a section up by name. Year tabs
 * depend on the global company values, which the base fixture sets and restores. A walk also
 * leaves the last section it let in, and its kind, in the globals CurrentListSection and
 * CurrentListKind.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "data/lists/list_context.h"
#include "data/lists/list_files.h"
#include "data/lists/list_test_folders.h"

namespace crv {
namespace {

class ListFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values are global, so the whole set is kept and put back. Fiscal year 2026 fixes the
    // years that the tab tests expect.
    saved_ = CurrentListCompanyValues();
    CurrentListCompanyValues().fiscalYear = 2026;
  }
  void TearDown() override { CurrentListCompanyValues() = saved_; }
  test::ListFoldersFixture folders;
  ListCompanyValues saved_;
};

TEST_F(ListFilesTest, ReadsEveryKeyOfASection) {
  // Blanks around the equals sign and the quotes around the title are dropped, and a key in lower
  // case counts as well. FLD3 is absent, so FLD4 is not read.
  folders.WriteStandard("CLIENTI",
                        "[DEFAULT]\r\n"
                        "TITOLO = \"Elenco clienti\" \r\n"
                        "master=CLIENTI\r\n"
                        "MODEQUERY=DISTINCT\r\n"
                        "FLD1=CLIENTI,COD,8,Codice,L\r\n"
                        "FLD2=CLIENTI,DES,40,Ragione sociale\r\n"
                        "FLD4=CLIENTI,PIVA,11,Partita iva\r\n"
                        "LINK1=SOTTOC,SOTTOC.COD=CLIENTI.CONTO\r\n"
                        "ORDERBY=DES, COD\r\n"
                        "RETKEY=COD\r\n"
                        "RETDES=DES\r\n"
                        "WHERE.CHECK1=Attivi,DISABLE IS NULL,ATT\r\n"
                        "WHERE.PLIST1=Italia,NAZ=\"IT\"\r\n"
                        "PLIST1=Uno,Due\r\n");
  TObjRec rec;
  // Set beforehand to show that loading clears it: the section has no TYPE, and the kind ends as
  // lkNone.
  rec.Kind = lkView;
  ASSERT_TRUE(LoadListDefinition(&rec, "CLIENTI", "default"));
  EXPECT_EQ(rec.ListFile, "CLIENTI");
  EXPECT_EQ(rec.Title, "Elenco clienti");
  EXPECT_EQ(rec.Master, "CLIENTI");
  EXPECT_TRUE(rec.Distinct);
  EXPECT_EQ(rec.FieldCount, 2);  // a gap ends the series
  EXPECT_EQ(rec.LinkCount, 1);
  EXPECT_EQ(rec.OrderBy, "DES, COD");
  EXPECT_EQ(rec.RetKeyPTable, "COD");  // defaults to RETKEY
  EXPECT_EQ(rec.CheckCount, 1);
  // A WHERE.CHECK line holds caption, condition and tag, so ATT is the third element of the first
  // check.
  EXPECT_EQ(rec.CheckTags.value(0), "ATT");
  EXPECT_EQ(rec.ChoiceConditions.value(0), "NAZ=\"IT\"");
  EXPECT_EQ(rec.PlistCount, 1);
  EXPECT_EQ(rec.Kind, lkNone);
}

TEST_F(ListFilesTest, OperatorFileReplacesTheStandardOneWhole) {
  folders.WriteStandard("CODIVA", "[DEFAULT]\nTITOLO=Standard\n[DES]\nTITOLO=Per descrizione\n");
  folders.WriteOperator("CODIVA", "[DEFAULT]\nTITOLO=Mia\n");
  TObjRec rec;
  ASSERT_TRUE(LoadListDefinition(&rec, "CODIVA", "DEFAULT"));
  EXPECT_EQ(rec.Title, "Mia");
  // Loading succeeds because the file exists, even though the section does not. The record still
  // holds the title Mia from the load before, so the empty title also shows that old values are
  // cleared.
  ASSERT_TRUE(LoadListDefinition(&rec, "CODIVA", "DES"));
  EXPECT_EQ(rec.Title, "");  // the operator's file lacks the section
  // The section test reads the same file as the definition.
  EXPECT_FALSE(ListSectionExists("CODIVA", "DES"));
  EXPECT_TRUE(ListSectionExists("CODIVA", "DEFAULT"));
}

// The standard lists are stored in UTF-8, an operator's own from an older
// installation in Windows-1252: both show their accented captions.
TEST_F(ListFilesTest, AccentedCaptionsReadInEitherEncoding) {
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"UTF-8", "[SEZACQ]\r\nTITOLO=Sezionali\r\nFLD1=SEZIONALI,CODATT,8,Attivit\xC3\xA0\r\n"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF[SEZACQ]\r\nTITOLO=Sezionali\r\nFLD1=SEZIONALI,CODATT,8,Attivit\xC3\xA0\r\n"},
      {"Windows-1252", "[SEZACQ]\r\nTITOLO=Sezionali \x80\r\nFLD1=SEZIONALI,CODATT,8,Attivit\xE0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folders.WriteOperator("SEZIONALI", c.bytes);
    TObjRec rec;
    ASSERT_TRUE(LoadListDefinition(&rec, "SEZIONALI", "SEZACQ"));
    // Elements count from 0, so number 3 is the caption, after table, field and width.
    EXPECT_EQ(ListElement(rec.Fields.value(0), 3), QString::fromUtf8("Attivit\u00e0"));
    EXPECT_TRUE(rec.Title.startsWith("Sezionali"));
    EXPECT_TRUE(ListSectionExists("SEZIONALI", "SEZACQ"));
  }
  // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, and standing
  // alone it is not valid UTF-8. It therefore tells the three readings apart.
  folders.WriteOperator("SEZIONALI", "[SEZACQ]\r\nTITOLO=Sezionali \x80\r\n");
  TObjRec rec;
  ASSERT_TRUE(LoadListDefinition(&rec, "SEZIONALI", "SEZACQ"));
  EXPECT_EQ(rec.Title, QString::fromUtf8("Sezionali \u20ac")) << "Windows-1252, not Latin-1";
}

TEST_F(ListFilesTest, MissingFileOrNamesFail) {
  TObjRec rec;
  EXPECT_FALSE(LoadListDefinition(&rec, "NESSUNO", "DEFAULT"));
  EXPECT_FALSE(LoadListDefinition(&rec, "", "DEFAULT"));
  EXPECT_FALSE(LoadListDefinition(nullptr, "NESSUNO", "DEFAULT"));
  // For a missing file the lookups answer with an empty name and false.
  EXPECT_EQ(FindListSection("NESSUNO", "X"), "");
  EXPECT_FALSE(ListSectionExists("NESSUNO", "X"));
}

TEST_F(ListFilesTest, SeriesLimits) {
  QByteArray text = "[S]\n";
  for (int i = 1; i <= 101; ++i) text += "FLD" + QByteArray::number(i) + "=T,F" + QByteArray::number(i) + ",5\n";
  for (int i = 1; i <= 16; ++i) text += "WHERE.CHECK" + QByteArray::number(i) + "=C,X=1\n";
  text += "WHERE.TAB2=Due,X=2\n";
  folders.WriteStandard("BIG", text);
  TObjRec rec;
  ASSERT_TRUE(LoadListDefinition(&rec, "BIG", "S"));
  EXPECT_EQ(rec.FieldCount, 99);
  EXPECT_EQ(rec.CheckCount, 15);
  EXPECT_EQ(rec.TabCount, 0);  // WHERE.TAB1 empty: no tab is read
}

TEST_F(ListFilesTest, TabExpansion) {
  folders.WriteStandard("MOV",
                        "[ANNI]\n"
                        "WHERE.TAB1=Aperti,CHIUSO=0,OPEN\n"
                        "WHERE.TAB2=Chiusi,CHIUSO=-1\n"
                        "WHERE.TAB3=@AUTOANNOFISC,ANNO,%1,Y\n"
                        "[MESI]\n"
                        "TAB.DEFAULT=2\n"
                        "WHERE.TAB1=@AUTOMESI,DATREG,%1 AND 1=1,M\n"
                        "[PRIMO]\n"
                        "WHERE.TAB1=@AUTOANNOFISC,ANNO,%1\n");
  TObjRec rec;
  ASSERT_TRUE(LoadListDefinition(&rec, "MOV", "ANNI"));
  // Two written tabs and four years, from two before the fiscal year to one after it.
  EXPECT_EQ(rec.TabCount, 6);
  EXPECT_EQ(rec.TabCaptions, QStringList({"Aperti", "Chiusi", "2024", "2025", "2026", "2027"}));
  // %1 becomes the year in double quotes. Index 4 is the third year, after Aperti, Chiusi, 2024
  // and 2025.
  EXPECT_EQ(rec.TabConditions.value(4), "ANNO=\"2026\"");
  EXPECT_EQ(rec.TabTags.value(0), "OPEN");
  // The default tab is the fiscal year's and counts from 1: 2026 is the fifth tab here, but the
  // third in PRIMO, where no written tabs come before the years.
  EXPECT_EQ(rec.TabDefault, "5");

  ASSERT_TRUE(LoadListDefinition(&rec, "MOV", "PRIMO"));
  EXPECT_EQ(rec.TabDefault, "3");

  ASSERT_TRUE(LoadListDefinition(&rec, "MOV", "MESI"));
  ASSERT_EQ(rec.TabCount, 12);
  // The captions follow the locale of the machine, so the expected one is taken from QLocale as
  // well.
  EXPECT_EQ(rec.TabCaptions.value(0), QLocale().monthName(1, QLocale::ShortFormat));
  // %1 becomes the range from the first to the last day of the month, with the field name repeated
  // before the upper bound and the dates as month/day/year. What follows %1 in the line is kept.
  EXPECT_EQ(rec.TabConditions.value(1), "DATREG>=#02/01/2026# AND DATREG<=#02/28/2026# AND 1=1");
  EXPECT_EQ(rec.TabTags.value(11), "M");
  EXPECT_EQ(rec.TabDefault, "2");  // given: not replaced
}

// A file of folders: LINK sections walk other files beneath them.
class ListWalkTest : public ListFilesTest {
 protected:
  // Writes each entry as parent>title(kind), with a star when a record came along and a dash as
  // the parent at the top level.
  struct Recorder : ListWalkTarget {
    QStringList entries;
    void* AddEntry(void* parent, const QString& title, const QString& file, const QString& section,
                   TListObjectKind kind, TObjRec* rec) override {
      const QString p = parent ? *static_cast<QString*>(parent) : QStringLiteral("-");
      entries << p + ">" + title + "(" + QString::number(kind) + (rec ? "*" : "") + ")";
      // The returned pointer comes back as the parent of the entries beneath, so the string must
      // not move. Held through unique_ptr, it stays in place when the vector grows.
      names.push_back(std::make_unique<QString>(title));
      return names.back().get();
    }
    std::vector<std::unique_ptr<QString>> names;
  };
  void SetUp() override {
    ListFilesTest::SetUp();
    folders.WriteStandard("MENU",
                          "[ANAG]\nTITOLO=Anagrafiche\nLINK=ANAG\n"
                          "[LISTA]\nTYPE=query\n"
                          "[VISTA]\nTYPE=VIEW\nTITOLO=Una vista\n"
                          "[PERSO]\nLINK=MANCA\n"
                          "[OGG]\nTYPE=OBJLINK\n");
    folders.WriteStandard("ANAG", "[CLI]\nTYPE=VIEW\n[FOR]\n");
  }
};

TEST_F(ListWalkTest, TreeWithFolders) {
  Recorder r;
  TObjLib lib;
  WalkListFile("MENU", TListObjectKinds{lkQuery, lkView, lkLink}, &lib, &r);
  // A section without a title is listed under its own name. FOR has no TYPE and gets the same kind
  // as the query LISTA; PERSO is listed although its file MANCA was never written; OGG is left out
  // because its kind was not asked for.
  EXPECT_EQ(r.entries, QStringList({"->Anagrafiche(2*)", "Anagrafiche>CLI(1*)", "Anagrafiche>FOR(0*)",
                                    "->LISTA(0*)", "->Una vista(1*)", "->PERSO(2*)"}));
  EXPECT_EQ(lib.Count(), 6);
  // OGG comes later in the file, but a section that is filtered out does not change these globals.
  EXPECT_EQ(CurrentListSection, "PERSO");
  EXPECT_EQ(CurrentListKind, lkLink);
}

TEST_F(ListWalkTest, CountsIncludeLinkedFilesEvenWhenTheFolderIsFilteredOut) {
  // CLI in the linked ANAG and VISTA make 2. With lkAny, the five sections of MENU and the two of
  // ANAG make 7.
  EXPECT_EQ(CountListObjects("MENU", TListObjectKinds{lkView}), 2);
  EXPECT_EQ(CountListObjects("MENU", TListObjectKinds{lkAny}), 7);
  EXPECT_EQ(CountListObjects("MENU", TListObjectKinds{lkObjLink}), 1);
  EXPECT_EQ(CurrentListSection, "OGG");
  // The kinds are kept as a set of bits, lkAny in bit 7 and lkObjLink in bit 8, so the set does
  // not fit in one byte.
  EXPECT_EQ(TListObjectKinds{lkAny}.Bits(), 128);
  EXPECT_EQ(TListObjectKinds{lkObjLink}.Bits(), 256);
}

TEST_F(ListWalkTest, SelfLinkedFileStops) {
  folders.WriteStandard("LOOP", "[A]\nLINK=LOOP\n");
  EXPECT_EQ(CountListObjects("LOOP", TListObjectKinds{lkAny}), 1);
}

// Damaged files that name each other: each (file, section) is listed once
// and the cycle is reported with its file and section, instead of a walk
// that doubles at every level.
TEST_F(ListWalkTest, FilesThatNameEachOtherAreWalkedOnceAndReported) {
  struct Case {
    const char* name;
    QList<QPair<QString, QByteArray>> files;
    // Each pair of file and section counts once: the header written twice gives A and B, so 2, and
    // the ring of two files gives A, B, C and D, so 4.
    int objects;
    const char* problemNames;
  } cases[] = {
      {"header written twice", {{"FZ", "[A]\nLINK=FZ\n[A]\nLINK=FZ\n[B]\n"}}, 2, "FZ.LST, sezione [A]"},
      {"two files in a ring",
       {{"F1", "[A]\nLINK=F2\n[B]\nLINK=F2\n"}, {"F2", "[C]\nLINK=F1\n[D]\nLINK=F1\n"}},
       4,
       "F2.LST, sezione [C]"},
      {"three sections on themselves",
       {{"G", "[A]\nLINK=G\n[B]\nLINK=G\n[C]\nLINK=G\n"}}, 3, "G.LST, sezione [A]"},
  };
  for (const Case& c : cases) {
    for (const auto& [file, text] : c.files) folders.WriteStandard(file, text);
    TObjLib lib;
    // The target may be null: the walk then only fills the library. The text returned describes
    // the cycle and is empty when there is none.
    const QString problem = WalkListFile(c.files.first().first, TListObjectKinds{lkAny}, &lib, nullptr);
    EXPECT_EQ(lib.Count(), c.objects) << c.name;
    EXPECT_TRUE(problem.contains(c.problemNames)) << c.name << ": " << problem.toStdString();
  }
}

// Two sections may share a linked file: that is no cycle, and both show it.
TEST_F(ListWalkTest, SharedLinkedFileIsNoCycle) {
  folders.WriteStandard("TOP", "[X]\nLINK=LEAF\n");
  folders.WriteStandard("LEAF", "[L1]\n[L2]\n");
  TObjLib lib;
  EXPECT_TRUE(WalkListFile("TOP", TListObjectKinds{lkAny}, &lib, nullptr).isEmpty());
  EXPECT_EQ(lib.Count(), 3);
}

TEST_F(ListFilesTest, SectionLookups) {
  folders.WriteStandard("X", "[PRIMA]\n[ SECONDA]\n[terza]\n[QUARTA]   \n");
  EXPECT_EQ(FindListSection("X", "QUARTA"), "QUARTA");
  // The name has to match in case as well; without a match the first section of the file is
  // returned.
  EXPECT_EQ(FindListSection("X", "quarta"), "PRIMA");
  EXPECT_TRUE(ListSectionExists("X", "QUARTA"));  // trailing blanks ignored
  // The blank inside the brackets belongs to the name, unlike blanks after the closing bracket.
  EXPECT_FALSE(ListSectionExists("X", "SECONDA"));
  // Case counts here, whereas LoadListDefinition accepts default for DEFAULT.
  EXPECT_FALSE(ListSectionExists("X", "TERZA"));
  EXPECT_FALSE(ListSectionExists("", "PRIMA"));
}

TEST_F(ListFilesTest, EditedFileIsSeenAtTheNextCall) {
  folders.WriteStandard("E", "[S]\nTITOLO=Prima\n");
  TObjRec rec;
  LoadListDefinition(&rec, "E", "S");
  EXPECT_EQ(rec.Title, "Prima");
  // Rewritten under the same name, so a load answered from an earlier reading would still show
  // Prima.
  folders.WriteStandard("E", "[S]\nTITOLO=Dopo\n");
  LoadListDefinition(&rec, "E", "S");
  EXPECT_EQ(rec.Title, "Dopo");
}

}  // namespace
}  // namespace crv
