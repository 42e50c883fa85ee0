#pragma once
// The one reader of documents' parts as a database stores them, for the
// rule of document_agreement.h: the company's own rows (one document,
// read inside the writer's transaction) and a received package's (every
// document, in IDDOC order) alike. What it reads of each table is written
// once, here.
#include <QString>

#include <functional>
#include <memory>

#include "common/outcome.h"
#include "entry/engine/document_agreement.h"

namespace crv {

class TMAdoConnection;

// The columns of a document's stored parts, each table's after its IDDOC.
namespace stored_columns {
inline constexpr const char* kMoviva =
    "TIPOREG, DATREG, DATDOC, ANNO, MESE, NRDOC, NRPROT, CODFOR, CODCLI, CODANA, TOTFATT, OKCESP, OKPAGAME, "
    "IDDOCFATPAG, CODCAU, OKINTRA, PAGONLINE, OKLINKAUTOFT";
inline constexpr const char* kRigiva = "IDRIG, IMP, IVA, DET, TVENT";
inline constexpr const char* kGiocon = "DATREG, ANNO, MESE, OKFISC, OKINI, OKIVA";
inline constexpr const char* kMovcon = "IDRIG, DATREG, ANNO, MESE, OKFISC, OKINI, KEYCONTO, DARE, AVERE";
inline constexpr const char* kCompter = "TOTFATT, TOTRIT, TOTTRATT, NETTO, CODRIT";
inline constexpr const char* kNewpart = "KEYCONTO, TOTFATT, TOTRIT, TRATTENUTE, TOTPART";
}  // namespace stored_columns

// What the rows name, as the database that holds them describes it: the
// company's registers or the package's own copies.
class StoredPartsCodes {
 public:
  virtual ~StoredPartsCodes() = default;
  // The causal's terms (found false when it has none of the code).
  virtual CausalTerms Causal(const QString& code) = 0;
  // Whether the purchase iddoc of the supplier under the causal (causalCode)
  // calls for a self-invoice (PurchaseCallsForSelfInvoice with the
  // supplier's country and NOAUTOFT; a supplier it has not: by the causal).
  // The company's own judges a stored purchase by the terms it was saved
  // with (saved_purchase_kind.h).
  virtual bool CallsForSelfInvoice(qint64 iddoc, const QString& causalCode, const CausalTerms& causal,
                                   const QString& supplier) = 0;
  // The withholding code's account on the document's side: RITVERS for a
  // purchase, RITSUB for a sale (empty without the code).
  virtual QString WithholdingAccount(const QString& code, bool purchase) = 0;
  // Why a code could not be read, empty when all could.
  virtual FailureText Failure() const { return {}; }
};

// Reads the documents' parts: a VAT header (MOVIVA) with its rows
// (RIGIVA), the journal header (GIOCON) with its lines (MOVCON), the
// withholding (COMPTER) and the open item (NEWPART) of one IDDOC. A
// journal line without its header is read (and seen) but kept in no part.
class StoredPartsReader {
 public:
  // Every document the database holds, in IDDOC order, each table read in
  // one scan.
  StoredPartsReader(TMAdoConnection& db, StoredPartsCodes& codes);
  // The document iddoc alone.
  StoredPartsReader(TMAdoConnection& db, StoredPartsCodes& codes, qint64 iddoc);
  // The documents of ids from..to, in IDDOC order (a slice of a package).
  StoredPartsReader(TMAdoConnection& db, StoredPartsCodes& codes, qint64 from, qint64 to);
  ~StoredPartsReader();
  StoredPartsReader(const StoredPartsReader&) = delete;
  StoredPartsReader& operator=(const StoredPartsReader&) = delete;

  // Called on every journal line as read, before its amounts are taken
  // (a package's bound on what it moves): false stops the reading, the
  // caller saying why.
  std::function<bool(qint64 iddoc, int idrig, double dare, double avere)> lineSeen;

  // The next document's parts; false at the end or when a read failed
  // (Failure). A document with neither a VAT nor a journal header (side
  // rows alone) is skipped.
  bool Next(DocumentParts* parts);
  // Why a read failed (the table in FailedTable), empty when none did.
  FailureText Failure() const;
  QString FailedTable() const { return failedTable_; }

 private:
  class Scan;
  struct Scans;
  std::unique_ptr<Scans> scans_;
  StoredPartsCodes& codes_;
  FailureText failure_;
  QString failedTable_;
};

}  // namespace crv
