#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "exchange/engine/external_entry_file.h"
#include "exchange/engine/impext_settings.h"

namespace crv {

class CompanyContext;
class TMemDataSet;

// The import of VAT documents from another package's record file into the
// open company: the records of one external company are listed and
// checked against the company and the mapping, then posted all at once,
// each as an automatic VAT document, creating the customers and suppliers
// not known yet.

// A listed record (a row of the list Dettagli).
struct ExternalEntryRow {
  int NRIG = 0;
  int record = 0;  // its record in the file
  QString OKERR;   // "X": a check failed
  QString CAUSALE, CAUDES;
  QDate DATDOC;
  qint64 NRDOC = 0;
  QString SERIE;
  Currency TOTFATT;
  QString CAUPAG, DESPAG;
  QString CODANA;  // left empty
  QString DESANA, INDANA, CAP, CITTA, PR, CODFISC, PIVA, PFISICA;
  int NRALIQ = 0;
  std::array<TDATIIVA, 8> iva;
  QString STATO;
};

// What a load leaves: the rows, the error memo, the register warnings to
// show (each once), whether a check failed.
struct ExternalLoad {
  std::vector<ExternalEntryRow> rows;
  QStringList memo;
  QStringList warnings;
  bool errors = false;
};

inline constexpr char kLoadErrorsMessage[] = "Errori nel file origine o nei parametri di importazione";
inline constexpr char kNoActivityMessage[] = "Manca il codice attività nei parametri di importazione";
inline constexpr char kImportFailedMessage[] = "Errore durante l'importazione";
inline constexpr char kImportDoneMessage[] = "Importazione effettuata con successo";

// The row list's columns, titles and order.
void DefineExternalEntryList(TMemDataSet& list);
void AppendExternalEntryRow(TMemDataSet& list, const ExternalEntryRow& row);

// Lists and checks the records of settings.CODDITTA_ORIG in the open
// file; step (when set) after every record.
void LoadExternalEntries(CompanyContext& company, const ImportSettings& settings, ExternalEntryFile& file,
                         ExternalLoad* load, const std::function<void()>& step = {});

// The account key of the document's customer (sales causals) or supplier
// (purchases) found by VAT number, else tax code, else name; with create,
// one not found is added with the next six-digit code. Empty for takings
// and for a row without VAT number, tax code and name; a failure when a
// lookup or the new row fails.
Outcome FindOrCreateCounterpart(CompanyContext& company, const QString& causal, const ExternalEntryRow& row,
                                bool create, QString* key);

// Posts one row as an automatic VAT document.
Outcome PostExternalRow(CompanyContext& company, const ImportSettings& settings, const ExternalEntryRow& row);

// Posts every row in one transaction: all or nothing. The failure reads
// "Errore durante l'importazione", the row and the reason.
Outcome ImportExternalEntries(CompanyContext& company, const ImportSettings& settings,
                              const std::vector<ExternalEntryRow>& rows, const std::function<void()>& step = {});

}  // namespace crv
