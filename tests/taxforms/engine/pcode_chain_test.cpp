#include <QFile>
#include <gtest/gtest.h>

#include <functional>

#include "taxforms/support/reach_quadri.h"

namespace crv {
namespace {

using ChainedQuadro = test::ReachQuadri;

TEST_F(ChainedQuadro, TheRecordCountIsKeptWhileTheChainIsOpen) {
  LoadMain("CHAINOPEN \"qb\" / CALC S, SYS(4,0) / READVAR N, \"CHAIN.TOTREC\" / CHAINCLOSE / "
           "READVAR R, \"CHAIN.TOTREC\" / CHAINOPEN \"QX\" / CALC AB, SYS(4,0)");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("S"), -1);
  EXPECT_EQ(Num("N"), 3);
  EXPECT_EQ(Num("R"), 0);
  EXPECT_EQ(Num("AB"), 0);  // no quadro QX: the chain is not open
}

TEST_F(ChainedQuadro, MinusOneAppendsARecord) {
  LoadMain("CHAINOPEN \"QB\" / CHAINGET -1 / CALC S, SYS(4,0) / CHAINPUTFIELD \"NOME\", \"QUATTRO\" / "
           "CHAINPUTFIELD \"IMPORTO\", 40 / CHAINSAVE / CHAINCLOSE");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("S"), -1);
  ASSERT_EQ(RecordsOf("QB"), 4);
  EXPECT_EQ(RecordOf("QB", 4).mid(1, 10), QByteArray("QUATTRO   "));
  EXPECT_EQ(RecordOf("QB", 3).mid(1, 3), QByteArray("TRE"));
}

TEST_F(ChainedQuadro, RecordsAreReadDeletedAndTakenFromAnotherCompany) {
  LoadMain("CHAINOPEN \"QB\" / CHAINGET 2 / CALC S, SYS(4,0) / CHAINGETFIELD T, \"NOME\" / "
           "CHAINGETFIELD N, \"IMPORTO\" / CHAINGETFIELD R, \"NESSUNO\" / CHAINGET 3, \"DELETE\" / "
           "CALC AB, SYS(4,0) / CHAINGET 0, \"DELETE\" / CALC A1, SYS(4,0) / CHAINGET 1, \"0002\" / "
           "CALC TOTA, SYS(4,0)");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("S"), -1);
  EXPECT_EQ(Text("T"), "DUE");
  EXPECT_EQ(Num("N"), 20);
  EXPECT_EQ(Num("R"), 0);
  EXPECT_EQ(Num("AB"), -1);
  EXPECT_EQ(RecordOf("QB", 3).at(0), '#');
  EXPECT_EQ(Num("A1"), 0);     // no record 0 to delete
  EXPECT_EQ(Num("TOTA"), 0);   // company 0002 has no data
  EXPECT_EQ(quadro_.ExternalQuadro()->CurrentCodDitta(), "0002");
}

TEST_F(ChainedQuadro, BlocksGoByNameAndRoutinesRunThere) {
  LoadMain("CALC AB, 9 / CALC A1, 8 / CALC TOTA, 6 / CHAINOPEN \"QB\" / CHAINGET 2 / CHAINPUTBLOCK AB, A1 / "
           "CHAINPUTBLOCK TOTA / CHAINEXECPRG \"NOME\" / CHAINGETFIELD N, \"A1\" / CHAINGETFIELD R, \"TOTA\" / "
           "CHAINGETFIELD S, \"B1\" / CHAINERASE");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 8);
  EXPECT_EQ(Num("R"), 6);
  EXPECT_EQ(Num("S"), 77);
  EXPECT_FALSE(QFile::exists(Dati() + "/QB.DAT"));
}

// The range of CHAINGETBLOCK: fields AB, A1, TOTA, A2, B1 of record 1 hold
// 1 to 5 in the chained quadro.
TEST_F(ChainedQuadro, GetBlockTakesTheRangeOfAPrefix) {
  const struct {
    const char* model;
    const char* program;
    const char* expected;  // AB A1 TOTA A2 B1 afterwards
  } cases[] = {
      {"F24", "CHAINGETBLOCK A1, A2", "0 2 3 4 0"},
      {"F24", "CHAINGETBLOCK TOTA", "0 0 3 0 0"},
      {"F24", "CHAINGETBLOCK \"A\"", "1 2 3 4 0"},
      {"F24", "CHAINGETBLOCK \"TOT\"", "0 0 3 0 0"},
      {"F24", "CHAINGETBLOCK \"B\"", "0 0 0 0 5"},
      {"F24", "DISABLE A1 / CHAINGETBLOCK \"A\"", "1 0 3 4 0"},
      {"SET", "CHAINGETBLOCK \"A\"", "0 2 3 4 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.program);
    conf_.SetModName(QString::fromLatin1(c.model));
    ASSERT_TRUE(conf_.EnsureFolders());
    WriteSecond(QString());
    LoadMain(QStringLiteral("CHAINOPEN \"QB\" / CHAINGET 1 / ") + QString::fromLatin1(c.program));
    ASSERT_TRUE(Run().Ok());
    QStringList got;
    for (const char* name : {"AB", "A1", "TOTA", "A2", "B1"}) got << QString::number(Num(name));
    EXPECT_EQ(got.join(' '), QString::fromLatin1(c.expected));
    quadro_.CloseQuadro();
  }
}

TEST_F(ChainedQuadro, FlagsOfTheChainedQuadro) {
  LoadMain("CHAINDISABLEDEFAULT");
  ASSERT_TRUE(Run().Ok());
  ASSERT_NE(quadro_.ExternalQuadro(), nullptr);
  EXPECT_TRUE(quadro_.ExternalQuadro()->Quadro().NoDefaults());
  quadro_.CloseQuadro();
  LoadMain("CHAINDISABLEDEFAULT / CHAINSHOW \"QB\" / CALC S, SYS(4,0)");
  ASSERT_TRUE(Run().Ok());
  EXPECT_FALSE(quadro_.ExternalQuadro()->Quadro().NoDefaults());
  EXPECT_FALSE(quadro_.ExternalQuadro()->Quadro().HiddenRun());
  EXPECT_EQ(recording_.calls, QStringList{"mostra QB 0"});  // closed at once
  EXPECT_TRUE(quadro_.ShowingChain());
  EXPECT_EQ(Num("S"), 0);
}

// Quadri whose LOAD routines open quadri inside them without end: the
// opening that comes back to a quadro already open in the chain, or that
// would nest too deep, is refused: the runs under way stop with the reason,
// and the next run is a normal one.
TEST_F(ChainedQuadro, OpeningsWithoutEndAreRefused) {
  // A quadro of the second quadro's layout and records, whose header names
  // a data section and whose LOAD routine opens.
  auto write = [&](const QString& name, const QString& section, const QString& load) {
    QString text = test::SecondQuadroText(name);
    if (!section.isEmpty()) text.replace("empty_length=60\n", "empty_length=60\ntable1=" + section + "\n");
    QuadroSource source = test::ParsedSource(text + test::SecondQuadroRecords());
    ASSERT_TRUE(test::AssembleInto(source, "ENDPROGRAM / @LOAD: " + load + " / RETURN").Ok());
    ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
  };
  const QString tooDeep = QStringLiteral("Apertura del quadro Q8 rifiutata: troppi quadri aperti uno dentro l'altro "
                                         "(QM > Q1 > Q2 > Q3 > Q4 > Q5 > Q6 > Q7 > Q8)");
  const struct {
    const char* what;
    std::function<void()> quadri;
    const char* opens;  // the main quadro's first instruction
    QString refused;
  } cases[] = {
      {"a quadro chaining itself", [&] { write("QB", {}, "CHAINOPEN \"QB\""); }, "CHAINOPEN \"QB\"",
       QString::fromUtf8("Apertura del quadro QB rifiutata: è già aperto (QM > QB > QB)")},
      {"two quadri chaining each other",
       [&] {
         write("QB", {}, "CHAINOPEN \"QD\"");
         write("QD", {}, "CHAINOPEN \"QB\"");
       },
       "CHAINOPEN \"QB\"", QString::fromUtf8("Apertura del quadro QB rifiutata: è già aperto (QM > QB > QD > QB)")},
      {"a quadro binding its own data section", [&] { write("QB", {}, "EXTERNAL \"QB\""); }, "CHAINOPEN \"QB\"",
       QString::fromUtf8("Apertura del quadro QB rifiutata: è già aperto (QM > QB > QB)")},
      {"two quadri binding each other's data section",
       [&] {
         write("QB", "QD", "EXTERNAL \"QD\"");
         write("QD", "QB", "EXTERNAL \"QB\"");
       },
       "EXTERNAL \"QB\"", QString::fromUtf8("Apertura del quadro QB rifiutata: è già aperto (QM > QB > QD > QB)")},
      {"a chain of quadri too long",
       [&] {
         for (int k = 1; k <= 9; ++k)
           write(QStringLiteral("Q%1").arg(k), {}, QStringLiteral("CHAINOPEN \"Q%1\"").arg(k + 1));
       },
       "CHAINOPEN \"Q1\"", tooDeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.quadri();
    LoadMain(QString::fromUtf8(c.opens) + " / CALC N, 1");
    EXPECT_EQ(Run().Message(), c.refused);
    EXPECT_EQ(Num("N"), 0) << "every run under way stops";
    quadro_.CloseQuadro();

    // The next run opens, reads and closes as ever.
    WriteSecond(QString());
    recording_.errors.clear();
    LoadMain("CHAINOPEN \"QB\" / CHAINGET 2 / CHAINGETFIELD T, \"NOME\" / EXTERNAL \"QB\" / CALC N, SB");
    ASSERT_TRUE(Run().Ok());
    EXPECT_EQ(Text("T"), "DUE");
    EXPECT_EQ(Num("N"), 10);
    EXPECT_TRUE(recording_.errors.isEmpty()) << recording_.errors.join('|').toStdString();
    quadro_.CloseQuadro();
  }
}

// The same quadro of another year is another quadro: only the opening of
// this one is refused.
TEST_F(ChainedQuadro, OnlyTheSameQuadroOfTheSameYearIsRefused) {
  LoadMain("CHAINOPEN \"QM\", \"\", \"\", \"\", \"2010\" / CHAINOPEN \"QM\" / CALC R, 1");
  const Outcome run = Run();
  EXPECT_EQ(run.Message(), QString::fromUtf8("Apertura del quadro QM rifiutata: è già aperto (QM > QM)"));
  EXPECT_EQ(Num("R"), 0) << "the refused opening ends the routine";
  EXPECT_TRUE(recording_.errors.isEmpty()) << recording_.errors.join('|').toStdString();
}

// CHAINDISABLEDEFAULT holds for the next opening only: that one runs no
// LOAD routine, the one after does.
TEST_F(ChainedQuadro, WithoutDefaultsTheNextOpeningRunsNoLoad) {
  WriteSecondWithLoad("QB", "CALC B1, 99");
  LoadMain("CHAINDISABLEDEFAULT / CHAINOPEN \"QB\" / CHAINGETFIELD N, \"B1\" / CHAINOPEN \"QB\" / "
           "CHAINGETFIELD R, \"B1\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 5) << "record 1 as stored, without its LOAD";
  EXPECT_EQ(Num("R"), 99);
  EXPECT_FALSE(quadro_.ExternalQuadro()->Quadro().NoDefaults());
}

// A host that shows a quadro as a window does, with an operator who closes
// it at once: its opening runs its LOAD routine.
class ShowingHost : public test::RecordingHost {
 public:
  bool RunShown(TPCodeQuadro& quadro, int record) override {
    calls << QStringLiteral("mostra %1").arg(quadro.CurrentQuadro());
    quadro.OpenModel(record);
    return true;
  }
};

// Quadri shown one inside the other, each from its LOAD routine, until one
// would be the ninth: the refusal is told once, by the quadro whose routine
// asked for it; the runs waiting on the shown quadri go on.
TEST_F(ChainedQuadro, ARefusalDeepDownIsToldOnce) {
  for (int k = 1; k <= 9; ++k) {
    QString text = test::SecondQuadroText(QStringLiteral("Q%1").arg(k));
    text.replace("record_mode=1", "record_mode=0");  // opened at once, without the record list
    QuadroSource source = test::ParsedSource(text + test::SecondQuadroRecords());
    ASSERT_TRUE(test::AssembleInto(source, QStringLiteral("ENDPROGRAM / @LOAD: CHAINSHOW \"Q%1\" / RETURN").arg(k + 1))
                    .Ok());
    ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
  }
  ShowingHost showing;
  quadro_.SetHost(&showing);
  LoadMain("CHAINSHOW \"Q1\" / CALC N, 1");
  quadro_.RunEvent(kFirst);
  EXPECT_EQ(showing.errors, QStringList{"Apertura del quadro Q8 rifiutata: troppi quadri aperti uno dentro l'altro "
                                        "(QM > Q1 > Q2 > Q3 > Q4 > Q5 > Q6 > Q7 > Q8)"});
  EXPECT_EQ(showing.calls.size(), 7) << showing.calls.join('|').toStdString();
  EXPECT_EQ(Num("N"), 1);
  quadro_.SetHost(&recording_);
}

// The chain of a refusal names each quadro's model and year where they are
// not those of the quadro before it: one quadro across several years reads
// as such.
TEST_F(ChainedQuadro, TheChainOfARefusalNamesYearsThatDiffer) {
  // YR of year y, whose LOAD opens the quadro of next (name, year).
  auto writeYear = [&](int year, const QString& next, int nextYear) {
    QuadroSource source = test::ParsedSource(test::SecondQuadroText("YR") + test::SecondQuadroRecords());
    const QString load = QStringLiteral("ENDPROGRAM / @LOAD: CHAINOPEN \"%1\", \"\", \"\", \"\", \"%2\" / RETURN")
                             .arg(next)
                             .arg(nextYear);
    ASSERT_TRUE(test::AssembleInto(source, load).Ok());
    const QString y = QString::number(year);
    ASSERT_TRUE(WriteQuadroFiles(source, conf_.GetBinModPath("F24", y), conf_.GetDatiPath("F24", y)).Ok());
  };
  const struct {
    const char* what;
    std::function<void()> quadri;
    QString refused;
  } cases[] = {
      {"one quadro across nine years",
       [&] {
         for (int y = 2010; y >= 2002; --y) writeYear(y, "YR", y - 1);
       },
       "Apertura del quadro YR rifiutata: troppi quadri aperti uno dentro l'altro (QM F24 2011 > YR F24 2010 > "
       "YR F24 2009 > YR F24 2008 > YR F24 2007 > YR F24 2006 > YR F24 2005 > YR F24 2004 > YR F24 2003)"},
      {"a year coming back to the main quadro", [&] { writeYear(2010, "QM", 2011); },
       QString::fromUtf8("Apertura del quadro QM rifiutata: è già aperto (QM F24 2011 > YR F24 2010 > QM F24 2011)")},
      {"a year coming back to itself through the main year",
       [&] {
         writeYear(2010, "QB", 2011);
         WriteSecondWithLoad("QB", "CHAINOPEN \"YR\", \"\", \"\", \"\", \"2010\"");
       },
       QString::fromUtf8("Apertura del quadro YR rifiutata: è già aperto "
                         "(QM F24 2011 > YR F24 2010 > QB F24 2011 > YR F24 2010)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.quadri();
    LoadMain("CHAINOPEN \"YR\", \"\", \"\", \"\", \"2010\" / CALC N, 1");
    EXPECT_EQ(Run().Message(), c.refused);
    EXPECT_EQ(Num("N"), 0);
    quadro_.CloseQuadro();
  }
}

using SlotQuadro = test::ReachQuadri;

TEST_F(SlotQuadro, ASlotReadsAndWritesThroughItsSecondaryQuadro) {
  LoadMain("EXTERNAL \"QB\" / CALC N, SB / EXTERNAL \"BLOCK.READ\", \" qb \" / CALC B1, 50 / "
           "EXTERNAL \"block.write\", \"QB\", \"B1\" / EXTERNALEXECPRG \"QB\", \"NOME\" / CALC S, SYS(4,0)");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 10);
  EXPECT_EQ(Text("NOME"), "UNO");
  EXPECT_EQ(Num("IMPORTO"), 10);
  EXPECT_EQ(Num("A2"), 4);
  EXPECT_EQ(Num("S"), -1);
  ASSERT_NE(quadro_.Table(11).secondary, nullptr);
  TPCodeQuadro& secondary = quadro_.Table(11).secondary->Quadro();
  EXPECT_EQ(secondary.GetNumByName("A2"), 4);
  EXPECT_EQ(secondary.GetNumByName("B1"), 77);  // written 50, then its NOME routine
  quadro_.CloseQuadro();
  EXPECT_EQ(quadro_.Table(11).secondary, nullptr);
  EXPECT_TRUE(recording_.errors.isEmpty()) << recording_.errors.join('\n').toStdString();
}

TEST_F(SlotQuadro, ASlotKeepsItsFirstQuadroAndWrongNamesAreSaid) {
  LoadMain("EXTERNAL \"QB;QC\" / EXTERNAL \"QB\" / CALC N, SB / EXTERNAL \"NONE\" / "
           "EXTERNAL \"BLOCK.READ\", \"QX\" / EXTERNAL \"BLOCK.READ\", \"QB\", \"NONE\" / "
           "EXTERNAL \"BLOCK.WRITE\", \"QB\", \"AB\", \"NONE\" / EXTERNALEXECPRG \"QX\", \"NOME\"");
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 0);  // QC has no records
  EXPECT_EQ(quadro_.Table(11).secondary->Quadro().CurrentQuadro(), "QC");
  EXPECT_EQ(recording_.errors, (QStringList{"Il quadro QX non è di tipo external", "BLOCK.READ range field errato",
                                            "BLOCK.WRITE range field errato"}));
}

}  // namespace
}  // namespace crv
