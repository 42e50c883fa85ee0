#include <QFile>

#include "common/tax_codes.h"
#include "common/text_routines.h"
#include "taxforms/engine/address_split.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_obj.h"
#include "taxforms/engine/pcode_quadro.h"

// Form-program opcodes on what lies around the quadro: the index list, the
// process-wide values, the commands handed to the host window (printing,
// telematic output, scans over companies), the session's progress (which
// the host shows), and the command words of ExecCmd and ObjCmd.

namespace crv {
namespace {

// ---- The index list

// A list past the run's limit stops the run instead of growing without end.
void IndexInsert(TPCodeRun& run) {
  TIndexList* list = run.quadro.IndexList();
  if (!list) return;
  const qsizetype limit = run.quadro.Session().limits.indexEntries;
  if (list->Count() >= limit) {
    run.quadro.StopOnLimit(QStringLiteral("superato il limite di ") + QString::number(limit) +
                           QStringLiteral(" voci dell'indice"));
    return;
  }
  list->Add(run.Text(1), run.Number(2));
}

void IndexGet(TPCodeRun& run) {
  if (TIndexList* list = run.quadro.IndexList()) run.AssignNumber(1, list->Value(PCodeRounded(run.Number(2))));
}

void IndexClear(TPCodeRun& run) {
  if (TIndexList* list = run.quadro.IndexList()) list->Clear();
}

void IndexSort(TPCodeRun& run) {
  if (TIndexList* list = run.quadro.IndexList()) list->Sort();
}

void IndexCount(TPCodeRun& run) {
  if (TIndexList* list = run.quadro.IndexList()) run.AssignNumber(1, list->Count());
}

// ---- Process-wide values

// The list is the whole program's and outlives runs: what a run may hold
// is the names it adds itself, whatever earlier runs left there. A new name
// past the limit stops the run.
void SetVar(TPCodeRun& run) {
  const QString name = run.Text(1);
  if (name.isEmpty()) return;
  QuadroSession& session = run.quadro.Session();
  const qsizetype limit = session.limits.globalValues;
  switch (SetGlobalValueCounted(name, run.Text(2), session.run.globalNamesAdded < limit)) {
    case GlobalValueSet::Added: ++session.run.globalNamesAdded; break;
    case GlobalValueSet::Replaced: break;
    case GlobalValueSet::Refused:
      run.quadro.StopOnLimit(QStringLiteral("superato il limite di ") + QString::number(limit) +
                             QStringLiteral(" variabili globali"));
      break;
  }
}

void ReadVar(TPCodeRun& run) {
  const QString name = run.Text(2);
  const QString value = GetGlobalValue(name);
  if (name == QLatin1String("CHAIN.TOTREC")) {
    bool whole = false;
    const int count = value.trimmed().toInt(&whole);
    run.AssignNumber(1, whole ? count : 0);
  } else {
    run.AssignText(1, value);
  }
}

void IfSetVar(TPCodeRun& run) {
  if (GetGlobalValue(run.Text(1)).toUpper() != QLatin1String("X")) run.SkipForward(TPCodeRun::Block::If);
}

// ---- Host commands

// Fires the host's command event with a block filled by fill; false (and
// nothing filled) when no host listens.
template <typename Fill>
bool SendHostCommand(TPCodeRun& run, int opcode, TExternalParam& block, Fill fill) {
  if (!run.quadro.onExternalCommand) return false;
  block.fill(QString());
  fill(block);
  run.quadro.onExternalCommand(run.quadro, TTypePcode(opcode), block);
  return true;
}

// The host's window, or the host object, may write the declaration's files
// themselves (a move to another record, an imported study): the run lets go
// of them before (their guards with them: the host's saves would wait on
// this run) and reads them again afterwards.
template <typename Call>
void WithFilesLetGo(TPCodeRun& run, Call call) {
  run.quadro.Session().run.files.ForgetReads();
  call();
  run.quadro.Session().run.files.ForgetReads();
}

void SendOperandTexts(TPCodeRun& run, int opcode) {
  TExternalParam block;
  SendHostCommand(run, opcode, block, [&](TExternalParam& b) {
    for (int k = 1; k <= run.n && k <= int(b.size()); ++k) b[k - 1] = run.Text(k);
  });
}

// 0: op 1's text; 1: op 2's number when there are two.
void PrintCommand(TPCodeRun& run) {
  TExternalParam block;
  SendHostCommand(run, run.opcode, block, [&](TExternalParam& b) {
    b[0] = run.Text(1);
    if (run.n == 2) b[1] = GeneralNumberText(run.Number(2));
  });
}

void ListCommand(TPCodeRun& run) { SendOperandTexts(run, run.opcode); }

void PrintDocCommand(TPCodeRun& run) {
  TExternalParam block;
  SendHostCommand(run, run.opcode, block, [&](TExternalParam& b) {
    b[0] = run.Text(1);
    b[1] = run.Text(2);
    if (run.n == 3) b[2] = GeneralNumberText(run.Number(3));
  });
}

void CompaniesTotal(TPCodeRun& run) {
  TExternalParam block;
  if (SendHostCommand(run, run.opcode, block, [](TExternalParam&) {}))
    run.AssignNumber(1, ItalianNumber(block[0]));
}

void CompanyGet(TPCodeRun& run) {
  TExternalParam block;
  if (SendHostCommand(run, run.opcode, block, [&](TExternalParam& b) { b[0] = GeneralNumberText(run.Number(1)); }))
    run.AssignText(2, block[1]);
}

// "EXTERNAL" hands the move to the host; otherwise the quadro moves.
void ChangeRecord(TPCodeRun& run) {
  if (run.Text(1).toUpper() == QLatin1String("EXTERNAL")) {
    TExternalParam block;
    WithFilesLetGo(run, [&] {
      SendHostCommand(run, run.opcode, block, [&](TExternalParam& b) {
        b[0] = QStringLiteral("EXTERNAL");
        b[1] = GeneralNumberText(run.Number(2));
      });
    });
  } else if (run.quadro.ConfPCode()) {
    run.quadro.GotoRecordNo(PCodeRounded(run.Number(1)));
  }
}

void ChangeDitta(TPCodeRun& run) {
  if (run.Text(1).toUpper() == QLatin1String("EXTERNAL")) {
    TExternalParam block;
    WithFilesLetGo(run, [&] {
      SendHostCommand(run, run.opcode, block, [&](TExternalParam& b) {
        b[0] = QStringLiteral("EXTERNAL");
        b[1] = run.Text(2);
      });
    });
  } else if (run.quadro.ConfPCode()) {
    run.quadro.ChangeCompany(run.Text(1), false);
  }
}

// ---- Progress: the session's RunProgress, which the host maps on its window

void ProgressOpen(TPCodeRun& run) {
  QuadroSession& session = run.quadro.Session();
  session.progress.Phase(run.Text(1), PCodeRounded(run.Number(2)));
  session.progressShown = true;
}

// The operator stopped the run on its progress window (Esc): it ends, and
// writes nothing.
void StopWhenAsked(TPCodeRun& run) {
  if (run.quadro.Session().progress.Stopped()) run.quadro.StopOnLimit(RunStoppedFailure());
}

void ProgressInc(TPCodeRun& run) {
  run.quadro.Session().progress.Step(run.Text(1), run.n >= 2 ? PCodeRounded(run.Number(2)) : 1);
  StopWhenAsked(run);
}

// The sub bar's closing ends the whole progress.
void ProgressClose(TPCodeRun& run) {
  QuadroSession& session = run.quadro.Session();
  session.progress.Close();
  session.progressShown = false;
}

void SubProgressOpen(TPCodeRun& run) {
  run.quadro.Session().progress.SubPhase(run.Text(1), PCodeRounded(run.Number(2)));
}

void SubProgressInc(TPCodeRun& run) {
  run.quadro.Session().progress.SubStep();
  StopWhenAsked(run);
}

// ---- ExecCmd

void BlockCopy(TPCodeRun& run) {
  TPCodeQuadro& q = run.quadro;
  const int target = q.FindField(run.Text(2)), first = q.FindField(run.Text(3)), last = q.FindField(run.Text(4));
  if (!target || !first || !last) {
    q.ShowMessage(QStringLiteral("COPY.BLOCK parametri non validi"));
    return;
  }
  for (int source = first; source <= last; ++source)
    if (q.FieldRecord(source).Attributes() == 1 || !run.machine.eventsEnabled)
      run.AssignAt(run.FieldOfNumber(target + source - first), run.ValueAt(run.FieldOfNumber(source)));
}

// The quadro holds the showing's read-only switch until it disables it or
// closes; a LOAD routine that enables again at every record still holds it
// once, and disabling lets go of its own hold only.
void ReadOnlyEnable(TPCodeRun& run) { run.quadro.Session().readOnly.Take(&run.quadro); }

void ReadOnlyDisable(TPCodeRun& run) { run.quadro.Session().readOnly.GiveBack(&run.quadro); }

void ExecCmd(TPCodeRun& run) {
  TPCodeQuadro& q = run.quadro;
  const QString word = run.Text(1);
  if (word == QLatin1String("INPUT.DISABLE")) {
    run.machine.inputDisabled = true;
  } else if (word == QLatin1String("INPUT.ENABLE")) {
    run.machine.inputDisabled = false;
  } else if (word == QLatin1String("DELNOT")) {
    if (q.ReadOnlyRefusesDeletion()) return;
    TPTable notes;
    notes.path = q.DatiFolder() + QLatin1Char('/') + q.CurrentQuadro() + q.DataFileExt(14);
    q.EraseDataFile(notes);
  } else if (word == QLatin1String("GETIND")) {
    const QString address = run.Text(2);
    run.AssignText(3, AddressToponym(address));
    run.AssignText(4, AddressStreet(address));
    run.AssignText(5, AddressNumber(address));
  } else if (word == QLatin1String("BLOCK.COPY")) {
    BlockCopy(run);
  } else if (word == QLatin1String("SAVEQUADRO")) {
    q.WriteOwnRecord();
  } else if (word == QLatin1String("OKEURO.2001")) {
    // The company's FISCEURO column, kept only by the tax-return package.
    run.AssignText(2, QString());
  } else if (word == QLatin1String("READONLY.ENABLE")) {
    ReadOnlyEnable(run);
  } else if (word == QLatin1String("READONLY.DISABLE")) {
    ReadOnlyDisable(run);
  } else if (word == QLatin1String("CALCETA")) {
    run.AssignNumber(4, AgeFromTaxCode(run.Text(2), PCodeDate(run.Text(3))));
  } else if (word == QLatin1String("IMPSTUDIO")) {
    WithFilesLetGo(run, [&] { SendOperandTexts(run, PCodeImpStudio); });
  } else if (word == QLatin1String("GENSOCI")) {
    WithFilesLetGo(run, [&] { SendOperandTexts(run, PCodeGenSOCI); });
  } else if (word == QLatin1String("GENCDC")) {
    WithFilesLetGo(run, [&] { SendOperandTexts(run, PCodeGenCDC); });
  } else if (word == QLatin1String("GENPRES")) {
    q.FillWorkCalendar(run.Text(2), run.Text(3), run.Text(7), run.Number(6), run.Number(5), run.Text(8),
                       run.Text(4));
  } else if (word == QLatin1String("CALC.CODLINE")) {
    run.AssignText(2, CalcCodline(run.Text(3), run.Text(4), run.Text(5), run.Text(6),
                                  run.n >= 7 ? run.Text(7) : QStringLiteral("6"),
                                  run.n >= 8 ? run.Number(8) : 0));
  }
}

// ---- ObjCmd

void ObjCmd(TPCodeRun& run) {
  run.machine.resultFlag = false;
  TPCodeObj* host = run.quadro.PCodeObj();
  if (!host) return;
  const QString spec = run.Text(1);
  const qsizetype dot = spec.indexOf(QLatin1Char('.'));
  const QString object = (dot < 0 ? spec : spec.left(dot)).toUpper();
  const QString command = dot < 0 ? QString() : spec.mid(dot + 1).toUpper();
  QStringList parameters;
  for (int k = 2; k <= run.n; ++k) parameters << run.Text(k);
  bool error = false;
  WithFilesLetGo(run, [&] { host->ExecCmd(run.quadro, object, command, parameters.join(QChar(255)), error); });
  run.machine.resultFlag = !error;
}

}  // namespace

void RegisterHostHandlers(PCodeDispatch& table) {
  table.Set(PCodeIndexInsert, &IndexInsert);
  table.Set(PCodeIndexGet, &IndexGet);
  table.Set(PCodeIndexClose, &IndexClear);
  table.Set(PCodeIndexClear, &IndexClear);
  table.Set(PCodeIndexSort, &IndexSort);
  table.Set(PCodeIndexCount, &IndexCount);
  table.Set(PCodeSetVar, &SetVar);
  table.Set(PCodeReadVar, &ReadVar);
  table.Set(PCodeifSetVar, &IfSetVar);
  for (TTypePcode op : {PCodePrintInit, PCodePrintModInit, PCodePrintModWrite, PCodeGenTelInit, PCodeGenTelWrite})
    table.Set(op, &PrintCommand);
  for (TTypePcode op : {PCodePrintClose, PCodePrintModInclude, PCodePrintModClose, PCodeGenTelClose,
                        PCodeGenTelInclude, PCodePrintDocClose})
    table.Set(op, &ListCommand);
  table.Set(PCodePrintDocInit, &PrintDocCommand);
  table.Set(PCodePrintDocAdd, &PrintDocCommand);
  table.Set(PCodeDitteTot, &CompaniesTotal);
  table.Set(PCodeScanDitteTot, &CompaniesTotal);
  table.Set(PCodeDitteGet, &CompanyGet);
  table.Set(PCodeScanDitteGet, &CompanyGet);
  table.Set(PCodeChangeRecord, &ChangeRecord);
  table.Set(PCodeChangeDitta, &ChangeDitta);
  table.Set(PCodeProgressOpen, &ProgressOpen);
  table.Set(PCodeProgressInc, &ProgressInc);
  table.Set(PCodeProgressClose, &ProgressClose);
  table.Set(PCodeSubProgressOpen, &SubProgressOpen);
  table.Set(PCodeSubProgressInc, &SubProgressInc);
  table.Set(PCodeSubProgressClose, &ProgressClose);
  table.Set(PCodeExecCmd, &ExecCmd);
  table.Set(PCodeObjCmd, &ObjCmd);
}

}  // namespace crv
