#include <QProcess>
#include <gtest/gtest.h>

#include "taxforms/support/reach_quadri.h"
#include "support/stuck_bound.h"

namespace crv {
namespace {

using RunnerTool = test::ProgramQuadro;

// pcode_run run opens the quadro from the package folders as the engine
// does, runs the routine and prints what the engine tests see.
TEST_F(RunnerTool, PrintsTheOutcomeTheFieldsAndTheMessages) {
  Load("CALC B, 1 / ENDPROGRAM / @LOAD: CALC A, N(2 + 3 * 4) / FOR I, 2.5, 3 / CALC S, N(S + I) / NEXT / "
       "CALC T, T(\"A\" & 1.5) / NEXT / EVCHANGE A");
  quadro_.CloseQuadro();
  QProcess run;
  run.start(QStringLiteral(CRV_PCODE_RUN),
            {"run", "--root", DataRoot, "--year", "2011", "--model", "F24", "--quadro", "QP", "--company", "0001",
             "--event", "LOAD", "--fields"});
  ASSERT_TRUE(run.waitForFinished(test::kStuckMs));
  const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split('\n');
  EXPECT_EQ(run.exitCode(), 0) << lines.join('\n').toStdString();
  auto has = [&](const QString& line) {
    return lines.count(line) == 1 || lines.filter(QRegularExpression("^" + QRegularExpression::escape(line) + "  \\[")).size() == 1;
  };
  for (const char* expected : {"esito: terminato", "messaggio: next without for ..", "B=0", "S=5,5", "T=A1,5",
                               "evento: CHANGE A"})
    EXPECT_TRUE(has(QString::fromUtf8(expected))) << expected << "\n" << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.filter(QRegularExpression("^A=20  \\[01 01 00 01 00 .. 01 05 02 00 01\\]$")).size() == 1)
      << lines.join('\n').toStdString();

  run.start(QStringLiteral(CRV_PCODE_RUN), {"run", "--root", DataRoot, "--year", "2011", "--model", "F24",
                                            "--quadro", "QP", "--company", "0001", "--position", "20"});
  ASSERT_TRUE(run.waitForFinished(test::kStuckMs));
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(run.readAllStandardOutput())
                  .contains("esito: errore: Programma del quadro QP non valido alla posizione 20"));
}

using RunnerReach = test::ReachQuadri;

// A run that reaches beyond its quadro: with --save its exports are carried
// and read back; every call to the host and its object is printed.
TEST_F(RunnerReach, ShowsTheCarriedValuesAndTheHostCalls) {
  LoadMain("ENDPROGRAM / @LOAD: EXPREP \"QB\", " + SecondField(1) + ", \"PRIMO\" / EXPREP \"QB\", " +
           SecondField(2) + ", 11 / EXPREP \"QC\", " + SecondField(2) + ", 22 / EXPREP \"QB\", " +
           SecondField(1) + ", \"ULTIMO\" / PRINTINIT \"MOD\", 2.5 / OBJCMD \"ditta.salva\", \"X\", 2 / "
           "PROGRESSOPEN \"Calcolo\", 3 / CHAINSHOW \"QB\" / TABLESELECT N, \"QB\", 1, \"Scegli\"");
  quadro_.CloseQuadro();
  QProcess run;
  run.start(QStringLiteral(CRV_PCODE_RUN), {"run", "--root", DataRoot, "--year", "2011", "--model", "F24",
                                            "--quadro", "QM", "--company", "0001", "--event", "LOAD", "--save"});
  ASSERT_TRUE(run.waitForFinished(test::kStuckMs));
  const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split('\n');
  EXPECT_EQ(run.exitCode(), 0) << lines.join('\n').toStdString();
  for (const char* expected :
       {"esito: terminato", "comando esterno: PCodePrintInit [MOD | 2,5]", "comando oggetto: DITTA.SALVA [X | 2]",
        "avanzamento: apre \"Calcolo\" su 3", "quadro mostrato (chiuso subito): QB record 0",
        "lista (nessuna scelta): QB", "esporta: QB campo 1 = ULTIMO", "esporta: QC campo 2 = 22", "salvato",
        "riportato: QB.NOME=ULTIMO", "riportato: QB.IMPORTO=11", "riportato: QC.IMPORTO=22"})
    EXPECT_EQ(lines.count(QString::fromUtf8(expected)), 1) << expected << "\n" << lines.join('\n').toStdString();
}

// A LOAD that opens its own quadro again, directly or through another, ends
// with the refusal instead of a crash; the runner goes on to its report and
// to the save, and the next run of the quadro is a normal one.
TEST_F(RunnerReach, EndlessOpeningsEndTheRunCleanly) {
  const struct {
    const char* what;
    const char* second;  // QB's LOAD
    const char* third;   // QD's LOAD
    const char* refused;
  } cases[] = {
      {"a quadro chaining itself", "CHAINOPEN \"QB\"", "", "Apertura del quadro QB rifiutata: è già aperto (QB > QB)"},
      {"two quadri chaining each other", "CHAINOPEN \"QD\"", "CHAINOPEN \"QB\"",
       "Apertura del quadro QB rifiutata: è già aperto (QB > QD > QB)"},
      {"a quadro binding its own data section", "EXTERNAL \"QB\"", "",
       "Apertura del quadro QB rifiutata: è già aperto (QB > QB)"},
  };
  auto run = [&](QStringList* lines) {
    QProcess process;
    process.start(QStringLiteral(CRV_PCODE_RUN), {"run", "--root", DataRoot, "--year", "2011", "--model", "F24",
                                                  "--quadro", "QB", "--company", "0001", "--event", "LOAD", "--save"});
    EXPECT_TRUE(process.waitForFinished(test::kStuckMs));
    *lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << lines->join('\n').toStdString();
    return process.exitCode();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSecondWithLoad("QB", QString::fromUtf8(c.second) + " / CALC B1, 9");
    WriteSecondWithLoad("QD", QString::fromUtf8(c.third));
    QStringList lines;
    EXPECT_EQ(run(&lines), 1);
    const QString refused = QString::fromUtf8(c.refused);
    for (const QString& expected : {"esito: errore: " + refused, "messaggio: " + refused, QStringLiteral("B1=5"),
                                    QStringLiteral("salvato")})
      EXPECT_EQ(lines.count(expected), 1) << expected.toStdString() << "\n" << lines.join('\n').toStdString();

    WriteSecondWithLoad("QB", "CHAINOPEN \"QD\" / CALC B1, 9");
    WriteSecondWithLoad("QD", {});
    EXPECT_EQ(run(&lines), 0);
    for (const char* expected : {"esito: terminato", "B1=9"})
      EXPECT_EQ(lines.count(QString::fromUtf8(expected)), 1) << expected << "\n" << lines.join('\n').toStdString();
  }
}

// A quadro that asked for read-only is not saved by the runner, whatever the
// quadro it chained did with the switch meanwhile: its LOAD opens QB (whose
// LOAD enables it), enables it too and closes QB.
TEST_F(RunnerReach, AQuadroThatAskedForReadOnlyIsNotSaved) {
  WriteSecondWithLoad("QB", "EXECCMD \"READONLY.ENABLE\"");
  LoadMain("ENDPROGRAM / @LOAD: CHAINOPEN \"QB\" / EXECCMD \"READONLY.ENABLE\" / CHAINCLOSE / CALC N, 5");
  quadro_.CloseQuadro();
  const QString data = Dati() + "/QM.DAT";
  const bool existed = QFile::exists(data);
  const QByteArray before = test::FileBytes(data);
  QProcess run;
  run.start(QStringLiteral(CRV_PCODE_RUN), {"run", "--root", DataRoot, "--year", "2011", "--model", "F24",
                                            "--quadro", "QM", "--company", "0001", "--event", "LOAD", "--save"});
  ASSERT_TRUE(run.waitForFinished(test::kStuckMs));
  const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split('\n');
  EXPECT_EQ(run.exitCode(), 0) << lines.join('\n').toStdString();
  for (const char* expected : {"esito: terminato", "N=5", "non salvato"})
    EXPECT_EQ(lines.count(QString::fromUtf8(expected)), 1) << expected << "\n" << lines.join('\n').toStdString();
  EXPECT_EQ(lines.filter("Modifiche alla dichiarazione disattivate").size(), 1) << lines.join('\n').toStdString();
  EXPECT_EQ(QFile::exists(data), existed);
  EXPECT_EQ(test::FileBytes(data), before);
}

// A quadro naming its own data file as its linked table 1, whose LOAD adds
// 1 to AB of the record it is on through that slot: the runner's run, with
// and without the save after it, on record 1 and 2, keeps the addition in
// the file once, and the save is written over it.
TEST_F(RunnerReach, ALoadWritingItsOwnFileThroughItsSlotIsKept) {
  QString text = test::SecondQuadroText("QO");
  text.replace("record_mode=1\n", "record_mode=1\ntable1=QO\n");
  text += "8 C type=# col=1 row=7 width=8 dec=2 pos=19 store=11\n";
  QuadroSource source = test::ParsedSource(text + test::SecondQuadroRecords());
  ASSERT_TRUE(test::AssembleInto(source, "ENDPROGRAM / @LOAD: TABLEGET \"QO\", SYS(20,0) / CALC C, N(C + 1) / "
                                         "TABLEPUT \"QO\", SYS(20,0) / RETURN")
                  .Ok());
  for (const bool save : {false, true})
    for (const int record : {1, 2}) {
      SCOPED_TRACE((save ? "saved, record " : "record ") + std::to_string(record));
      ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
      double before = -1;
      {
        auto table = TableOf("QO");
        ASSERT_TRUE(table->ReadRecord(record));
        before = table->GetNum("AB");
      }
      QStringList arguments{"run",   "--root", DataRoot, "--year",   "2011", "--model", "F24", "--quadro", "QO",
                            "--company", "0001", "--record", QString::number(record), "--event", "LOAD"};
      if (save) arguments << "--save";
      QProcess run;
      run.start(QStringLiteral(CRV_PCODE_RUN), arguments);
      ASSERT_TRUE(run.waitForFinished(test::kStuckMs));
      const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split('\n');
      EXPECT_EQ(run.exitCode(), 0) << lines.join('\n').toStdString();
      EXPECT_EQ(lines.count("esito: terminato"), 1) << lines.join('\n').toStdString();
      if (save) EXPECT_EQ(lines.count("salvato"), 1) << lines.join('\n').toStdString();
      auto table = TableOf("QO");
      ASSERT_TRUE(table->ReadRecord(record));
      EXPECT_EQ(table->GetNum("AB"), before + 1);
    }
}

}  // namespace
}  // namespace crv
