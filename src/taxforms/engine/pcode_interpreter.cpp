#include "taxforms/engine/pcode_interpreter.h"

#include <cmath>
#include <exception>

#include "common/dates.h"
#include "common/rounding.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/run_scope.h"
#include "taxforms/engine/program_file.h"

// The run loop of compiled form programs: instruction fetch and decoding,
// the dispatch table, the run's bound and the refusal of programs
// that do not hold together. The opcodes' effects are in the pcode_ops_*
// files.

namespace crv {

namespace {

// Opcodes whose effect belongs to other parts of the engine: their operands
// are decoded and the instruction does nothing yet.
void PendingOpcode(TPCodeRun&) {}

// The government links' opcodes go to the session's links.
void LinksOpcode(TPCodeRun& run) {
  // The links read and write the declaration's quadri through quadri of
  // this session: inside the run, as the run sees them. They may write
  // other files of the declaration themselves: the run lets go of them
  // before and reads them again after.
  if (QuadroLinks* links = run.quadro.Session().links.get()) {
    run.quadro.Session().run.files.ForgetReads();
    links->RunOpcode(run);
    run.quadro.Session().run.files.ForgetReads();
  }
}

constexpr int kLinkOpcodes[] = {PCodeCalcGerico,      PCodeCalcParametri, PCodePrintSettori, PCodeGericoAsInit,
                                PCodeGericoAsInclude, PCodeGericoAsClose, PCodeImportTel};

PCodeDispatch FilledTable() {
  PCodeDispatch table;
  RegisterFlowHandlers(table);
  RegisterFieldHandlers(table);
  RegisterTextHandlers(table);
  RegisterScreenHandlers(table);
  RegisterTableHandlers(table);
  RegisterChainHandlers(table);
  RegisterHostHandlers(table);
  for (int op : kLinkOpcodes) table.Set(op, &LinksOpcode, PCodeEntry::Links);
  return table;
}

const PCodeDispatch& DispatchTable() {
  static const PCodeDispatch table = FilledTable();
  return table;
}

// Bytes an operand of this kind takes, its kind byte included; 0 when its
// length byte lies past limit.
int OperandLengthAt(const char* p, const char* limit) {
  const int kind = uchar(p[0]);
  auto withLength = [&](int fixed) { return p + 1 < limit ? fixed + uchar(p[1]) : 0; };
  switch (kind) {
    case 1: return TFieldAddress::kSize;
    case 2: case 8: case 13: return 2;
    case 3: case 7: case 9: return 3;
    case 4: return 5;
    case 5: return 9;
    case 6: case 15: case 16: return withLength(2);
    case 10: case 11: case 12: return withLength(4);
    default: return 1;
  }
}

}  // namespace

PCodeDispatch::PCodeDispatch() {
  handlers_.fill(&PendingOpcode);
  entries_.fill(PCodeEntry::Pending);
}

void PCodeDispatch::Set(int opcode, PCodeHandler handler, PCodeEntry entry) {
  if (opcode < 0 || opcode >= kTypePcodeCount || !handler) return;
  handlers_[opcode] = handler;
  entries_[opcode] = entry;
}

PCodeHandler PCodeDispatch::Handler(int opcode) const {
  return opcode >= 0 && opcode < kTypePcodeCount ? handlers_[opcode] : nullptr;
}

PCodeEntry PCodeDispatch::Entry(int opcode) const {
  return opcode >= 0 && opcode < kTypePcodeCount ? entries_[opcode] : PCodeEntry::Missing;
}

PCodeHandler PCodeHandlerOf(int opcode) { return DispatchTable().Handler(opcode); }

PCodeEntry PCodeEntryOf(int opcode) { return DispatchTable().Entry(opcode); }

int PCodeCut(double value) {
  return std::isfinite(value) ? int(std::trunc(std::clamp(value, -2147483647.0, 2147483647.0))) : 0;
}

int PCodeRounded(double value) {
  return std::isfinite(value) ? int(std::nearbyint(std::clamp(value, -2147483647.0, 2147483647.0))) : 0;
}

double EuroModeRound(const TPCodeQuadro& quadro, int decimals, double value) {
  return quadro.EuroFlags() ? RoundHalfUp(decimals, value) : RoundAmount(decimals, value);
}

double ItalianNumber(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  if (t.count(QLatin1Char(',')) > 1) return 0;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

// ---- The run

TPCodeRun::TPCodeRun(TPCodeQuadro& q, const QByteArray& program, int programLength)
    : quadro(q), machine(q.Machine()), code(program), length(programLength) {}

void TPCodeRun::Refuse(const QString& reason) {
  Stop(Outcome::Failure(QStringLiteral("Programma del quadro ") + quadro.CurrentQuadro().trimmed() +
                        QStringLiteral(" non valido alla posizione ") + QString::number(start) +
                        QStringLiteral(": ") + reason));
}

void TPCodeRun::Stop(const Outcome& why) {
  if (failed) return;
  failed = true;
  ended = true;
  outcome = why;
}

bool TPCodeRun::Peek(int at, int* opcodeOut, int* next) {
  const char* base = code.constData();
  const char* limit = base + length + 1;  // the buffer holds positions 0 .. length
  if (at + 1 > length) {
    Refuse(QStringLiteral("istruzione oltre la fine del programma"));
    return false;
  }
  *opcodeOut = uchar(base[at]);
  const int count = uchar(base[at + 1]);
  if (count > kMaxOperands) {
    Refuse(QStringLiteral("più di 50 operandi"));
    return false;
  }
  const char* p = base + at + 2;
  for (int k = 1; k <= count; ++k) {
    const int size = p < limit ? OperandLengthAt(p, limit) : 0;
    if (size == 0 || p + size > limit) {
      Refuse(QStringLiteral("istruzione oltre la fine del programma"));
      return false;
    }
    p += size;
  }
  *next = int(p - base);
  return true;
}

bool TPCodeRun::Decode() {
  const char* base = code.constData();
  const char* limit = base + length + 1;
  start = position;
  if (position + 1 > length) {
    Refuse(QStringLiteral("istruzione oltre la fine del programma"));
    return false;
  }
  opcode = uchar(base[position]);
  n = uchar(base[position + 1]);
  if (n > kMaxOperands) {
    Refuse(QStringLiteral("più di 50 operandi"));
    return false;
  }
  const char* p = base + position + 2;
  for (int k = 1; k <= n; ++k) {
    const int size = p < limit ? OperandLengthAt(p, limit) : 0;
    if (size == 0 || p + size > limit) {
      Refuse(QStringLiteral("istruzione oltre la fine del programma"));
      return false;
    }
    PCodeOperand& o = ops[k];
    o.kind = uchar(p[0]);
    o.data = p;
    o.length = size;
    if (o.kind == 7) {
      // A field relative to the current one becomes a plain reference.
      const int c = uchar(p[1]), d = uchar(p[2]);
      if (c == 1 || c == 15 || c == 17) {
        const int current = quadro.CurrentFieldNumber();
        int field = 0;
        if (c == 1) field = current + d;
        else if (c == 15) field = current - d;
        else {
          int first = current;
          const int row = quadro.FieldRecord(current).Row();
          while (first > 1 && quadro.FieldRecord(first - 1).Row() == row) --first;
          field = first + d - 1;
        }
        const QByteArray bytes = FieldOfNumber(field).Encode();
        std::copy(bytes.begin(), bytes.end(), o.field.begin());
        o.kind = 1;
        o.data = o.field.data();
        o.length = TFieldAddress::kSize;
      }
    }
    p += size;
  }
  position = int(p - base);
  return true;
}

bool TPCodeRun::Jump(int target) {
  if (target == 0) return false;
  if (target <= kProgramBannerLength) {
    Refuse(QStringLiteral("salto alla posizione ") + QString::number(target) +
           QStringLiteral(" dentro l'intestazione"));
    return false;
  }
  position = target;
  return true;
}

void TPCodeRun::SkipForward(Block block) {
  int count = 1;
  int at = position;
  while (true) {
    if (at >= length) {
      position = at;
      End();
      return;
    }
    int op = 0, next = 0;
    if (!Peek(at, &op, &next)) return;
    if (op == PCodeEndProgram) {
      position = at;
      End();
      return;
    }
    switch (block) {
      case Block::If:
        if (op == PCodeIf || op == PCodeIfSelect || op == PCodeifSetVar) ++count;
        else if (op == PCodeEndIf) --count;
        else if (op == PCodeElse && count == 1) count = 0;
        break;
      case Block::Do:
        if (op == PCodeDo) ++count;
        else if (op == PCodeLoop) --count;
        break;
      case Block::For:
        if (op == PCodeFor) ++count;
        else if (op == PCodeNext) --count;
        break;
    }
    at = next;
    if (count == 0) {
      position = at;
      return;
    }
  }
}

// ---- Operands

QByteArray TPCodeRun::FieldBytes(int k) const {
  if (!IsField(k)) return {};
  return QByteArray::fromRawData(ops[k].data, TFieldAddress::kSize);
}

TFieldAddress TPCodeRun::Field(int k) const {
  if (!IsField(k)) return {};
  return TFieldAddress::Decode(QByteArray::fromRawData(ops[k].data, TFieldAddress::kSize));
}

int TPCodeRun::FieldNumber(int k) const { return IsField(k) ? Field(k).field : 0; }

QString TPCodeRun::RawText(int k) const {
  const int kind = Kind(k);
  if (kind != 6 && kind != 15 && kind != 16) return {};
  return QString::fromLatin1(ops[k].data + 2, ops[k].length - 2);
}

TFieldAddress TPCodeRun::FieldOfNumber(int field) const {
  if (field < 1 || field > quadro.FieldCount()) return {};
  return quadro.FieldAddress(field);
}

bool TPCodeRun::ValidField(const TFieldAddress& a) const { return a.field >= 1 && a.field <= quadro.FieldCount(); }

PCodeValue TPCodeRun::ValueAt(const TFieldAddress& a) {
  if (!ValidField(a)) return {QString(), 0, a.storageType != kStorageText};
  const FieldValue v = quadro.GetValueAt(a);
  if (v.numeric()) return {QString(), v.number, true};
  return {v.text, 0, false};
}

PCodeValue TPCodeRun::Value(int k) {
  if (k < 1 || k > n) return {QString(), 0, true};
  return OperandValue(ops[k].kind, ops[k].data, ops[k].length);
}

double TPCodeRun::Number(int k) {
  const PCodeValue v = Value(k);
  return v.numeric ? v.number : ItalianNumber(v.text);
}

QString TPCodeRun::Text(int k) {
  if (k < 1 || k > n) return {};  // not "0": an absent operand reads empty
  const PCodeValue v = Value(k);
  return v.numeric ? GeneralNumberText(v.number) : v.text;
}

namespace {

// The field write of programs from the operand's own bytes. A number's text
// is made only where it is kept (a text field) or looked up (a value list):
// writing it out is most of an amount's assignment.
void PutValue(TPCodeQuadro& quadro, const QByteArray& bytes, const TFieldAddress& a, const PCodeValue& value) {
  if (!value.numeric) {
    quadro.PutFieldText(bytes, value.text, ItalianNumber(value.text));
    return;
  }
  const bool textNeeded = a.storageType == kStorageText || !quadro.FieldRecord(a.field).ValueList().isEmpty();
  quadro.PutFieldText(bytes, textNeeded ? GeneralNumberText(value.number) : QString(), value.number);
}

}  // namespace

void TPCodeRun::AssignAt(const TFieldAddress& a, const PCodeValue& value) {
  if (ValidField(a)) PutValue(quadro, a.Encode(), a, value);
}

void TPCodeRun::Assign(int k, const PCodeValue& value) {
  if (!IsField(k)) return;
  const TFieldAddress a = Field(k);
  if (ValidField(a)) PutValue(quadro, FieldBytes(k), a, value);
}

void TPCodeRun::Assign(int k, const QString& text, double number) {
  if (!IsField(k)) return;
  const TFieldAddress a = Field(k);
  if (ValidField(a)) quadro.PutFieldText(FieldBytes(k), text, number);
}

void TPCodeRun::AssignNumber(int k, double number) { Assign(k, PCodeValue{QString(), number, true}); }
void TPCodeRun::AssignText(int k, const QString& text) { Assign(k, PCodeValue{text, 0, false}); }

// ---- The loop

Outcome TPCodeQuadro::Execute(int& position, bool& cancel) {
  if (code_.isEmpty()) return Outcome::Success();
  // The run holds its own reference to the program: a box of the run lets
  // the operator close the quadro, which must not free the code under it.
  const QByteArray code = code_;
  TPCodeRun run(*this, code, programLength_);
  run.position = position;
  run.recordAtStart = currentRecTable_;
  // The session is held for the run: a box of the run may end the quadro's
  // session with the quadro.
  const std::shared_ptr<QuadroSession> session = session_;
  const PCodeDispatch& table = DispatchTable();
  RunScope scope(*this, *session);
  if (session->run.depth == 1) machine_.queueOverflowShown = false;
  try {
    while (!run.ended) {
      if (run.position >= run.length) break;  // reads as EndProgram
      run.start = run.position;
      if (run.position <= kProgramBannerLength) {
        run.Refuse(QStringLiteral("posizione dentro l'intestazione"));
        break;
      }
      // The one place where a run meets its bound: whatever its
      // instructions do, the clock counts the machine's work on them.
      if (session->OverBound())
        session->StopRuns(Outcome::Failure(FailureKind::Stopped,
                                           QStringLiteral("Programma del quadro ") + currentQuadro_.trimmed() +
                                               QStringLiteral(" interrotto alla posizione ") +
                                               QString::number(run.start) + QStringLiteral(": troppe istruzioni eseguite")));
      if (session->Stopped()) {
        run.Stop(session->run.stopped);
        break;
      }
      if (!run.Decode()) break;
      if (run.opcode >= kTypePcodeCount) {
        run.Refuse(QStringLiteral("codice operativo ") + QString::number(run.opcode) + QStringLiteral(" sconosciuto"));
        break;
      }
      table.Handler(run.opcode)(run);
      // Closed (or given another program) while a box of the run was up.
      if (code_.constData() != code.constData()) break;
    }
  } catch (const ConversionError& e) {
    run.Stop(Outcome::Failure(QString::fromUtf8(e.what())));
  } catch (const std::exception& e) {
    run.Refuse(QString::fromUtf8(e.what()));
  }
  position = run.position;
  if (run.cancel) cancel = true;
  if (!run.outcome) return run.outcome;
  return scope.Complete();
}

}  // namespace crv
