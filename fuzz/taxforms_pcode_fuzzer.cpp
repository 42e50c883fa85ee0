// A form program made of the input (the instructions after the banner) run
// by the interpreter on a small quadro of amounts, texts and a date, from
// its first instruction, within a lowered bound (0.02 s of work). Whatever the
// bytes, the run ends in a refusal naming a position or in a normal end.
#include "quadro_files_workspace.h"
#include "taxforms/engine/quadro_session.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/support/pcode_assembler.h"

namespace {

using namespace crv;

// The # fields sit 8 bytes apart (pos 1, 9, 17, 25), then T takes bytes 33 to 52, D 53 to 60, X
// 61, and W starts at 62, so a field that is moved or widened must keep clear of its neighbour.
// The programs name these fields by letter. The one record starts with A=1 and T=UNO, the rest
// unset.
const char kQuadro[] =
    "[QUADRO]\nname=QP\ntitle=PROGRAMMI\nfolder=DATI\ndocumentation=QP\nrecord_size=100\n"
    "record_mode=1\naddressing=1\nempty_length=100\n\n[SCREEN]\n1|~ PROGRAMMI ~|\n\n[FIELDS]\n"
    "1 A type=# col=1 row=2 width=12 dec=4 pos=1 store=1\n"
    "2 B type=# col=1 row=3 width=12 dec=4 pos=9 store=1\n"
    "3 S type=# col=1 row=4 width=12 dec=4 pos=17 store=1\n"
    "4 I type=# col=1 row=5 width=12 dec=4 pos=25 store=1\n"
    "5 T type=A col=1 row=6 width=20 pos=33 len=20 store=1\n"
    "6 D type=A col=1 row=7 width=8 pos=53 len=8 store=1\n"
    "7 X type=A col=1 row=8 width=1 pos=61 len=1 store=1\n"
    "8 W type=% col=1 row=9 width=5 pos=62 store=1\n"
    "\n[RECORD 1]\nA=1\nT=UNO\n";

// Programs in the test assembler's lines: every family of opcodes.
const char* const kPrograms[] = {
    "CALC A, N(2 + 3 * 4) / FOR I, 1, 3 / CALC S, N(S + I) / NEXT / IF N(A > 3) / CALC T, T(\"A\" & 1.5) / "
    "ELSE / GOSUB B / ENDIF / DO 1 / CALC B, N(B + 1) / LOOP / ENDPROGRAM / B: CALC B, 2 / RETURN",
    "TRUNC A, 12.349, 2 / ARR B, 2.345, 2 / MIN S, 5, 3, 7 / MAX I, 5, 9, 7 / AUTOINC A, 2, 5 / AUTODEC B, 2, 5",
    "CALC A, 1 / CALC B, 2 / BLOCKSOMMA S, A, B / BLOCKISEMPTY I, A, B / SGREP A, B, -4",
    "CALCGIORNI A, \"01012010\", \"31012010\" / CALCGIORNI B, \"15112009\", \"20022010\", \"ANNOCOMM\" / "
    "CALCGIORNILAV S, \"04012010\", \"10012010\", 1",
    "CALCCODE T, \"GIANCARLO\", 1 / LEFT T, \"ABCDEF\", 2 / RIGHT D, \"ABCDEF\", 2 / MID T, \"ABCDEF\", 2, 3 / "
    "SET2UFF \"12345670961\", X",
    "IDXCALC 3, 8 / IDXGET A, S / CALCRIGA A, 2, 7, 8 / CALC S, 12 / GETCOL A, S, 1",
    "BLOCKSCAN \"ADD\", A, 3, 2, 7, 10 / BLOCKSCAN \"INC\", A, 3, 2, 7, 5 / BLOCKSCAN \"DEL\", A, 3, 2, 8 / "
    "CALC W, SYS(4,0)",
    "CALC T, T(SYS(1,0) & SYS(2,0)) / CALC A, N(+1 * 2) / CALC B, N(REL(-1) + ROW(1)) / CALC D, \"31122010\"",
    "FOR I, 1, 3, 0 / CALC A, N(A + 1) / NEXT",
    "A: CALC B, N(B + 1) / RETURN / @LOAD: CALC A, 5 / GOTO A",
};

// Built once, on the first input, and shared by all later ones. Its constructor needs its order:
// the data file can be read only after the quadro is written.
struct Ready {
  fuzz::QuadroFilesWorkspace workspace;
  // Keeps no program of its own, as each seed is assembled into a copy.
  QuadroSource source;
  // The data file as first written, from which each input starts.
  QByteArray intactData;
  Ready() {
    fuzz::Require(bool(ParseQuadroSource(QString::fromUtf8(kQuadro), &source)), "the program quadro reads");
    fuzz::Require(bool(WriteQuadroFiles(source, workspace.bin, workspace.dati)), "the program quadro is written");
    intactData = fuzz::FileBytes(DataPath());
    fuzz::Require(!intactData.isEmpty(), "the program quadro has its record");
    const QString seeds = fuzz::SeedFolder();
    // The programs are assembled even without a seed folder, so one that the assembler refuses
    // shows at start, named by its own text.
    for (int i = 0; i < int(std::size(kPrograms)); ++i) {
      QuadroSource assembled = source;
      fuzz::Require(bool(test::AssembleInto(assembled, QString::fromUtf8(kPrograms[i]))), kPrograms[i]);
      // Only the instructions are saved, in the same form as an input, since BuildProgramFile is
      // applied to them later.
      if (!seeds.isEmpty()) fuzz::WriteBytes(seeds + QStringLiteral("/program-%1").arg(i), assembled.instructions);
    }
  }
  QString ProgramPath() const { return workspace.bin + QStringLiteral("/QP.PRG"); }
  QString DataPath() const { return workspace.dati + QStringLiteral("/QP.DAT"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Ready ready;
  // The replaced files are declared before the quadro and so outlive it: they are put back only
  // once it is closed and destroyed.
  fuzz::QuadroFilesWorkspace::Replaced program(
      ready.ProgramPath(), BuildProgramFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
  // A program can change the record, and without this the next input would depend on the one
  // before.
  fuzz::QuadroFilesWorkspace::Replaced record(ready.DataPath(), ready.intactData);
  // A copy for this input alone. It and the host are handed over by pointer, so both must be
  // declared before the quadro.
  TConfPCode conf = ready.workspace.conf;
  QuadroHost host;
  TPCodeQuadro quadro(ready.workspace.env);  // a session of its own: each input starts from none
  quadro.Session().limits.seconds = 0.02;
  quadro.SetConfPCode(&conf);
  quadro.SetHost(&host);
  quadro.SetCurrentQuadro(QStringLiteral("QP"));
  if (!quadro.OpenModelFiles(0)) return 0;
  // Positions count from 1, so the first instruction is one past the banner's length.
  int position = kProgramBannerLength + 1;
  bool cancel = false;
  quadro.Execute(position, cancel);
  quadro.CloseQuadro();
  return 0;
}
