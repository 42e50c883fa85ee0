/*
 * Collects the database rows behind one printed document into numbered slots, to which the fields
 * of a print model bind by name. LoadDocumentData builds the queries and opens the header, the
 * extra header and the instalments; BindDataField marks further slots as needed, and OpenSlots
 * opens the marked ones. Binding belongs between those two calls, since loading clears the earlier
 * marks. Operator answers gather in InputEntries through AskInput and return to the tables in
 * StoreInputs, which needs the header still open. The PARACON and AnaDitta queries outlive a job,
 * while CloseDocumentData drops the other slots.
 */
#include "invoicing/engine/document_data.h"

#include <QDir>

#include "books/company_context.h"
#include "common/text_routines.h"
#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/ado_table.h"
#include "data/db_errors.h"
#include "data/field.h"
#include "data/key_values.h"
#include "data/nested_transaction.h"
#include "invoicing/engine/model_settings.h"
#include "invoicing/engine/repeated_parts.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

// The tables a caller may name: the queries are built with these names, so
// nothing else reaches the SQL text.
const QStringList kMasterTables = {"PARCFAT", "MOVIVA", "TORDCLI", "TORDFOR"};
const QStringList kDetailTables = {"PARCFATRIG", "RIGMAG", "RORDCLI", "RORDFOR"};
const QStringList kExtraTables = {"TMAG"};

// The left joins keep the DOCFATT row even when its operation code has no AUTOVEN row or that one
// has no AUTOMAG row; the joined columns are then null. The second description is renamed CAUMAG
// because DES is already taken by AUTOVEN.
const char* const kDocumentTypeSql =
    "SELECT DOCFATT.CODOP, AUTOVEN.COD, AUTOVEN.DES, AUTOMAG.DES AS CAUMAG, DOCFATT.IDDOC, DOCFATT.TIPODOC, "
    "DOCFATT.TPTRASP "
    "FROM (DOCFATT LEFT JOIN AUTOVEN ON DOCFATT.CODOP = AUTOVEN.COD) LEFT JOIN AUTOMAG ON AUTOVEN.CAUMAG = "
    "AUTOMAG.COD "
    "WHERE (((DOCFATT.IDDOC)=?));";

// The table written back for an input, by its FORMULE.ini name.
const QStringList kInputTables = {"DOCFATT", "TORDCLI", "TORDFOR", "CLIENTI", "PARACON"};

// The name is trimmed and upper-cased before the lookup, so the lists themselves must hold
// upper-case names.
bool Allowed(const QString& table, const QStringList& names) {
  return names.contains(table.trimmed().toUpper());
}

Outcome Refused(const QString& table) {
  return Outcome::Failure(QStringLiteral("Tabella non prevista per la stampa del documento: ") + table);
}

// MASTER is a placeholder in both the query templates and the result of KeyColumn, so one template
// serves several tables: for PARCFATRIG, MASTER.IDDOC becomes PARCFATRIG.IDDOC. The name ends up
// in SQL text, so pass only one that Allowed has accepted.
QString Replaced(QString text, const QString& table) {
  ReplaceAllText(text, QStringLiteral("MASTER"), table.trimmed().toUpper());
  return text;
}

}  // namespace

QStringList SlotTables(const QString& tabella) {
  // The page printer's rewriting is the wider of the two, so FORMAG is taken as FORNITO here
  // whichever printer the model is meant for.
  const QString t = RewrittenTable(tabella, PrinterVariant::Laser).trimmed().toUpper();
  if (t == QLatin1String("T1")) return kMasterTables;
  if (t == QLatin1String("T2")) return kDetailTables;
  if (t == QLatin1String("TMAG1")) return kExtraTables;
  if (t == QLatin1String("TIPODOC")) return {QStringLiteral("DOCFATT"), QStringLiteral("AUTOVEN")};
  if (t == QLatin1String("CLIENTI") || t == QLatin1String("FORNITO") || t == QLatin1String("ANADITTA") ||
      t == QLatin1String("PARACON"))
    return {t};
  return {};
}

QString KeyColumn(const QString& documentClass) {
  const QString c = documentClass.trimmed().toUpper();
  if (c == QLatin1String("ORDINI")) return QStringLiteral("MASTER.IDORD");
  if (c == QLatin1String("EFFETTI")) return QStringLiteral("MASTER.ID");
  return QStringLiteral("MASTER.IDDOC");
}

int DocumentClassNumber(const QString& documentClass) {
  const QString c = documentClass.trimmed().toUpper();
  if (c == QLatin1String("DOCFATT")) return 1;
  if (c == QLatin1String("ORDINI")) return 2;
  if (c == QLatin1String("EFFETTI")) return 3;
  return 0;
}

int SlotCountOf(PrinterVariant variant) { return variant == PrinterVariant::Laser ? 21 : 20; }

// Letter case counts here, unlike in BindDataField: "INPUT1" is an operator input, "input1" a
// plain column.
DataFieldSource ClassifyDataField(const ModelFieldRecord& record) {
  const QString t = record.Tabella.trimmed();
  if (t.startsWith(QLatin1String("SCA"))) return DataFieldSource::DueDate;
  if (t.startsWith(QLatin1String("VUOTI"))) return DataFieldSource::Container;
  if (t.startsWith(QLatin1String("SYSTEM"))) return DataFieldSource::System;
  if (t.startsWith(QLatin1String("INPUT"))) return DataFieldSource::Input;
  if (t.startsWith(QLatin1String("FORMULA"))) return DataFieldSource::Formula;
  return DataFieldSource::Plain;
}

QString RewrittenTable(const QString& tabella, PrinterVariant variant) {
  const QString t = tabella.trimmed().toUpper();
  if (t == QLatin1String("CLIMAG")) return QStringLiteral("CLIENTI");
  if (t == QLatin1String("FORMAG") && variant == PrinterVariant::Laser) return QStringLiteral("FORNITO");
  // The name comes back as received, blanks and case included, so callers trim and upper-case the
  // result again before comparing it.
  return tabella;
}

TDocumentData::TDocumentData(CompanyContext& company, PrinterVariant variant, QString modelsFolder)
    : company_(company), variant_(variant), modelsFolder_(std::move(modelsFolder)) {
  // Slots are numbered from 1, hence one element more: 22 for the page printer and 21 for the
  // dot-matrix one, which keeps kSlotExtraHeader (20) a valid index in both.
  slots_.resize(SlotCountOf(variant) + 1);
  paracon_ = NewQuery(QStringLiteral("select * from ParaCon where cod=?"), {QStringLiteral("01")});
  company_data_ = NewQuery(QStringLiteral("select * from Anaditta where cod=?"), {QStringLiteral("01")});
  // Slot and member share one query, so OpenParacon and CloseParacon act on the same dataset a
  // bound field reads.
  slots_[kSlotParacon] = {QStringLiteral("PARACON"), paracon_, false};
  slots_[kSlotCompany] = {QStringLiteral("AnaDitta"), company_data_, false};
  // A failure shows when the job opens the slots.
  try {
    // If PARACON fails, AnaDitta is not tried either. Both slots stay filled but closed, and
    // OpenSlots tries them again when they are in use.
    paracon_->Open();
    company_data_->Open();
  } catch (const EDatabaseError&) {
  }
}

TDocumentData::~TDocumentData() {
  // This call spares the two printer-level queries, so they are closed separately below.
  CloseDocumentData();
  paracon_->Close();
  company_data_->Close();
}

// Opening is left to the caller, so a slot that no field binds to need not be queried. Values are
// bound to the question marks in order.
std::shared_ptr<TMAdoQuery> TDocumentData::NewQuery(const QString& sql, const QVariantList& params) const {
  auto query = std::make_shared<TMAdoQuery>(&company_.Connection());
  query->SetSql(sql, params);
  return query;
}

TMAdoQuery* TDocumentData::DataSet(int n) const {
  // Slot 0 and numbers past the end give null; DefaultInputValue relies on this for a table it has
  // no slot for.
  if (n < 1 || n >= int(slots_.size())) return nullptr;
  return slots_[n].query.get();
}

Outcome TDocumentData::LoadDocumentData(const TDocumentPrintRequest& request) {
  const QString master = request.masterTable.trimmed().toUpper();
  const QString detail = request.detailTable.trimmed().toUpper();
  const QString extra = request.extraHeaderTable.trimmed().toUpper();
  // All three names are checked before anything is closed, so a refused request leaves the slots
  // and instalments as they were. An empty master is refused, while an empty detail or extra table
  // just leaves its slot empty.
  if (!Allowed(master, kMasterTables)) return Refused(request.masterTable);
  if (!detail.isEmpty() && !Allowed(detail, kDetailTables)) return Refused(request.detailTable);
  if (!extra.isEmpty() && !Allowed(extra, kExtraTables)) return Refused(request.extraHeaderTable);
  // Without this, a slot the new request does not fill would keep its former query, and the
  // instalments would be appended to the earlier ones.
  CloseDocumentData();
  ClassNumber = DocumentClassNumber(request.documentClass);
  const QString key = KeyColumn(request.documentClass);
  const QVariantList id{qlonglong(request.documentId)};

  slots_[kSlotHeader] = {QStringLiteral("T1"),
                         NewQuery(Replaced(QStringLiteral("Select * from MASTER WHERE ") + key + "=?", master), id),
                         false};
  if (!extra.isEmpty())
    slots_[kSlotExtraHeader] = {QStringLiteral("TMag1"),
                                NewQuery(QStringLiteral("Select * from ") + extra + QStringLiteral(" WHERE IDDOC=?"), id),
                                false};
  // The join starts from the document, so the customer is the one its CODCLI names; with no
  // matching customer the result is one row of nulls, not an empty set. For TORDCLI in class
  // ORDINI the condition reads TORDCLI.IDORD=?.
  if (request.registryTable.trimmed().toUpper() == QLatin1String("CLIENTI"))
    slots_[kSlotCustomer] = {
        QStringLiteral("Clienti"),
        NewQuery(Replaced(QStringLiteral("Select CLIENTI.* FROM MASTER LEFT JOIN CLIENTI ON MASTER.CODCLI = CLIENTI.COD WHERE ") +
                              key + "=?",
                          master),
                 id),
        false};
  // The key is equal on all the rows selected, so IDRIG alone decides their order.
  if (!detail.isEmpty())
    slots_[kSlotRows] = {QStringLiteral("T2"),
                         NewQuery(Replaced(QStringLiteral("SELECT MASTER.* FROM MASTER WHERE ") + key +
                                               QStringLiteral("=? order by ") + key + QStringLiteral(",IDRIG "),
                                           detail),
                                  id),
                         true};
  slots_[kSlotDocumentType] = {QStringLiteral("TipoDoc"), NewQuery(QString::fromLatin1(kDocumentTypeSql), id), false};
  // Marked for every document, so that OpenSlots reopens PARACON if CloseParacon has closed it in
  // the meantime.
  slots_[kSlotParacon].inUse = true;

  try {
    slots_[kSlotHeader].query->Open();
    if (!extra.isEmpty()) slots_[kSlotExtraHeader].query->Open();
    // Every instalment, in its own order (the table's natural order is no
    // order at all): the schedule a client receives is the whole of it.
    const std::shared_ptr<TMAdoQuery> dueDates =
        NewQuery(QStringLiteral("Select * From NEWSCAD WHERE NEWSCAD.IDDOC=? ORDER BY NRRATA"), id);
    dueDates->Open();
    for (dueDates->First(); !dueDates->Eof(); dueDates->Next())
      Instalments.append({dueDates->FieldByName(QStringLiteral("TOTRATA"))->AsFloat(),
                          dueDates->FieldByName(QStringLiteral("DATSCAD"))->AsDate()});
    dueDates->Close();
  } catch (const EDatabaseError& e) {
    return Outcome::Failure(e.Message());
  }
  // Success means that the queries ran, not that the document exists: an id without a row also
  // arrives here, and HeaderFound tells the two apart.
  slots_[kSlotHeader].inUse = true;
  return Outcome::Success();
}

// "CLIMAG" is rewritten to CLIENTI and matches the slot named "Clienti", giving 5. Empty slots are
// passed over, so "T2" gives 0 when the request named no detail table.
int TDocumentData::BindDataField(const QString& tabella) {
  const QString wanted = RewrittenTable(tabella, variant_).trimmed().toUpper();
  for (int n = 1; n < int(slots_.size()); ++n) {
    TDataSlot& slot = slots_[n];
    if (!slot.Filled() || slot.name.trimmed().toUpper() != wanted) continue;
    slot.inUse = true;
    return n;
  }
  return 0;
}

QString TDocumentData::DefaultInputValue(const TInputDefinition& definition, const TInputServices& services) {
  const QString table = definition.table.toUpper();
  int slot = 0;
  // DOCFATT and both order tables read from the header slot, whose query was built on the
  // request's master table.
  if (table == QLatin1String("DOCFATT") || table == QLatin1String("TORDCLI") || table == QLatin1String("TORDFOR"))
    slot = kSlotHeader;
  else if (table == QLatin1String("CLIENTI"))
    slot = kSlotCustomer;
  else if (table == QLatin1String("PARACON"))
    slot = kSlotParacon;
  TMAdoQuery* data = DataSet(slot);
  if (!data) return {};
  try {
    // An input may be asked before OpenSlots has run, so the slot is opened on demand; OpenSlots
    // later skips it as already active.
    if (!data->Active()) data->Open();
    return data->IsEmpty() ? QString() : data->FieldByName(definition.column)->AsString();
  } catch (const EDatabaseError& e) {
    if (services.showError) services.showError(e.Message());
  }
  return {};
}

QString TDocumentData::AskInput(qint64 documentId, const QString& nomeCampo, const TInputServices& services,
                               int length) {
  Q_UNUSED(documentId);
  // Past the limit the operator is not asked and nothing is recorded; the field gets an empty
  // text.
  if (InputEntries.size() >= kMaxInputs) return {};
  TInputDefinition definition;
  if (!ReadInputDefinition(FormulaFilePath(modelsFolder_), nomeCampo, &definition)) return {};
  QString answer = DefaultInputValue(definition, services);
  // Without an inputBox the loop is skipped and the stored value becomes the answer. The box's
  // result is ignored, so cancelling keeps whatever answer holds.
  while (services.inputBox) {
    services.inputBox(QStringLiteral("Dati ausiliari"), definition.prompt, &answer);
    const QString given = answer.trimmed();
    if (length <= 0 || given.size() <= length) break;
    // Refused here, where the operator can still write it shorter, not
    // when the whole document is refused for it at print; proposed again
    // as far as the field prints it, so that even a cancelled box ends.
    if (services.showError)
      services.showError(QStringLiteral("Errore nel campo %1: la risposta \"%2\" è di %3 caratteri, il campo ne "
                                        "stampa al più %4")
                             .arg(nomeCampo.trimmed(), given)
                             .arg(given.size())
                             .arg(length));
    // With length 10, an answer of 14 characters is proposed again as its first 10, which pass the
    // test on the next round if left unchanged.
    answer = given.left(length);
  }
  // Blank answers and those not to be saved are recorded too, so they count towards kMaxInputs;
  // StoreInputs sorts them out.
  InputEntries.append({definition.table, definition.column, definition.save, answer});
  return answer;
}

Outcome TDocumentData::StoreInputs(qint64 documentId) {
  QVariant customer;
  // The customer code comes from the open header, so call this before CloseDocumentData; otherwise
  // the key for CLIENTI entries stays an invalid variant.
  if (TMAdoQuery* header = DataSet(kSlotHeader); header && header->Active() && !header->IsEmpty())
    if (TField* f = header->FindField(QStringLiteral("CODCLI"))) customer = f->Value();
  TMAdoTable table(&company_.Connection());
  QStringList refused;
  for (const TInputEntry& entry : InputEntries) {
    if (entry.value.trimmed().isEmpty() || entry.save != QLatin1String("SI")) continue;
    const QString name = entry.table.trimmed().toUpper();
    if (!kInputTables.contains(name)) continue;
    // The document id is the key of DOCFATT and the order tables. CLIENTI is sought by the
    // header's customer code and PARACON by "01", the same row the constructor reads.
    QVariant key = qlonglong(documentId);
    if (name == QLatin1String("CLIENTI")) key = customer;
    if (name == QLatin1String("PARACON")) key = QStringLiteral("01");
    // Each input is a write of its own: a refused one, even one that ends
    // the engine's transaction, loses only itself; the operator is told.
    if (Outcome r = StoreInput(table, name, key, entry); !r)
      refused << FailureWithReason(QStringLiteral("Valore di %1.%2 non memorizzato").arg(name, entry.column), r).Message();
  }
  // Two entries refused for the same column and reason give the same line, which is shown once.
  refused.removeDuplicates();
  return refused.isEmpty() ? Outcome::Success() : Outcome::Failure(refused.join(QLatin1Char('\n')));
}

Outcome TDocumentData::StoreInput(TMAdoTable& table, const QString& name, const QVariant& key,
                                  const TInputEntry& entry) {
  NestedTransaction tx(company_.Connection(), TransactionStart::Savepoint);
  if (!tx.Began()) return tx.BeginFailure();
  try {
    // One table object serves all the entries, so it is closed before its name and index change.
    table.Close();
    table.SetTableName(name);
    table.SetIndexName(QStringLiteral("PrimaryKey"));
    table.Open();
    // The key is a number for documents but text for PARACON, hence the variant kind. The seek
    // goes through the PrimaryKey index chosen above.
    if (SeekKey(table, TKeyValues{TKeyValue(KeyKind::Variant, key)})) {
      table.Edit();
      table.FieldByName(entry.column)->SetAsString(entry.value);
      table.Post();
    }
    table.Close();
  } catch (const EDatabaseError& e) {
    // A failed Post can leave the edit pending; it is cancelled because the next entry reuses this
    // table object.
    if (table.Active() && table.State() != dsBrowse) table.Cancel();
    return Outcome::Failure(e.Message());
  }
  return tx.Commit();
}

QString TDocumentData::ReadFormula(const QString& nomeCampo) const {
  return ReadFormulaText(FormulaFilePath(modelsFolder_), nomeCampo);
}

Outcome TDocumentData::OpenSlots(const std::function<void()>& step) {
  for (int n = 1; n < int(slots_.size()); ++n) {
    // Called for empty and already open slots too, so a run without failure makes exactly
    // SlotCount steps, 21 or 20 by printer.
    if (step) step();
    TDataSlot& slot = slots_[n];
    if (!slot.Filled() || !slot.inUse || slot.query->Active()) continue;
    try {
      slot.query->Open();
    } catch (const EDatabaseError&) {
      return Outcome::Failure(QStringLiteral("Errore nella query:") + QString::number(n));
    }
  }
  return Outcome::Success();
}

// A failure is swallowed here; once a document is loaded PARACON is in use, so OpenSlots tries
// again and reports it.
void TDocumentData::OpenParacon() {
  try {
    if (!paracon_->Active()) paracon_->Open();
  } catch (const EDatabaseError&) {
  }
}

void TDocumentData::CloseParacon() { paracon_->Close(); }

void TDocumentData::CloseDocumentData() {
  for (int n = 1; n < int(slots_.size()); ++n) {
    TDataSlot& slot = slots_[n];
    // The flag is cleared on the two kept slots as well, so the next job opens AnaDitta only if
    // one of its fields binds to it.
    slot.inUse = false;
    if (n == kSlotParacon || n == kSlotCompany) continue;
    if (slot.query) slot.query->Close();
    // Releases the slot's query, so a pointer obtained from DataSet must not be used after this.
    // InputEntries is left alone.
    slot = TDataSlot();
  }
  Instalments.clear();
}

bool TDocumentData::HeaderFound() const {
  TMAdoQuery* header = DataSet(kSlotHeader);
  return header && header->Active() && !header->IsEmpty();
}

int TDocumentData::DocumentSign() const {
  if (ClassNumber != 1 || !HeaderFound()) return 0;
  // FindField lets a header without this column give 0 instead of an error.
  const TField* sign = DataSet(kSlotHeader)->FindField(QStringLiteral("Segno"));
  return sign ? sign->AsInteger() : 0;
}

int TDocumentData::DetailRowCount() const {
  TMAdoQuery* rows = DataSet(kSlotRows);
  // A rows slot that is filled but still closed also counts as 1, so the true number is available
  // only after OpenSlots.
  return rows && rows->Active() ? rows->RecordCount() : 1;
}

int TDocumentData::VatRateCount() const {
  TMAdoQuery* goods = DataSet(kSlotExtraHeader);
  if (!goods || !goods->Active() || goods->IsEmpty()) return 0;
  // A text column counts when it is not blank, a numeric one when it is not zero; a missing or
  // null column counts as empty.
  auto holds = [goods](const QString& column) {
    const TField* f = goods->FindField(column);
    if (!f || f->IsNull()) return false;
    return IsTextType(f->DataType()) ? !f->AsString().trimmed().isEmpty() : f->AsFloat() != 0.0;
  };
  // Searching from the highest rate down keeps gaps: with only CIVA1 and TOTIMP3 filled the answer
  // is 3, and the empty second rate is included.
  for (int n = kVatRates; n >= 1; --n)
    for (const char* column : {"CIVA", "TOTIMP", "TOTIVA"})
      if (holds(QLatin1String(column) + QString::number(n))) return n;
  return 0;
}

}  // namespace crv
