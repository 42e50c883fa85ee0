#pragma once
#include <gtest/gtest.h>

#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/support/pcode_assembler.h"
#include "taxforms/support/quadro_workspace.h"

namespace crv::test {

// A quadro of amounts A, AN (the field after A), B, S and I, a text T, a
// date text D, a text box X and the label fields L and M, whose program the
// test writes in assembler lines.
inline QString ProgramQuadroText() {
  return QStringLiteral(
      "[QUADRO]\nname=QP\ntitle=PROGRAMMI\nfolder=DATI\ndocumentation=QP\nrecord_size=100\n"
      "record_mode=1\naddressing=1\nempty_length=100\n\n[SCREEN]\n1|~ PROGRAMMI ~|\n\n[FIELDS]\n"
      "1 A type=# col=1 row=2 width=12 dec=4 pos=1 store=1\n"
      "2 AN type=# col=14 row=2 width=12 dec=4 pos=9 store=1\n"
      "3 B type=# col=1 row=3 width=12 dec=4 pos=17 store=1\n"
      "4 S type=# col=1 row=4 width=12 dec=4 pos=25 store=1\n"
      "5 I type=# col=1 row=5 width=12 dec=4 pos=33 store=1\n"
      "6 T type=A col=1 row=6 width=20 pos=41 len=20 store=1\n"
      "7 D type=A col=1 row=7 width=8 pos=61 len=8 store=1\n"
      "8 X type=A col=1 row=8 width=1 pos=69 len=1 store=1\n"
      "9 L type=A col=1 row=9 width=1 pos=70 len=1 store=1\n"
      "10 M type=A col=1 row=9 width=1 pos=71 len=1 store=1\n"
      "11 W type=# col=1 row=10 width=12 dec=0 pos=72 store=1\n");
}

// The workspace with the program quadro written from assembler lines and
// opened; the run starts at the first instruction.
class ProgramQuadro : public QuadroWorkspace {
 protected:
  static constexpr int kFirst = kProgramBannerLength + 1;

  // Writes the quadro (text: its source, with extra fields) with the
  // program and opens it.
  void Load(const QString& program, const QString& text = ProgramQuadroText()) {
    QuadroSource source = ParsedSource(text);
    const Outcome assembled = AssembleInto(source, program);
    ASSERT_TRUE(assembled.Ok()) << assembled.Message().toStdString();
    const Outcome written = WriteQuadroFiles(source, Bin(), Dati());
    ASSERT_TRUE(written.Ok()) << written.Message().toStdString();
    Open(source.Name());
    ASSERT_TRUE(quadro_.HasCode());
  }

  // Runs from the first instruction; the outcome of the run.
  Outcome Run(bool* cancelled = nullptr) {
    int position = kFirst;
    bool cancel = false;
    const Outcome run = quadro_.Execute(position, cancel);
    if (cancelled) *cancelled = cancel;
    return run;
  }

  Outcome LoadAndRun(const QString& program, bool* cancelled = nullptr) {
    Load(program);
    return Run(cancelled);
  }

  double Num(const QString& name) { return quadro_.GetNumByName(name); }
  QString Text(const QString& name) { return quadro_.GetFieldText(quadro_.FindField(name)); }
};

}  // namespace crv::test
