/*
 * Lets a running form program work on other quadri: secondary ones bound to its open slots, and
 * one chained quadro. Operands arrive through the TPCodeRun; results go back through its
 * assignments or through machine.resultFlag. Both kinds of opening take the same path: KeysOf
 * settles the keys, MayOpenInside accepts or refuses the nesting, HandOver passes on the opener's
 * shared objects, and OpenQuadro follows. Values cross by field name, not by number, so the two
 * quadri may number their fields differently. The opcodes that read or fill the chained quadro do
 * nothing until an opening has succeeded.
 */
#include "common/text_routines.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadri_menu.h"

// Form-program opcodes on other quadri: the secondary quadri bound to data
// sections and the chained quadro a program opens, reads, fills, saves and
// shows.

namespace crv {
namespace {

// A numeric field travels as its number with an empty text, any other as its text with number 0;
// the third member says which half counts.
PCodeValue ValueOf(const FieldValue& v) {
  if (v.numeric()) return {QString(), v.number, true};
  return {v.text, 0, false};
}

// The field of that name in another quadro receives the value (nothing
// when it has none).
void PutByName(TPCodeQuadro& target, const QString& name, const PCodeValue& value) {
  const int field = target.FindField(name.trimmed());
  if (field == 0) return;
  // The target is given both forms, so the missing one is derived: the text from a number, or the
  // number from a text read the Italian way.
  const QString text = value.numeric ? GeneralNumberText(value.number) : value.text;
  target.PutFieldText(target.FieldAddress(field).Encode(), text,
                      value.numeric ? value.number : ItalianNumber(value.text));
}

// The same-named field of this quadro receives the value, through the
// checked field writing of programs.
void AssignByName(TPCodeRun& run, const QString& name, const PCodeValue& value) {
  const int field = run.quadro.FindField(name.trimmed());
  if (field != 0) run.AssignAt(run.FieldOfNumber(field), value);
}

// The open slot whose name is that one, whatever its case.
int SlotNamed(const TPCodeQuadro& quadro, const QString& name) {
  for (int s = 1; s <= kTableSlots; ++s) {
    const TPTable& t = quadro.Table(s);
    // Closed slots and empty names never match, so a blank operand cannot pick an unnamed slot.
    // The first match wins.
    if (t.open && !name.isEmpty() && t.name.compare(name, Qt::CaseInsensitive) == 0) return s;
  }
  return 0;
}

// The keys of a quadro opened by a program: those given, else the
// configuration's, else the quadro's own.
struct QuadroKeys {
  QString model, year, company, linked;
};

QuadroKeys KeysOf(const TPCodeQuadro& quadro, const QString& model, const QString& year) {
  const TConfPCode* conf = quadro.ConfPCode();
  QuadroKeys keys;
  keys.model = !model.isEmpty() ? model : conf ? conf->ModName() : quadro.ModName();
  keys.year = !year.isEmpty() ? year : conf ? conf->AnnoFisc() : quadro.AnnoFisc();
  // A program can choose only the model and the year; the company and its linked company follow
  // the opener.
  keys.company = conf ? conf->CodDitta() : quadro.CompanyCode();
  keys.linked = conf ? conf->CodDittaCon() : quadro.LinkedCompanyCode();
  return keys;
}

// A refused nested opening ends this run and the runs of the quadri it was
// opened inside, up to the outermost, which tells the operator.
void StopEveryRun(TPCodeRun& run, const Outcome& refused) {
  run.quadro.Session().StopRuns(refused);
  run.Stop(refused);
}

// Must run before OpenQuadro, so that the secondary already has the opener's host object and
// tables when its opening starts.
void HandOver(TPCodeQuadro& quadro, TExternalQuadro& secondary) {
  secondary.PCodeObj = quadro.PCodeObj();
  secondary.TableCodAtt = quadro.TableCodAtt();
  secondary.TableComuni = quadro.TableComuni();
  secondary.TableDitte = quadro.TableDitte();
}

// ---- Secondary quadri of data sections

// Copies fields by name between this quadro and the slot's secondary quadro.
void BlockTransfer(TPCodeRun& run, bool read) {
  const QString name = run.Text(2).trimmed().toUpper();
  const int slot = SlotNamed(run.quadro, name);
  TExternalQuadro* secondary = slot ? run.quadro.Table(slot).secondary : nullptr;
  // A null here means either no open slot of that name or a slot with no quadro bound to it yet;
  // the operator gets the same message for both.
  if (!secondary) {
    run.quadro.ShowMessage(QStringLiteral("Il quadro ") + name + QStringLiteral(" non è di tipo external"));
    return;
  }
  // The source side drives the copy: a read walks the secondary's fields and writes here, a write
  // walks this quadro's fields and writes there. The range names are therefore looked up in the
  // source.
  TPCodeQuadro& from = read ? secondary->Quadro() : run.quadro;
  const QString firstName = run.Text(3), lastName = run.Text(4);
  // A missing first name means field 1 and a missing last name the last field on the screen, so
  // fields numbered beyond the screen are copied only when the range names them. A name that is
  // given but not found yields 0 and stops the transfer before anything is copied.
  const int first = firstName.isEmpty() ? 1 : from.FindField(firstName);
  const int last = lastName.isEmpty() ? from.ScreenFieldCount() : from.FindField(lastName);
  if (first == 0 || last == 0) {
    run.quadro.ShowMessage(read ? QStringLiteral("BLOCK.READ range field errato")
                                : QStringLiteral("BLOCK.WRITE range field errato"));
    return;
  }
  for (int k = first; k <= last && k <= from.FieldCount(); ++k) {
    const QString field = from.FieldRecord(k).Name();
    const PCodeValue value = ValueOf(from.GetFieldValue(k));
    if (read) AssignByName(run, field, value);
    else PutByName(secondary->Quadro(), field, value);
  }
}

void External(TPCodeRun& run) {
  const QString word = run.Text(1).toUpper();
  if (word == QLatin1String("BLOCK.READ") || word == QLatin1String("BLOCK.WRITE")) {
    BlockTransfer(run, word == QLatin1String("BLOCK.READ"));
    return;
  }
  const QString slotName = word.section(QLatin1Char(';'), 0, 0);
  // "A;B" opens quadro B in slot A, while a plain "A" serves as both the slot's name and the
  // quadro's.
  const QString quadroName = word.contains(QLatin1Char(';')) ? word.section(QLatin1Char(';'), 1) : slotName;
  const int slot = SlotNamed(run.quadro, slotName);
  // A slot that already has its quadro is left alone, so a program may meet this opcode again
  // without a second opening.
  if (!slot || run.quadro.Table(slot).secondary) return;
  const QuadroKeys keys = KeysOf(run.quadro, run.Text(2), run.Text(5));
  // Checked before BindSlotQuadro, so a refused opening leaves the slot unbound and a later call
  // can try again.
  if (const Outcome nested = run.quadro.MayOpenInside(quadroName, keys.model, keys.year, keys.company); !nested) {
    StopEveryRun(run, nested);
    return;
  }
  TExternalQuadro& secondary = run.quadro.BindSlotQuadro(slot);
  HandOver(run.quadro, secondary);
  secondary.OpenQuadro(quadroName, keys.model, keys.year, keys.company, keys.linked, run.Text(3), run.Text(4), 0,
                       false, &run.quadro.Host());
}

void ExternalExecPrg(TPCodeRun& run) {
  const int slot = SlotNamed(run.quadro, run.Text(1).trimmed());
  TExternalQuadro* secondary = slot ? run.quadro.Table(slot).secondary : nullptr;
  if (!secondary) return;
  // The event reports through this flag, which starts false and is then copied to the machine for
  // the calling program to test.
  bool flag = false;
  secondary->Quadro().RunNamedEvent(run.Text(2), flag);
  run.machine.resultFlag = flag;
}

// ---- The chained quadro

void ChainOpenOrShow(TPCodeRun& run) {
  const bool show = run.opcode == PCodeChainShow;
  TPCodeQuadro& quadro = run.quadro;
  TExternalQuadro& chain = quadro.ChainedQuadro();
  // Whatever was chained is closed first, even when the name is empty: a blank name just closes,
  // and the block that sets resultFlag is skipped.
  chain.CloseQuadro();
  const QString name = run.Text(1).toUpper();
  if (!name.isEmpty()) {
    const QuadroKeys keys = KeysOf(quadro, run.Text(2), run.Text(5));
    const TQuadriMnu* menu = quadro.QuadriMnu();
    const QString menuFile = !run.Text(3).isEmpty() ? run.Text(3) : menu ? menu->CurrentMnu : QString();
    const QString statusFile = !run.Text(4).isEmpty() ? run.Text(4) : menu ? menu->CurrentFileStatus : QString();
    const Outcome nested = quadro.MayOpenInside(name, keys.model, keys.year, keys.company);
    if (nested) {
      HandOver(quadro, chain);
      // Raised before OpenQuadro so that it already holds while the opening runs.
      if (show) quadro.SetShowingChain(true);
      chain.OpenQuadro(name, keys.model, keys.year, keys.company, keys.linked, menuFile, statusFile, 0, show,
                       &quadro.Host());
    } else {
      StopEveryRun(run, nested);
    }
    // Asks the chain itself instead of the nesting check: since it was closed above, this covers a
    // refused opening as well as an accepted one that failed.
    if (chain.IsOpen()) {
      // Kept as text among the global values; ReadVar turns this one name back into a number for
      // programs.
      SetGlobalValue(QStringLiteral("CHAIN.TOTREC"), QString::number(chain.Quadro().QuadroRecordCount()));
      run.machine.resultFlag = true;
    } else {
      run.machine.resultFlag = false;
    }
  }
  // These switches are cleared after the opening and on every path, so a ChainDisableDefault given
  // earlier does not outlast the next open or show.
  TPCodeQuadro& chained = chain.Quadro();
  chained.SetNoDefaults(false);
  chained.SetHiddenRun(false);
  chained.SetOpenedWithoutEvents(false);
  chained.SetKeepLinkedTables(false);
}

void ChainSave(TPCodeRun& run) {
  if (run.quadro.ChainOpen()) run.quadro.ExternalQuadro()->SaveRecord();
}

void ChainClose(TPCodeRun& run) {
  // ExternalQuadro() can be null, whereas ChainedQuadro(), used for opening, returns a reference;
  // hence the test.
  if (!run.quadro.ExternalQuadro()) return;
  run.quadro.ExternalQuadro()->CloseQuadro();
  // Emptied instead of set to 0, yet a program still reads 0: ReadVar gives that for a text that
  // is not a whole number.
  SetGlobalValue(QStringLiteral("CHAIN.TOTREC"), QString());
}

// Op 1 is the record, op 2 an optional company or the word DELETE. Record 3 alone goes to record
// 3, 3 with DELETE deletes it, and -1 without DELETE goes to a free record. The outcome of each
// lands in resultFlag.
void ChainGet(TPCodeRun& run) {
  TExternalQuadro* chain = run.quadro.ExternalQuadro();
  if (!chain) return;
  const double record = run.Number(1);
  const QString company = run.n >= 2 ? run.Text(2) : QString();
  if (!chain->IsOpen()) return;
  const bool erase = company == QLatin1String("DELETE");
  // The company changes before the move below, so the record is sought under the new one.
  if (!company.isEmpty() && !erase) chain->SetCurrentCodDitta(company);
  // DELETE with a record of 0 or less deletes nothing and reports false, the -1 of the free record
  // included.
  if (erase) run.machine.resultFlag = record > 0 && chain->DeleteRecord(PCodeRounded(record));
  else if (record != -1) run.machine.resultFlag = chain->GotoRecord(PCodeRounded(record));
  else run.machine.resultFlag = chain->Quadro().GotoFreeRecord();
}

void ChainGetField(TPCodeRun& run) {
  if (!run.quadro.ChainOpen()) return;
  TPCodeQuadro& chained = run.quadro.ExternalQuadro()->Quadro();
  const int field = chained.FindField(run.Text(2));
  // An unknown field name leaves op 1 with the value it had instead of clearing it.
  if (field != 0) run.Assign(1, ValueOf(chained.GetFieldValue(field)));
}

void ChainPutField(TPCodeRun& run) {
  if (run.quadro.ChainOpen()) PutByName(run.quadro.ExternalQuadro()->Quadro(), run.Text(1), run.Value(2));
}

void ChainExecPrg(TPCodeRun& run) {
  if (!run.quadro.ChainOpen()) return;
  bool flag = false;
  run.quadro.ExternalQuadro()->Quadro().RunNamedEvent(run.Text(1), flag);
}

void ChainPutBlock(TPCodeRun& run) {
  if (!run.quadro.ChainOpen()) return;
  TPCodeQuadro& chained = run.quadro.ExternalQuadro()->Quadro();
  // One operand means a block of a single field. A first field of 0 never enters the loop, and
  // fields missing in the chained quadro are passed over by PutByName.
  const int first = run.FieldNumber(1), last = run.n == 1 ? first : run.FieldNumber(2);
  for (int f = first; f >= 1 && f <= last && f <= run.quadro.FieldCount(); ++f)
    PutByName(chained, run.quadro.FieldRecord(f).Name(), run.ValueAt(run.FieldOfNumber(f)));
}

// The range of ChainGetBlock named by a prefix: from the first field whose
// name begins with it (in model "SET" also with a digit second) to the
// field before the first later one that does not, a "TOT" field going on
// with prefixes of the letters A-E; else to the last field on the screen.
QPair<int, int> PrefixRange(const TPCodeQuadro& quadro, const QString& prefix) {
  const bool setModel = quadro.OwnModel() == QLatin1String("SET");
  int first = 0;
  for (int f = 1; f <= quadro.FieldCount() && !first; ++f) {
    const QString name = quadro.FieldRecord(f).Name();
    if (name.startsWith(prefix) && (!setModel || (name.size() > 1 && name.at(1).isDigit()))) first = f;
  }
  // An empty range: ChainGetBlock starts at 1 at the lowest and the end is -1, so its loop does
  // not run.
  if (!first) return {0, -1};
  const QChar lead = prefix.isEmpty() ? QChar() : prefix.at(0);
  // With prefix "B" and the fields B1, B2, TOTB, C1 the range is B1 to TOTB; with prefix "F" and
  // F1, TOTF, G1 it ends at F1.
  const bool totGoesOn = lead >= QLatin1Char('A') && lead <= QLatin1Char('E');
  for (int f = first + 1; f <= quadro.FieldCount(); ++f) {
    const QString name = quadro.FieldRecord(f).Name();
    if (name.startsWith(prefix) || (totGoesOn && name.startsWith(QLatin1String("TOT")))) continue;
    return {first, f - 1};
  }
  return {first, quadro.ScreenFieldCount()};
}

void ChainGetBlock(TPCodeRun& run) {
  if (!run.quadro.ChainOpen()) return;
  TPCodeQuadro& chained = run.quadro.ExternalQuadro()->Quadro();
  QPair<int, int> range;
  // The range counts fields of this quadro, given by number or by a name prefix; each value is
  // then fetched from the chained field of the same name.
  if (run.IsField(1)) range = {run.FieldNumber(1), run.n == 1 ? run.FieldNumber(1) : run.FieldNumber(2)};
  else range = PrefixRange(run.quadro, run.Text(1));
  for (int f = std::max(1, range.first); f <= range.second && f <= run.quadro.FieldCount(); ++f) {
    const TFieldRecord& record = run.quadro.FieldRecord(f);
    // ChainPutBlock has no such filter: reading back touches only fields of this kind, so a range
    // may span others without harm to their values.
    if (record.KindLetter() != QLatin1Char('X')) continue;
    const int source = chained.FindField(record.Name().trimmed());
    if (source != 0) run.AssignAt(run.FieldOfNumber(f), ValueOf(chained.GetFieldValue(source)));
  }
}

// The chained quadro runs hidden: the opener tells of a refusal.
void ChainErase(TPCodeRun& run) {
  if (!run.quadro.ChainOpen() || run.quadro.ReadOnlyRefusesDeletion()) return;
  run.quadro.ExternalQuadro()->Quadro().EraseData();
}

// Goes through ChainedQuadro() without asking whether it is open, so the switch can be set before
// a quadro is chained.
void ChainDisableDefault(TPCodeRun& run) { run.quadro.ChainedQuadro().Quadro().SetNoDefaults(true); }

}  // namespace

void RegisterChainHandlers(PCodeDispatch& table) {
  table.Set(PCodeExternal, &External);
  table.Set(PcodeExternalExecPrg, &ExternalExecPrg);
  // Open and show share a handler, which tells them apart by run.opcode.
  table.Set(PCodeChainOpen, &ChainOpenOrShow);
  table.Set(PCodeChainShow, &ChainOpenOrShow);
  table.Set(PCodeChainSave, &ChainSave);
  table.Set(PCodeChainClose, &ChainClose);
  table.Set(PCodeChainGet, &ChainGet);
  table.Set(PCodeChainGetField, &ChainGetField);
  table.Set(PCodeChainPutField, &ChainPutField);
  table.Set(PCodeChainExecPrg, &ChainExecPrg);
  table.Set(PCodeChainPutBlock, &ChainPutBlock);
  table.Set(PCodeChainGetBlock, &ChainGetBlock);
  table.Set(PCodeChainErase, &ChainErase);
  table.Set(PCodeChainDisableDefault, &ChainDisableDefault);
}

}  // namespace crv
