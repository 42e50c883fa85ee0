#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "books/current_records.h"
#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/journal_rows.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/engine/vat_posting.h"

namespace crv {

class CompanyContext;
struct RunProgress;

// Automatic postings: the procedures without an entry window (guided
// postings, year-end, fee invoices, imports, payment tables) build a
// journal entry or a VAT document line by line in a value they own and
// post it whole. Nothing is shared between two documents: a caller may
// keep several under construction at once.

// An automatic journal entry under construction. Its lines stand as the
// journal shows them: a negative amount given on one side is a positive
// amount on the other, so an entry whose lines balance is written whatever
// the signs its caller gave.
struct AutoEntry {
  qint64 IDWIZAR = 0;   // guided operation; 0 or less: none
  int CODWIZAR = 0;     // kind of guided operation (22: payment table)
  QDate DATREG;
  QString DESMOV;
  QString CODCENTRO;
  Currency TotDare;     // the debit lines' total, as the journal shows it
  Currency TotAvere;    // the credit lines' total
  QString UNIPRO;
  QString TIPOOPE;
  bool OKINI = false;   // opening entry
  TEntryLines lines;
  // The accounts of lines with an amount that could not be appended (empty,
  // or without a description in DESCONTI), as the caller gave them.
  QStringList missingAccounts;
  // Lines refused for a text wider than its column ("account note").
  QStringList refusedLines;
};

// Begins an automatic journal entry; centre "*" means none.
AutoEntry BeginAutoEntry(const QString& description, const QString& centre, qint64 idwizar, const QDate& date,
                         int codwizar = 0, const QString& unit = QString(), const QString& operationType = QString());
// Appends a line rounded to the company's decimals, a negative amount on
// the other side. An amount that is zero (after rounding) is no line
// (false); an amount on an empty account or one without a description in
// DESCONTI is not appended either (false) and the account is kept in
// missingAccounts.
bool AddAutoEntryLine(CompanyContext& company, AutoEntry& entry, const QString& account, const QString& side,
                      const QString& note, Currency amount, const QString& unit = QString());
// Every amount given was zero: there is nothing to write.
bool AutoEntryIsEmpty(const AutoEntry& entry);
// Why the entry cannot be written as it stands: a line was refused, or its
// lines do not balance ("Sottoconto mancante: " and the accounts when lines
// lost their account); empty when it can be written (or is empty). An
// entry whose lines balance without the lines left out is written: the
// caller that wants it whole looks at missingAccounts.
QString AutoEntryRefusal(const AutoEntry& entry);
// Writes the entry; *iddoc gets its IDDOC. An empty entry writes nothing
// and succeeds with *iddoc 0; one AutoEntryRefusal refuses fails with that
// text and writes nothing; a write that fails is the failure. Opens no
// transaction of its own: a caller posting several entries holds one.
Outcome PostAutoEntry(CompanyContext& company, const AutoEntry& entry, qint64* iddoc = nullptr);

// Deletes every journal entry of the guided operation (with its lines and
// their balances); false for an id of 0 or less or on a failure. Each
// entry deleted is a step of progress's one phase.
bool ReverseWizardOperation(CompanyContext& company, qint64 idwizar, const RunProgress* progress = nullptr);

// An automatic VAT document under construction; the header's field names
// are the MOVIVA columns they fill.
struct AutoVatDocument {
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
  QString UNIPRO;  // production unit of the header, its journal entry and lines
  // Takings collected at once (PAGONLINE 1) over these accounts; none: cash.
  std::vector<VatDocumentHeader::CollectedAmount> collectedOn;
  // The journal entry's description; empty: the register's own.
  QString journalDescription;
  // A VAT line was refused (unknown code, a kind wider than one letter):
  // the post fails.
  bool LineRefused = false;
  // Why the journal lines could not be built (an account they need is
  // missing): the post fails with it.
  QString EntryRefusal;

  TRecCauiva causal;         // loaded by the begin
  TRecCompter withholding;   // the document's withholding, none unless the caller sets it
  TVatLines vatLines;        // AddAutoVatLine
  TEntryLines entryLines;    // BuildAutoVatEntryLines, or AppendEntryLine by the caller
};

// Begins an automatic VAT document of the causal in the activity's
// section; purchases are proposed the section's next protocol.
AutoVatDocument BeginAutoVatDocument(CompanyContext& company, const QString& activity, const QString& section,
                                     const QString& centre, const QDate& date, const QString& causal);
// Adds a VAT line, merged into the line of the same code when there is
// one. A line with both amounts zero or an empty code is ignored; a line
// that cannot be added (unknown code) fails the post.
void AddAutoVatLine(CompanyContext& company, AutoVatDocument& document, const QString& vatCode,
                    const QString& kind, double taxable, double vat, double deductible);
// Appends a journal line of the caller's own to the document, as
// AddAutoEntryLine does to an entry (false: left out).
bool AddAutoVatEntryLine(CompanyContext& company, AutoVatDocument& document, const QString& account,
                         const QString& side, const QString& note, Currency amount);
// Builds the journal lines of the document into its entryLines with the
// builder of its register (PrepareVatPosting, BuildVatEntryLines: the
// counterpart's own cost or revenue account before the causal's), on
// accounts of the chart.
// A refused build (an account the lines need is missing, named) is kept
// for the post, which then fails with its message.
Outcome BuildAutoVatEntryLines(CompanyContext& company, AutoVatDocument& document, bool withTaxableLines);
// Writes the document in its own nested transaction: its IDDOC, or 0 when
// nothing was written. message gets the failure's text when the journal
// lines could not be built or one of the three writers that the operator
// hears about failed. The document ends (Active false) whatever the
// outcome.
qint64 PostAutoVatDocument(CompanyContext& company, AutoVatDocument& document, QString* message = nullptr);

extern const char* const kAutoHeaderWriteFailed;
extern const char* const kAutoVatRowsWriteFailed;
extern const char* const kAutoLinesWriteFailed;

}  // namespace crv
