/*
 * Carries out the interpreter's opcodes for study calculations, study files and telematic import:
 * each handler takes its arguments from the run by position and passes them to the engine. The
 * batch opcodes depend on their order: init places a batch in the session, include adds quadri to
 * it, and close calculates and drops it, while include and close do nothing without a batch.
 * Include and print may switch the quadro's model for the length of the call. Failures that come
 * back as an Outcome stop the run.
 */
#include "taxlinks/engine/link_opcodes.h"

#include <cmath>
#include <memory>

#include "common/dates.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxlinks/engine/gerico_batch.h"
#include "taxlinks/engine/gerico_calc.h"
#include "taxlinks/engine/link_files.h"
#include "taxlinks/engine/link_run.h"
#include "taxlinks/engine/param_calc.h"
#include "taxlinks/engine/study_file.h"
#include "taxlinks/engine/telematic_import.h"

namespace crv {

namespace {

// Switches the quadro's configuration to another model for one call.
class ModelSwitch {
 public:
  // conf_ also tells the destructor whether there is anything to restore: it is set to null when
  // the quadro has no configuration or the model is empty, and the current model then stays.
  // Otherwise the old name is saved before the new one is set.
  ModelSwitch(TPCodeQuadro& quadro, const QString& model) : conf_(quadro.ConfPCode()) {
    if (!conf_ || model.isEmpty()) {
      conf_ = nullptr;
      return;
    }
    saved_ = conf_->ModName();
    conf_->SetModName(model);
  }
  ~ModelSwitch() {
    if (conf_) conf_->SetModName(saved_);
  }

 private:
  TConfPCode* conf_;
  QString saved_;
};

void CalcGericoOp(TPCodeRun& run) { CalcGerico(run.quadro); }

void CalcParametriOp(TPCodeRun& run) {
  const QString taxCode = run.Text(1);
  const QString activity = run.Text(2);
  const QString model = run.Text(3);
  // Kind 2 holds when the fourth argument is absent or not a whole number: " 3 " gives 3, "x"
  // leaves 2.
  int kind = 2;
  if (run.n >= 4) {
    bool ok = false;
    const int k = run.Text(4).trimmed().toInt(&ok);
    if (ok) kind = k;
  }
  const QString amount = run.n >= 5 ? run.Text(5) : QString();
  CalcParametri(run.quadro, taxCode, activity, kind, model, amount);
}

void GericoAsInitOp(TPCodeRun& run, LinkSession& links) {
  const QString taxCode = run.Text(1);
  const QString name = run.Text(2);
  const int expected = int(run.Number(3));
  // The old batch is destroyed before the new one is built; the assignment alone would construct
  // the new one while the old still existed.
  links.HeldBatch().reset();
  links.HeldBatch() =
      std::make_unique<TCalcGericoAS>(run.quadro.Host(), LinkRunOf(run.quadro), taxCode, name, expected);
}

void GericoAsIncludeOp(TPCodeRun& run, LinkSession& links) {
  if (!links.Batch()) return;
  const QString company = run.Text(1).trimmed();
  const QString name = run.Text(2);
  // Rounded to the nearest whole number, so 2.9999999 means record 3; a plain cast would give 2.
  const int record = int(std::lround(run.Number(3)));
  const QString model = run.Text(4);
  if (run.n >= 5) run.Text(5);
  // Must stand before the external quadro is opened, so that it opens under the given model. The
  // old model returns at the end of the function, on the early returns too.
  const ModelSwitch model_switch(run.quadro, model);
  if (!run.quadro.OpenExternalQuadro(name, company, record)) return;
  TExternalQuadro* included = run.quadro.ExternalQuadro();
  if (!included || !included->IsOpen()) return;
  const Outcome added = links.Batch()->IncludeQuadro(included->Quadro(), record);
  // Closed before the outcome is examined, so a failed include does not leave the external quadro
  // open.
  included->CloseQuadro();
  if (!added) run.Stop(added);
}

void GericoAsCloseOp(TPCodeRun& run, LinkSession& links) {
  if (!links.Batch()) return;
  const Outcome closed = links.Batch()->CloseAndCalc(run.Text(1), run.quadro);
  // The batch is dropped whether or not the calculation succeeded, so a further include or close
  // does nothing until the next init.
  links.HeldBatch().reset();
  if (!closed) run.Stop(closed);
}

void ImportTelOp(TPCodeRun& run, LinkSession& links) {
  const QString taxCode = run.Text(1);
  bool ok = false;
  const QString typeText = run.Text(2);
  const int modelType = typeText.trimmed().toInt(&ok);
  // The model type has no default: a text such as "12a" raises an exception, unlike the optional
  // kind of CalcParametriOp.
  if (!ok) throw ConversionError(QStringLiteral("'%1' non è un valore intero valido").arg(typeText).toStdString());
  const QString year = run.Text(3);
  const QString kind = run.Text(4);
  // The comparison ignores case, so "conv.euro" also asks for the conversion.
  const bool conversion = run.Text(5).toUpper() == QLatin1String("CONV.EURO");
  ImportFromTelematico(run.quadro, links.Chooser(), taxCode, modelType, year, kind, conversion);
}

// Writes one secondary quadro's study records into file; false (and the
// run stopped) when writing failed.
bool WriteSecondary(TPCodeRun& run, const QString& quadro, const QString& company, int record, const QString& code,
                    const QString& fileName, bool append, QString* file, bool* written) {
  *written = false;
  // A quadro that does not open is no failure: the result is true, written is false and file keeps
  // what it held.
  if (!run.quadro.OpenExternalQuadro(quadro, company, record)) return true;
  TExternalQuadro* opened = run.quadro.ExternalQuadro();
  if (!opened || !opened->IsOpen()) return true;
  // Only the first write builds the path. An appending call needs file to hold the path from the
  // call before.
  if (!append) *file = InFolder(opened->GetVirtualPath(vPathModelli), fileName);
  const Outcome result = WriteGericoFile(opened->Quadro(), *file, code, append, written);
  opened->CloseQuadro();
  if (!result) {
    run.Stop(result);
    return false;
  }
  return true;
}

void PrintSettoriOp(TPCodeRun& run) {
  const QString company = run.Text(1).trimmed();
  const QString q = run.Text(2).trimmed();
  const int record = int(run.Number(3));
  const QString model = run.Text(4);
  const QString code = run.Text(5);
  const ModelSwitch model_switch(run.quadro, model);
  // ANNSEP stands for two quadri, MODM and MODN, written one after the other into the same file.
  // The file is named after the argument, not the quadro: ANNSEP with record 1 gives
  // "SETANNSEPP1.STX".
  const bool split = q.compare(QLatin1String("ANNSEP"), Qt::CaseInsensitive) == 0;
  const QString fileName = QStringLiteral("SET") + q + QLatin1Char('P') + QString::number(record) + QStringLiteral(".STX");
  QString file;
  bool written = false;
  if (!WriteSecondary(run, split ? QStringLiteral("MODM") : q, company, record, code, fileName, false, &file, &written))
    return;
  if (written && run.quadro.onExternalCommand) {
    TExternalParam param{};
    param[0] = file;
    run.quadro.onExternalCommand(run.quadro, PCodePrintSettori, param);
  }
  // An empty file name means MODM did not open, so there is no file to append to and MODN is left
  // out.
  if (split && !file.isEmpty()) WriteSecondary(run, QStringLiteral("MODN"), company, record, code, fileName, true, &file, &written);
}

}  // namespace

LinkSession::LinkSession(TelematicChooser chooser) : chooser_(std::move(chooser)) {}

LinkSession::~LinkSession() = default;

void LinkSession::RunOpcode(TPCodeRun& run) {
  switch (run.opcode) {
    case PCodeCalcGerico: return CalcGericoOp(run);
    case PCodeCalcParametri: return CalcParametriOp(run);
    case PCodePrintSettori: return PrintSettoriOp(run);
    case PCodeGericoAsInit: return GericoAsInitOp(run, *this);
    case PCodeGericoAsInclude: return GericoAsIncludeOp(run, *this);
    case PCodeGericoAsClose: return GericoAsCloseOp(run, *this);
    case PCodeImportTel: return ImportTelOp(run, *this);
    // An opcode that is not listed is ignored and the run goes on.
    default: return;
  }
}

}  // namespace crv
