#pragma once
#include <QFile>

#include <functional>

#include "common/text_routines.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/pcode_obj.h"
#include "taxforms/engine/pcode_table.h"
#include "taxforms/support/program_quadro.h"

namespace crv::test {

// The fields both quadri begin with, on the lines of their screens.
inline const char kSharedFields[] =
      "1 NOME type=A col=10 row=2 width=10 pos=1 len=10 store=1\n"
      "2 IMPORTO type=# col=10 row=3 width=12 dec=2 pos=11 store=1\n"
      "3 AB type=# col=1 row=4 width=8 dec=2 pos=19 store=1\n"
      "4 A1 type=# col=14 row=4 width=8 dec=2 pos=27 store=1\n"
      "5 TOTA type=# col=1 row=5 width=8 dec=2 pos=35 store=1\n"
      "6 A2 type=# col=14 row=5 width=8 dec=2 pos=43 store=1\n"
      "7 B1 type=# col=1 row=6 width=8 dec=2 pos=51 store=1\n";

// The second quadro: QB, multi-record, three records; the fields share
// their names with the main quadro's. Its NOME change routine sets B1 to 77.
// QC has its layout and no records.
inline QString SecondQuadroText(const QString& name = QStringLiteral("QB")) {
  QString text = QStringLiteral(
      "[QUADRO]\nname=%1\ntitle=SECONDO\nfolder=DATI\ndocumentation=%1\nrecord_size=60\nrecord_mode=1\n"
      "addressing=1\nempty_length=60\n\n[SCREEN]\n1|~ SECONDO ~|\n1| Nome|\n1| Importo|\n1| Blocco|\n1| Blocco|\n"
      "1| Altro|\n\n[FIELDS]\n") + QString::fromLatin1(kSharedFields);
  return text.arg(name);
}

inline QString SecondQuadroRecords() {
  return QStringLiteral(
      "\n[RECORD 1]\nNOME=UNO\nIMPORTO=10\nAB=1\nA1=2\nTOTA=3\nA2=4\nB1=5\n"
      "\n[RECORD 2]\nNOME=DUE\nIMPORTO=20\n\n[RECORD 3]\nNOME=TRE\nIMPORTO=30\n");
}

// The main quadro QM: the second quadro's fields in the same order, then a
// text T (and U), numbers N, R and S, the slot field SB (IMPORTO of the record
// slot 11, the table QB, holds) and the working-day fields of 4 and 1 January.
inline QString MainQuadroText() {
  return QStringLiteral(
      "[QUADRO]\nname=QM\ntitle=PRINCIPALE\nfolder=DATI\ndocumentation=QM\nrecord_size=140\nrecord_mode=0\n"
      "addressing=1\nempty_length=140\ntable1=QB\n\n[SCREEN]\n1|~ PRINCIPALE ~|\n1| Nome|\n1| Importo|\n"
      "1| Blocco|\n1| Blocco|\n1| Altro|\n\n[FIELDS]\n") + QString::fromLatin1(kSharedFields) + QStringLiteral(
      "8 T type=A col=1 row=7 width=20 pos=59 len=20 store=1\n"
      "9 N type=# col=1 row=8 width=12 dec=4 pos=79 store=1\n"
      "10 R type=# col=1 row=9 width=12 dec=4 pos=87 store=1\n"
      "11 S type=# col=1 row=10 width=12 dec=4 pos=95 store=1\n"
      "12 SB type=# col=1 row=11 width=12 dec=2 pos=11 store=11\n"
      "13 P.LAV.04 type=# col=1 row=12 width=4 dec=2 pos=103 store=1\n"
      "14 P.COD.04 type=A col=1 row=13 width=2 pos=111 len=2 store=1\n"
      "15 U type=A col=1 row=14 width=10 pos=113 len=10 store=1\n"
      "16 P.LAV.01 type=# col=1 row=15 width=4 dec=2 pos=123 store=1\n");
}

// The host of the tests: the scripted operator, whose record list picks
// nothing and whose shown quadri close at once, with those requests (and
// the quadro's progress window, ReachQuadri) recorded.
class RecordingHost : public ScriptedQuadroHost {
 public:
  QStringList calls;
  bool ShowRecordList(TPCodeQuadro&, RecordListRequest& r) override {
    calls << QStringLiteral("lista %1 %2 %3 %4").arg(r.tableName).arg(r.listNumber).arg(r.caption, r.startText);
    return false;
  }
  bool RunShown(TPCodeQuadro& quadro, int record) override {
    calls << QStringLiteral("mostra %1 %2").arg(quadro.CurrentQuadro()).arg(record);
    return false;
  }
};

// An operator who, asked a question in the middle of a run, lets another
// station save first (`meanwhile`) and answers yes.
class AnotherStationMeanwhile : public RecordingHost {
 public:
  std::function<void()> meanwhile;
  bool Ask(const QString& question, bool yesFirst) override {
    RecordingHost::Ask(question, yesFirst);
    if (meanwhile) meanwhile();
    return true;
  }
};

// The main quadro with a program, beside the second quadro (and QC); the
// host commands and the host object's commands are recorded as
// "<opcode>:<item>|<item>..." and "<object>.<command>:<parameters>".
class ReachQuadri : public ProgramQuadro {
 protected:
  void SetUp() override {
    ProgramQuadro::SetUp();
    WriteSecond(QString());
    QuadroSource third = ParsedSource(SecondQuadroText(QStringLiteral("QC")));
    ASSERT_TRUE(WriteQuadroFiles(third, Bin(), Dati()).Ok());
    quadro_.SetHost(&recording_);
    quadro_.Session().progress = RecordedProgress(recording_.calls);
    quadro_.onExternalCommand = [this](TPCodeQuadro&, TTypePcode op, TExternalParam& block) {
      int used = int(block.size());
      while (used > 0 && block[used - 1].isEmpty()) --used;
      QStringList items;
      for (int i = 0; i < used; ++i) items << block[i];
      commands_ << QString::number(op) + ':' + items.join('|');
      for (auto it = answers_.cbegin(); it != answers_.cend(); ++it) block[it.key()] = it.value();
    };
    object_.onExecCmd = [this](TPCodeQuadro&, const QString& name, const QString& cmd, const QString& params,
                               bool& error) {
      objectCalls_ << name + '.' + cmd + ':' + params;
      error = objectFails_;
    };
    quadro_.SetPCodeObj(&object_);
    for (const char* name : {"CHAIN.TOTREC", "PROVA", "SCELTA"}) saved_[name] = GetGlobalValue(name);
  }
  void TearDown() override {
    quadro_.CloseQuadro();
    quadro_.SetPCodeObj(nullptr);
    for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) SetGlobalValue(it.key(), it.value());
    ProgramQuadro::TearDown();
  }
  // Writes QB with its records and the program of its own.
  void WriteSecond(const QString& extra) {
    QuadroSource second = ParsedSource(SecondQuadroText() + extra + SecondQuadroRecords());
    ASSERT_TRUE(AssembleInto(second, "NOME: CALC B1, 77").Ok());
    ASSERT_TRUE(WriteQuadroFiles(second, Bin(), Dati()).Ok());
  }
  // Writes a quadro of the second quadro's layout and records whose program
  // runs load (assembler lines; empty: none) as its LOAD routine.
  void WriteSecondWithLoad(const QString& name, const QString& load) {
    QuadroSource source = ParsedSource(SecondQuadroText(name) + SecondQuadroRecords());
    const QString program = load.isEmpty() ? QStringLiteral("ENDPROGRAM")
                                           : QStringLiteral("ENDPROGRAM / @LOAD: ") + load + QStringLiteral(" / RETURN");
    ASSERT_TRUE(AssembleInto(source, program).Ok());
    ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
  }
  void LoadMain(const QString& program) { Load(program, MainQuadroText()); }
  // The operand of field n of the second quadro, as a program compiled for
  // it holds it.
  static QString SecondField(int n) {
    const QuadroSource second = ParsedSource(SecondQuadroText());
    return "RAW(" + QString::fromLatin1(TFieldAddress::Of(n, second.fields.at(n - 1)).Encode().toHex()) + ")";
  }
  // Record n of a data file of the second quadro's layout.
  QByteArray RecordOf(const QString& quadro, int n) {
    return FileBytes(Dati() + '/' + quadro + ".DAT").mid((n - 1) * 60, 60);
  }
  int RecordsOf(const QString& quadro) { return int(FileBytes(Dati() + '/' + quadro + ".DAT").size() / 60); }
  // The quadro of the workspace read as a table.
  std::unique_ptr<TPCodeTable> TableOf(const QString& quadro) {
    auto table = std::make_unique<TPCodeTable>(env_);
    table->SetAnnoFisc(conf_.AnnoFisc());
    table->SetModName(conf_.ModName());
    table->SetCodDitta(conf_.CodDitta());
    EXPECT_TRUE(table->OpenTable(quadro).Ok());
    return table;
  }

  RecordingHost recording_;
  TPCodeObj object_;
  QStringList commands_;
  QMap<int, QString> answers_;  // items the host writes back into the block
  QStringList objectCalls_;
  bool objectFails_ = false;
  QMap<QString, QString> saved_;
};

}  // namespace crv::test
