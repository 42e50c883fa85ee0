#pragma once
// The data of one document print job, shared by the page printer and the
// dot-matrix printer: which rows the job reads (the data slots a model field
// binds to by its Tabella), the instalments, the operator's inputs and the
// formulas. One TDocumentData belongs to one printer and serves one job.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "common/outcome.h"
#include "invoicing/engine/model_records.h"
#include "invoicing/engine/model_settings.h"

namespace crv {

class CompanyContext;
class TMAdoQuery;
class TMAdoTable;

// Where the two printers differ inside the document layer.
enum class PrinterVariant { Laser, DotMatrix };

// The arguments a caller gives to either printer.
struct TDocumentPrintRequest {
  QString masterTable;      // PARCFAT, MOVIVA, TORDCLI, TORDFOR
  QString detailTable;      // PARCFATRIG, RIGMAG, RORDCLI, RORDFOR; empty: no rows
  QString documentClass = QStringLiteral("DOCFATT");  // "DOCFATT", "ORDINI", "EFFETTI"
  QString modelFile;        // the .SDF inside the models folder
  int copies = 1;
  QString destination;      // empty: ask the print options; "P" preview; "S" print
  qint64 documentId = 0;
  QString registryTable = QStringLiteral("CLIENTI");  // or FORNITO
  QString extraHeaderTable; // TMAG for goods movements
};

// The key column of a document class ("MASTER.IDDOC" for "DOCFATT",
// "MASTER.IDORD" for "ORDINI", "MASTER.ID" for "EFFETTI") and its number
// (1, 2, 3); an unknown class has number 0 and the DOCFATT key.
QString KeyColumn(const QString& documentClass);
int DocumentClassNumber(const QString& documentClass);

// Slot numbers of the datasets (component names T1, T2, PARACON, Clienti,
// AnaDitta, TipoDoc, TMag1).
enum DocumentSlot {
  kSlotHeader = 1,
  kSlotRows = 2,
  kSlotParacon = 4,
  kSlotCustomer = 5,
  kSlotCompany = 11,
  kSlotDocumentType = 12,
  kSlotExtraHeader = 20,
};
int SlotCountOf(PrinterVariant variant);  // 21 laser, 20 dot-matrix

struct TDataSlot {
  QString name;                        // the component name a Tabella must equal
  std::shared_ptr<TMAdoQuery> query;   // null: an empty slot
  bool inUse = false;
  bool Filled() const { return query != nullptr; }
};

// An instalment as the printed document shows it.
struct TDocumentInstalment {
  double amount = 0;
  QDate due;
};

struct TInputEntry {
  QString table, column, save, value;
};

// The special sources of a data field ("L"), tested on the first characters
// of its trimmed Tabella, letter case included, in this order: "SCA" due
// date, "VUOTI" container, "SYSTEM" system data, "INPUT" operator input,
// "FORMULA" expression from FORMULE.ini; otherwise a plain column.
enum class DataFieldSource { Plain, DueDate, Container, System, Input, Formula };
DataFieldSource ClassifyDataField(const ModelFieldRecord& record);

// "CLIMAG" (trimmed, any case) is table CLIENTI on both printers; "FORMAG"
// is FORNITO on the page printer only.
QString RewrittenTable(const QString& tabella, PrinterVariant variant);

// The company tables a data field's slot may stand for, by its Tabella (any
// case): T1 the header of whichever document a caller prints, T2 its rows,
// TMag1 the goods header, Clienti the customer and so on; empty for a name
// no slot has.
QStringList SlotTables(const QString& tabella);

// What a printer supplies to ask the operator an input ("Dati ausiliari",
// the prompt, the value shown first; false when cancelled) and to show a
// failure while doing so.
struct TInputServices {
  std::function<bool(const QString& caption, const QString& prompt, QString* value)> inputBox;
  std::function<void(const QString& message)> showError;
};

constexpr int kMaxInputs = 20;

class TDocumentData {
 public:
  // Opens PARACON and AnaDitta on the company's connection, as a printer
  // does when it is created.
  TDocumentData(CompanyContext& company, PrinterVariant variant, QString modelsFolder);
  ~TDocumentData();
  TDocumentData(const TDocumentData&) = delete;
  TDocumentData& operator=(const TDocumentData&) = delete;

  PrinterVariant Variant() const { return variant_; }
  CompanyContext& Company() const { return company_; }
  int SlotCount() const { return int(slots_.size()) - 1; }
  TDataSlot& Slot(int n) { return slots_.at(n); }
  // The slot's dataset, null for an empty slot.
  TMAdoQuery* DataSet(int n) const;

  // Builds the document's queries and opens the header and the instalments.
  // The document id is bound; table names must be those of the callers.
  Outcome LoadDocumentData(const TDocumentPrintRequest& request);
  // The slot whose component name equals the trimmed Tabella (any case),
  // marked in use; 0 when none.
  int BindDataField(const QString& tabella);

  // Asks an input field's value (at most kMaxInputs per job) and records it.
  // An answer longer than the field's `length` characters (0: any) is
  // refused with its reason and asked again, proposed as far as it fits.
  QString AskInput(qint64 documentId, const QString& nomeCampo, const TInputServices& services, int length = 0);
  // Writes back the recorded inputs whose Save is "SI" and value not blank,
  // each on its own: a failing entry is skipped and the others are kept.
  // A failure names each entry not written, with its reason.
  Outcome StoreInputs(qint64 documentId);
  // FORMULA of the field's section of FORMULE.ini, trimmed.
  QString ReadFormula(const QString& nomeCampo) const;

  // Opens every filled slot in use that is closed, from slot 1 up; stops at
  // the first failure, whose message names the slot ("Errore nella query:"
  // and the slot number).
  Outcome OpenSlots(const std::function<void()>& step = {});
  void OpenParacon();
  void CloseParacon();
  // Closes the job's datasets (PARACON and AnaDitta stay for the printer),
  // clears the in-use flags and the instalments.
  void CloseDocumentData();

  bool HeaderFound() const;
  // Column Segno of the header for class 1 documents, else 0.
  int DocumentSign() const;
  // The rows of the detail dataset (1 when the document has none).
  int DetailRowCount() const;
  // The VAT rates of the goods header (TMag1): the last of its rates that
  // holds a code or an amount; 0 without a goods header.
  int VatRateCount() const;

  QList<TDocumentInstalment> Instalments;  // every one stored, in NRRATA order
  QList<TInputEntry> InputEntries;
  int ClassNumber = 1;

 private:
  std::shared_ptr<TMAdoQuery> NewQuery(const QString& sql, const QVariantList& params) const;
  QString DefaultInputValue(const TInputDefinition& definition, const TInputServices& services);
  Outcome StoreInput(TMAdoTable& table, const QString& name, const QVariant& key, const TInputEntry& entry);

  CompanyContext& company_;
  PrinterVariant variant_;
  QString modelsFolder_;
  std::vector<TDataSlot> slots_;  // index 0 unused
  std::shared_ptr<TMAdoQuery> paracon_, company_data_;
};

}  // namespace crv
