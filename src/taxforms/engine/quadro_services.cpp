/*
 * Opens and positions quadri on behalf of other code. Secondary quadri are made on first request,
 * share this quadro's session and point back to it as opener. The hidden opening keeps events off
 * until CloseHidden. Table mode loads only the header and fields: OpenAsTable comes first,
 * TableFirst or TableRead brings in a record of slot 1, its fields are reached by name, TableWrite
 * writes it and CloseAsTable ends.
 */
#include <QFile>

#include "common/text_routines.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadri_menu.h"

// The services other code asks of a quadro: a secondary quadro, moves by
// number or by value, a change of company, named routines, the hidden
// opening of the preview, the euro flags and the table mode.

namespace crv {

// Made once and kept in external_, so later calls reuse the same object, open or not. Sharing the
// session puts its runs under the same limits and read-only holds.
TExternalQuadro& TPCodeQuadro::ChainedQuadro() {
  if (!external_) {
    external_ = std::make_unique<TExternalQuadro>(env_);
    external_->Quadro().SetSession(session_);
    external_->Quadro().opener_ = this;
    external_->PCodeObj = pcodeObj_;
  }
  return *external_;
}

bool TPCodeQuadro::ChainOpen() const { return external_ && external_->IsOpen(); }

// slotQuadri_ owns the quadro and the table's secondary is a plain pointer to it, so the owner
// must outlive that use.
TExternalQuadro& TPCodeQuadro::BindSlotQuadro(int slot) {
  std::unique_ptr<TExternalQuadro>& bound = slotQuadri_[slot];
  if (!bound) {
    bound = std::make_unique<TExternalQuadro>(env_);
    bound->Quadro().SetSession(session_);
    bound->Quadro().opener_ = this;
  }
  tables_[slot].secondary = bound.get();
  return *bound;
}

// Whatever was chained is closed before the name is looked at, so an empty name just closes it and
// gives false. True says the opening was allowed and tried; ChainOpen tells whether the quadro is
// up.
bool TPCodeQuadro::OpenExternalQuadro(const QString& name, const QString& company, int record) {
  ChainedQuadro();
  if (external_->IsOpen()) external_->CloseQuadro();
  const QString quadro = name.toUpper();
  if (quadro.isEmpty()) return false;
  QString model, year, linked, target = company;
  if (conf_) {
    model = conf_->ModName();
    year = conf_->AnnoFisc();
    linked = conf_->CodDittaCon();
    if (target.isEmpty()) target = conf_->CodDitta();
  } else {
    model = modName_;
    year = annoFisc_;
    linked = linkedCompanyCode_;
  }
  if (const Outcome nested = MayOpenInside(quadro, model, year, target); !nested) {
    // Inside a run, every run stops and the outermost tells; else it is told here.
    if (session_->run.depth > 0) session_->StopRuns(nested);
    else ShowMessage(nested.Message());
    return false;
  }
  const QString menuFile = menu_ ? menu_->CurrentMnu : QString();
  const QString statusFile = menu_ ? menu_->CurrentFileStatus : QString();
  external_->TableCodAtt = tableCodAtt_;
  external_->TableComuni = tableComuni_;
  external_->TableDitte = tableDitte_;
  external_->Quadro().SetNoDefaults(true);
  external_->OpenQuadro(quadro, model, year, target, linked, menuFile, statusFile, record, false, host_);
  external_->Quadro().SetNoDefaults(false);
  return true;
}

void TPCodeQuadro::GotoRecordNo(int record) {
  if (record != currentRecTable_) GotoQuadroRecord(record);
}

// Does nothing without conf_, or for an empty or unchanged code. The new code is set before any
// table is reopened, so slot 1 and slots 11 to 28 reopen under it.
void TPCodeQuadro::ChangeCompany(const QString& company, bool reopenSection1) {
  if (!conf_ || company.isEmpty() || company == conf_->CodDitta()) return;
  conf_->SetCodDitta(company);
  SetCompanyCode(company);
  if (reopenSection1) ReopenTable(1);
  if (!keepLinkedTables_)
    for (int slot = 11; slot <= 28; ++slot) ReopenTable(slot);
}

// Gives 0 for a single-record quadro, an unknown field or no match. On a match the record becomes
// current and the LOAD program runs before its number is returned.
int TPCodeQuadro::LocateRecord(const QString& fieldName, const QString& value) {
  if (!MultiRecord()) return 0;
  const int field = FindField(fieldName);
  if (field == 0) return 0;
  const TFieldRecord& f = FieldRecord(field);
  if (!LocateTableRecord(1, f.Position(), value, f.StoredBytes())) return 0;
  SetCurrentRecTable(tables_[1].currentRecord);
  if (!batch_ && !asTable_) Display();
  RunEvent(header_.LoadPc());
  return currentRecTable_;
}

void TPCodeQuadro::RunNamedEvent(const QString& name, bool& flag) {
  if (!open_ || eventsOff_ || eventsBlocked_ || asTable_) {
    flag = true;
    return;
  }
  int pc = 0;
  if (name == QLatin1String("CREATE")) pc = header_.CreatePc();
  else if (name == QLatin1String("LOAD")) pc = header_.LoadPc();
  else if (name == QLatin1String("UPDATE")) pc = header_.UpdatePc();
  else if (name == QLatin1String("OK")) pc = header_.OkPc();
  else if (name == QLatin1String("ABORT")) pc = header_.AbortPc();
  else if (name == QLatin1String("DELETE")) pc = header_.DeletePc();
  else {
    const int field = FindField(name);
    pc = field ? FieldRecord(field).ChangePc() : 0;
  }
  // True here means a program ran and RunEvent gave false; a name with no program gives false,
  // whereas blocked events above set it true.
  flag = pc != 0 && !RunEvent(pc);
}

bool TPCodeQuadro::ReadOnlyRefusesDeletion() {
  if (!session_->readOnly.On()) return false;
  ShowMessage(kReadOnlyDeclaration);
  return true;
}

// Refuses silently under a read-only hold; ReadOnlyRefusesDeletion is the one that tells the
// operator. Afterwards slot 1 has no current record and the quadro's position is 1.
bool TPCodeQuadro::EraseData() {
  if (session_->readOnly.On()) return false;
  TPTable& own = tables_[1];
  if (own.open) own.buffer = EmptyRecord(own.recordSize);
  EraseDataFile(own);
  own.currentRecord = 0;
  currentRecTable_ = 1;
  return true;
}

// Events and the reopening of linked tables are switched off before the files open. Record 0 asks
// for the first record, or position 1 when none is found; a number equal to the current one is not
// read again.
bool TPCodeQuadro::OpenHidden(int record) {
  preview_ = true;
  EnsureFolders();
  batch_ = false;
  machine_.hiddenRun = true;
  eventsOff_ = true;
  keepLinkedTables_ = true;
  // A refused model file has been shown already.
  if (!OpenModelFiles(0)) return false;
  if (MultiRecord()) {
    if (record == 0) {
      if (FirstRecord(1)) SetCurrentRecTable(tables_[1].currentRecord);
      else SetCurrentRecTable(1);
      Display();
    } else if (record != currentRecTable_) {
      SetCurrentRecTable(record);
      ReadTableRecord(1, OwnRecordNumber());
      Display();
    }
  }
  return true;
}

// Events stay off until CloseQuadro has returned, so the order of these lines matters.
bool TPCodeQuadro::CloseHidden() {
  preview_ = false;
  CloseQuadro();
  machine_.hiddenRun = false;
  eventsOff_ = false;
  keepLinkedTables_ = false;
  return true;
}

void TPCodeQuadro::SetEuroColor() {
  euroFlags_ = true;
  if (screen_) screen_->RepaintLabel();
}

void TPCodeQuadro::SetLireColor() {
  euroFlags_ = false;
  if (screen_) screen_->RepaintLabel();
}

Outcome TPCodeQuadro::OpenAsTable() {
  virtualPathBin_ = conf_ && !conf_->ModName().isEmpty() && conf_->ModName() != QLatin1String("ANACOM")
                        ? vPathBinMod
                        : vPathBinAna;
  TDefHeader header;
  QList<TFieldRecord> fields;
  bool present = false;
  // Read into locals first: if the read fails or the model is absent, a quadro already open stays
  // open with its fields intact.
  const Outcome read = ReadQuadroFieldTable(BinFolder(), currentQuadro_, &header, &fields, &present);
  if (!read) return read;
  if (!present) return Outcome::Failure(QString());
  if (open_) CloseQuadro();
  ClearModel();
  header_ = header;
  for (TFieldRecord f : fields) {
    f.SetStorageType(StorageTypeOf(f.TypeChar()));
    fields_.append(f);
  }
  helpLines_ = QStringList(fields_.size(), QString());
  asTable_ = true;
  OpenTable(1, currentQuadro_, QString(), QString());
  TableFirst();
  tableRecordCount_ = RecordCount(1);
  return Outcome::Success();
}

bool TPCodeQuadro::TableFirst() {
  tableRecordNo_ = 0;
  if (MultiRecord()) {
    if (!FirstRecord(1)) return false;
    tableRecordNo_ = tables_[1].currentRecord;
    return true;
  }
  if (!ReadTableRecord(1, 1)) return false;
  tableRecordNo_ = 1;
  return true;
}

// A single-record quadro uses record 1 whatever number is passed. After a failed read
// tableRecordNo_ is left at 0.
bool TPCodeQuadro::TableRead(int record) {
  tableRecordNo_ = 0;
  if (!MultiRecord()) record = 1;
  if (!ReadTableRecord(1, record)) return false;
  tableRecordNo_ = record;
  return true;
}

// Record 0 is refused before tableRecordNo_ is cleared, so that refusal keeps the position, while
// a failed write leaves it at 0.
bool TPCodeQuadro::TableWrite(int record) {
  if (record == 0) return false;
  tableRecordNo_ = 0;
  if (!MultiRecord()) record = 1;
  if (!WriteTableRecord(1, record)) return false;
  tableRecordNo_ = record;
  return true;
}

double TPCodeQuadro::TableGetNum(const QString& name) {
  const int field = FindField(name);
  if (field == 0) return 0;
  const FieldValue v = GetFieldValue(field);
  return v.numeric() ? v.number : StrToFloatSafe(v.text.trimmed());
}

// A numeric zero comes back as empty text, so a caller that must tell the number uses TableGetNum;
// an unknown name gives "Err" here and 0 there.
QString TPCodeQuadro::TableGetText(const QString& name) {
  const int field = FindField(name);
  if (field == 0) return QStringLiteral("Err");
  const FieldValue v = GetFieldValue(field);
  if (v.numeric()) return v.number == 0 ? QString() : GeneralNumberText(v.number);
  return v.text;
}

void TPCodeQuadro::TablePutText(const QString& name, const QString& text) {
  const int field = FindField(name);
  if (field == 0) return;
  const TFieldAddress a = FieldAddress(field);
  const bool numeric = a.storageType == kStorageInteger || a.storageType == kStorageSingle ||
                       a.storageType == kStorageDouble;
  // The storage type decides which argument carries the value: "12" goes to a numeric field as the
  // number 12 and to others as text.
  if (numeric) PutFieldText(a.Encode(), QString(), StrToFloatSafe(text));
  else PutFieldText(a.Encode(), text, 0);
}

void TPCodeQuadro::CloseAsTable() {
  CloseTable(1);
  asTable_ = false;
}

}  // namespace crv
