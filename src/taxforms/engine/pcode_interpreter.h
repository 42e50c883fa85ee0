#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <vector>

#include "common/outcome.h"
#include "taxforms/engine/field_address.h"
#include "taxforms/engine/pcode_types.h"
#include "taxforms/engine/quadro_machine.h"

namespace crv {

class TPCodeQuadro;
struct TPCodeMachine;

// The value of an operand: a text and a number, one of them meant.
struct PCodeValue {
  QString text;
  double number = 0;
  bool numeric = true;
};

// One decoded operand: its kind and its bytes (kind byte first) inside the
// program, or, for a relative field operand, the field reference it became.
struct PCodeOperand {
  int kind = 0;
  const char* data = nullptr;
  int length = 0;
  std::array<char, TFieldAddress::kSize> field{};
};

// One run of a routine: the instruction being run, the loop and call levels
// the run opened, and the machine around it, as an opcode's handler sees
// them. A handler reads its operands, writes fields through Assign, and
// moves the program position only through Jump, SkipForward and End; a
// program it cannot run is refused through Refuse.
//
// The levels live and die with the run: a routine that ends (by a top-level
// Return, EndProgram or the end of the program) leaves nothing open for the
// next one, and a Return from a subroutine closes the levels the subroutine
// opened.
class TPCodeRun {
 public:
  static constexpr int kMaxOperands = 50;

  TPCodeRun(TPCodeQuadro& quadro, const QByteArray& code, int length);

  TPCodeQuadro& quadro;
  TPCodeMachine& machine;

  // ---- The instruction
  int opcode = 0;
  int n = 0;               // operand count
  int start = 0;           // the instruction's position
  int position = 0;        // the position after it: where the run goes on
  std::array<PCodeOperand, kMaxOperands + 1> ops;  // from 1

  // ---- Operands (k from 1; an operand that is not there reads empty)
  int Kind(int k) const { return k >= 1 && k <= n ? ops[k].kind : 0; }
  bool IsField(int k) const { return Kind(k) == 1; }
  // The 11 bytes of a field operand (empty when operand k is no field).
  QByteArray FieldBytes(int k) const;
  TFieldAddress Field(int k) const;
  // The field's number when operand k is a field reference, else 0.
  int FieldNumber(int k) const;
  // The operand's text (kinds 6, 15, 16: its bytes after the length).
  QString RawText(int k) const;
  PCodeValue Value(int k);
  double Number(int k);
  QString Text(int k);

  // ---- Fields
  // Field writing of programs: a field operand only; a reference that does
  // not fit its record or the field table is never written.
  void Assign(int k, const QString& text, double number);
  void Assign(int k, const PCodeValue& value);
  void AssignNumber(int k, double number);
  void AssignText(int k, const QString& text);
  // Writes the field address (a field of the quadro's own table when
  // field > 0) as Assign does.
  void AssignAt(const TFieldAddress& address, const PCodeValue& value);
  PCodeValue ValueAt(const TFieldAddress& address);
  // The field table's n-th field as a field reference (0: outside).
  TFieldAddress FieldOfNumber(int field) const;
  bool ValidField(const TFieldAddress& address) const;

  // ---- Control
  // Goes on at target (0: no jump). A target in the banner refuses the
  // program; at or past its end the run ends there.
  bool Jump(int target);
  enum class Block { If, Do, For };
  // Skips forward from the current position past the matching end of the
  // block; the run ends when the program ends first.
  void SkipForward(Block block);
  void End() { ended = true; }
  void Refuse(const QString& reason);
  void Stop(const Outcome& outcome);
  bool ended = false;
  bool failed = false;
  Outcome outcome = Outcome::Success();
  bool cancel = false;
  int recordAtStart = 0;

  // ---- Levels of this run
  std::vector<TForLevel> loops;
  std::vector<TCallLevel> calls;
  bool callsOverflowShown = false;  // "Stack overflow ..." once per run
  int doRegister = 0;  // 0 when empty: Do loops do not nest
  // The For levels the running routine (or subroutine) opened itself.
  int OwnLoops() const { return int(loops.size()) - (calls.empty() ? 0 : calls.back().forBase); }

  // ---- Values of expressions and system values
  PCodeValue SystemValue(int code, int argument);
  PCodeValue ExpressionValue(const char* data, int length);
  PCodeValue OperandValue(int kind, const char* data, int length);

  // Decodes the instruction at position into this run; false (and the
  // program refused) when it does not fit the program.
  bool Decode();
  // The next instruction's opcode and length without running it; false when
  // it does not fit. Used by the forward skips.
  bool Peek(int at, int* opcode, int* next);

  const QByteArray& code;
  int length;
};

// A handler runs one opcode on the decoded instruction.
using PCodeHandler = void (*)(TPCodeRun& run);

// What stands behind an opcode in the dispatch table: nothing (above 195),
// an opcode that does nothing yet, the engine's handler, or the government
// links, which the session's links run (nothing without them).
enum class PCodeEntry { Missing, Pending, Built, Links };

// The dispatch table, filled once by the opcode groups below and constant
// from then on.
class PCodeDispatch {
 public:
  PCodeDispatch();
  void Set(int opcode, PCodeHandler handler, PCodeEntry entry = PCodeEntry::Built);
  PCodeHandler Handler(int opcode) const;
  PCodeEntry Entry(int opcode) const;

 private:
  std::array<PCodeHandler, kTypePcodeCount> handlers_;
  std::array<PCodeEntry, kTypePcodeCount> entries_;
};

// The handler of an opcode, nullptr above 195.
PCodeHandler PCodeHandlerOf(int opcode);
PCodeEntry PCodeEntryOf(int opcode);

// The opcode groups' handlers, set into the dispatch table.
void RegisterFlowHandlers(PCodeDispatch& table);
void RegisterFieldHandlers(PCodeDispatch& table);
void RegisterTextHandlers(PCodeDispatch& table);
void RegisterScreenHandlers(PCodeDispatch& table);
void RegisterTableHandlers(PCodeDispatch& table);
void RegisterChainHandlers(PCodeDispatch& table);
void RegisterHostHandlers(PCodeDispatch& table);

// The three letters of a surname, or of a first name with its rule (the
// second consonant skipped), as the personal tax code takes them.
QString NameLetters(const QString& text, bool firstNameRule);

// An operand "with its decimals cut off": toward zero, held inside the int
// range (not a number gives 0).
int PCodeCut(double value);
// An operand "rounded": the nearest integer, halves to even, held inside
// the int range.
int PCodeRounded(double value);
// A value rounded to decimals by the quadro's euro mode (half up with the
// euro flags on, the company's rounding otherwise).
double EuroModeRound(const TPCodeQuadro& quadro, int decimals, double value);

// A ddmmyyyy date of a program; anything else ends the run as a conversion
// error.
QDate PCodeDate(const QString& text);

// Reading the Italian way: "." counts as ",", no thousands separators; not
// a number gives 0.
double ItalianNumber(const QString& text);

}  // namespace crv
