#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TMemDataSet;

// Automatic postings: the procedures without an entry window (guided
// postings, year-end, fee invoices, imports, payment tables) build a
// journal entry or a VAT document line by line in the shared work buffers
// and post it whole. The module switches they share live in PostingFlags
// (AutoLineCentre, EntryLineAppended, AutoEntryHeaderMode, SkipTaxableLines,
// LastAutoEntryId, PostingProgressOff, ReversalDone).

// The automatic journal entry under construction.
struct TRecAutoMovcon {
  qint64 IDWIZAR = 0;   // guided operation; 0 or less: none
  int CODWIZAR = 0;     // kind of guided operation (22: payment table)
  QDate DATREG;
  QString DESMOV;
  QString CODCENTRO;
  Currency TotDare;     // signed sum of the debit amounts appended
  Currency TotAvere;    // signed sum of the credit amounts appended
  QString UNIPRO;
  QString TIPOOPE;
  bool OKINI = false;   // opening entry; set by the caller after the begin
};

// The automatic VAT document under construction; field names are the
// MOVIVA columns they fill.
struct TRecAutoMoviva {
  bool Active = false;
  qint64 IDDOC = 0;
  QString CODATT;
  int TipoAtt = 0;
  QString CODCAU, DESIVA;
  QDate DATREG;
  QString ANNO, MESE, TIPOREG, NRSEZ;
  QString CODCLI, CODFOR, CODANA;
  QDate DATDOC;
  qint64 NRDOC = 0;
  qint64 NRPROT = 0;
  Currency TOTFATT;
  QString SERIE, NRPART, CODCENTRO;
  bool OKIVA = false, OKCESP = false, OKINTRA = false, OKGIOCON = false;
  bool OKCOMPTER = false, OKRATEI = false, OKRATE = false, OKSTORNI = false, OKTABPAG = false;
  bool OKAUTOFT = false;
  int PAGONLINE = 0;
  QString CR, CODRIT, NOTE;
  Currency SEGNOOPE;
  Currency TOTVAL;
  QString CODVAL;
  bool OKBOLL = false;
  QString CONTOPAG;
  int TIPOOPE = 0;
  int PAGATA = 0;
  int IVASOSP = 0;
  // A VAT line was refused (unknown code, failed append): the post fails.
  bool LineRefused = false;
  // Why the journal lines could not be built (a parameter account
  // missing): the post fails with it.
  QString EntryRefusal;
};

extern TRecAutoMovcon RecAutoMovcon;
extern TRecAutoMoviva RecAutoMoviva;
extern const TRecAutoMoviva RecAutoMovivaBlank;

// The shared work buffers: the company module's tpMOVCON and tpRIGIVA when
// the module exists, otherwise a process-wide pair of the same shape (tools
// and tests post without the module).
TMemDataSet& AutoEntryBuffer();
TMemDataSet& AutoVatLineBuffer();

// Begins an automatic journal entry: empties the entry buffer and fills
// RecAutoMovcon; centre "*" means none.
void BeginAutoEntry(CompanyContext& company, const QString& description, const QString& centre, qint64 idwizar,
                    const QDate& date, int codwizar, const QString& unit, const QString& operationType);
// Appends a line (AppendEntryLine: zero amounts, empty or unknown accounts
// are left out) and adds the amount, signed, to the side's total.
void AddAutoEntryLine(CompanyContext& company, const QString& account, const QString& side, const QString& note,
                      double amount, const QString& unit);
// Writes the entry: its IDDOC; 0 when it is empty or does not balance
// (nothing written, the buffer kept); -1 when a write failed. Opens no
// transaction of its own: a caller posting several entries holds one.
qint64 PostAutoEntry(CompanyContext& company);

// Deletes every journal entry of the guided operation (with its lines and
// their balances); false for an id of 0 or less or on a failure. Sets
// PostingFlags.ReversalDone to the result.
bool ReverseWizardOperation(CompanyContext& company, qint64 idwizar);

// Begins an automatic VAT document of the causal in the activity's
// section; purchases are proposed the section's next protocol.
void BeginAutoVatDocument(CompanyContext& company, const QString& activity, const QString& section,
                          const QString& centre, const QDate& date, const QString& causal,
                          const QString& unused = QString());
// Adds a VAT line, merged into the line of the same code when there is
// one. A line with both amounts zero or an empty code is ignored; a line
// that cannot be added (unknown code, failed append) fails the post.
void AddAutoVatLine(CompanyContext& company, const QString& vatCode, const QString& kind, double taxable,
                    double vat, double deductible);
// Builds the journal lines of the document into the entry buffer with the
// builder of its register. A refused build (an account the lines need is
// missing) is kept for the post, which then fails with its message.
Outcome BuildAutoVatEntryLines(CompanyContext& company, bool withTaxableLines);
// Writes the document in its own nested transaction: its IDDOC, or 0 when
// nothing was written. message gets the failure's text when the journal
// lines could not be built or one of the three writers that the operator
// hears about failed. The document ends whatever the outcome.
qint64 PostAutoVatDocument(CompanyContext& company, QString* message = nullptr);

extern const char* const kAutoHeaderWriteFailed;
extern const char* const kAutoVatRowsWriteFailed;
extern const char* const kAutoLinesWriteFailed;

}  // namespace crv
