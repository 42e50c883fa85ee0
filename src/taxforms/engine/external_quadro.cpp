/*
 * Runs a second quadro engine inside a first one, so that its records and fields can be used from
 * outside. OpenQuadro fills the shared conf_ and menu_ and only then opens the quadro: hidden, it
 * can stay open for the record and field calls; shown, it counts as closed once RunShown returns.
 * SaveRecord and the field calls test open_ first, while GotoRecord and DeleteRecord go to the
 * engine without testing it.
 */
#include "taxforms/engine/external_quadro.h"

#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/suspended_runs.h"

namespace crv {

// quadro_ is given pointers to conf_ and menu_, so these must outlive it: declared before it, they
// are destroyed after it.
TExternalQuadro::TExternalQuadro(const TaxFormEnvironment& environment)
    : conf_(environment), menu_(&conf_), quadro_(std::make_unique<TPCodeQuadro>(environment, false)) {
  quadro_->SetConfPCode(&conf_);
  quadro_->SetQuadriMnu(&menu_);
  quadro_->SetVirtualPathBin(vPathBinMod);
}

TExternalQuadro::~TExternalQuadro() { CloseQuadro(); }

bool TExternalQuadro::OpenQuadro(const QString& name, const QString& model, const QString& year,
                                 const QString& company, const QString& linkedCompany, const QString& menuFile,
                                 const QString& statusFile, int record, bool show, QuadroHost* host) {
  (void)linkedCompany;  // accepted, not used
  if (open_) CloseQuadro();
  // Compared before CurrentMnu is overwritten below: the same menu file stays loaded, while
  // another one closes the old menu so that the IsOpen tests below load the new.
  if (menu_.CurrentMnu != menuFile) menu_.CloseMnu();
  if (model.isEmpty() || model == QLatin1String("ANACOM")) {
    conf_.SetAnnoFisc(QString());
    conf_.SetModName(QString());
    conf_.SetCodDitta(company);
    AnnoFisc.clear();
    ModName.clear();
    currentCodDitta_ = company;
    menu_.CurrentMnu = menuFile;
    menu_.VirtualPathMnu = vPathBinAna;
    menu_.VirtualPathStatus = vPathAnacom;
    menu_.CurrentFileStatus = statusFile;
    quadro_->SetCurrentQuadro(name);
    quadro_->SetVirtualPathBin(vPathBinAna);
    if (!menuFile.isEmpty() && !menu_.IsOpen()) menu_.OpenMnu(true);
  } else {
    conf_.SetAnnoFisc(year);
    conf_.SetModName(model);
    conf_.SetCodDitta(company);
    AnnoFisc = year;
    ModName = model;
    currentCodDitta_ = company;
    menu_.CurrentMnu = menuFile;
    menu_.CurrentFileStatus = statusFile;
    quadro_->SetCurrentQuadro(name);
    menu_.VirtualPathMnu = vPathBinMod;
    menu_.VirtualPathStatus = vPathDati;
    if (!menuFile.isEmpty() && !menu_.IsOpen()) {
      menu_.OpenMnu(true);
      quadro_->SetVirtualPathBin(menu_.GetQuadroVirtualBin(name));
    } else if (menuFile.isEmpty()) {
      quadro_->SetVirtualPathBin(vPathBinMod);
    }
  }
  // Handed over at each opening, so a caller sets these public pointers before OpenQuadro; they
  // are not deleted here.
  quadro_->SetTableCodAtt(TableCodAtt);
  quadro_->SetTableComuni(TableComuni);
  quadro_->SetTableDitte(TableDitte);
  quadro_->SetPCodeObj(PCodeObj);
  if (host) quadro_->SetHost(host);
  currentNrRec_ = record;
  if (!show) {
    quadro_->SetHiddenRun(true);
    quadro_->SetDisplayOff(true);
    quadro_->SetRecordGiven(record > 0);
    quadro_->SetCurrentRecTable(record);
    (void)quadro_->OpenModelFiles(0);  // a refusal is shown inside; IsOpen() tells the rest
    open_ = quadro_->IsOpen();
    return true;
  }
  {
    // Shown: on a screen of the host's until the operator closes it.
    const SuspendedRuns waiting(quadro_->Session());
    // The flag is on only while RunShown has the quadro, so that a later hidden opening does not
    // find it set.
    quadro_->SetHasScreen(true);
    quadro_->Host().RunShown(*quadro_, record);
    quadro_->SetHasScreen(false);
  }
  open_ = false;
  return true;
}

void TExternalQuadro::CloseQuadro() {
  if (open_) quadro_->CloseQuadro();
  open_ = false;
}

// The record becomes current even when the read fails, so that the record events then run with it
// as the current one; the answer stays false after they ran.
bool TExternalQuadro::GotoRecord(int record) {
  const bool read = quadro_->ReadTableRecord(1, record);
  quadro_->SetCurrentRecTable(record);
  if (!read) {
    if (!quadro_->NoDefaults()) quadro_->RunRecordEvents(true);
    return false;
  }
  return true;
}

// A declaration that may not be changed loses no record, and its sections
// keep their status.
bool TExternalQuadro::DeleteRecord(int record) {
  TPCodeQuadro& q = *quadro_;
  if (q.Session().readOnly.On()) return false;
  bool deleted = false;
  int n = record;
  bool readable = false;
  if (q.MultiRecord()) {
    readable = n > 0 && q.ReadTableRecord(1, n);
  } else {
    // A quadro with one record has its number worked out from its own table's addressing; the
    // number passed in then serves only SetSectionStatus.
    const TPTable& own = q.Table(1);
    n = q.TableRecordNumber(own.folderWord, own.name, 1, own.recordMode, own.addressingCode);
    readable = q.ReadTableRecord(1, n);
  }
  // A true answer from the delete routine stops the deletion; the OK routine runs before the
  // record goes, and its answer is not looked at.
  if (readable && !q.RunEvent(q.Header().DeletePc())) {
    q.RunEvent(q.Header().OkPc());
    deleted = q.DeleteTableRecord(1, n);
  }
  q.CarryValues(q.CurrentQuadro());
  q.SetSectionStatus(q.CurrentQuadro(), 0, record);
  return deleted;
}

// The answer is whether the record was written: a refused OK routine, a
// read-only declaration or a failed write is no save.
bool TExternalQuadro::SaveRecord() { return open_ && quadro_->SaveCurrentRecord(false); }

FieldValue TExternalQuadro::GetFieldValue(const TFieldAddress& address, bool* found) {
  // Tells only that the quadro is open, not that the address names a real field.
  if (found) *found = open_;
  if (!open_) return FieldValue();
  TFieldAddress own = address;
  own.storage = 1;
  return quadro_->GetValueAt(own);
}

void TExternalQuadro::PutFieldText(const QByteArray& operand, const QString& text, double number) {
  if (!open_) return;
  // The operand is decoded, turned to slot 1 and encoded anew, so that a selector such as 5 still
  // reaches this quadro's own record.
  TFieldAddress own = TFieldAddress::Decode(operand);
  own.storage = 1;
  quadro_->PutFieldText(own.Encode(), text, number);
}

void TExternalQuadro::PutFieldNumbers(const QByteArray& operand, double added, double removed) {
  if (!open_) return;
  TFieldAddress own = TFieldAddress::Decode(operand);
  own.storage = 1;
  quadro_->AdjustFieldNumber(own.Encode(), added, removed);
}

// AnnoFisc and ModName are public and may have changed since the opening, so conf_ is brought up
// to date before it gives the path.
QString TExternalQuadro::GetVirtualPath(TVirtualPath kind) {
  conf_.SetAnnoFisc(AnnoFisc);
  conf_.SetModName(ModName);
  conf_.SetCodDitta(currentCodDitta_);
  return conf_.GetVirtualPath(kind);
}

// Moves the engine only when it is open and the number differs; when closed, the number is just
// remembered.
void TExternalQuadro::SetCurrentNrRec(int record) {
  if (open_ && record != currentNrRec_) {
    currentNrRec_ = record;
    quadro_->GotoRecordNo(record);
  }
  currentNrRec_ = record;
}

void TExternalQuadro::SetCurrentCodDitta(const QString& company) {
  if (open_ && company != currentCodDitta_) {
    currentCodDitta_ = company;
    quadro_->ChangeCompany(company, true);
  }
  conf_.SetCodDitta(company);
  currentCodDitta_ = company;
}

}  // namespace crv
