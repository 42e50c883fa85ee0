#pragma once
// The general journal (libro giornale) and the brogliaccio of the general
// entries, on the official-book page frame: each entry numbered after the
// last entry of the book, its description wrapped beside its journal rows.
// A definitive print takes only entries not yet on the book and, once its
// pages went out, marks them, stores the journal's progressives (activity
// "*", register "5", section "*") and the multi-company book row together.
#include <QDate>
#include <QString>
#include <QVariantList>
#include <array>
#include <vector>

#include "common/outcome.h"
#include "printing/engine/grid_report.h"
#include "printing/engine/official_book_store.h"
#include "printing/engine/register_frame.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

struct JournalChoice {
  int kind = 0;                // SELREG: 1 journal, 2 brogliaccio of the general entries
  QString CODCENTRO, CENTRI_DES;
  QString ANNO;
  QDate DAT1, DAT2;
  bool definitive = false;     // only the journal without a cost centre
  int OKPROVV = -1;            // -1 with the provisional entries, 0 without, 1 only them
  QString CODREG;              // multi-company book
  TCompanyBlock company;
  // Where the journal's pages and entry numbers run on from (the
  // brogliaccio's from nothing); read by the print's open (without the
  // multi-company book) when the caller brought none.
  TBookStart start;
};

QString JournalTitle(int kind);
// A definitive print of the journal itself (no cost centre, not the
// brogliaccio): the stamped book.
bool JournalIsBook(const JournalChoice& choice);
// The journal's progressives of the choice's year.
TRecSezionali JournalBookKey(const JournalChoice& choice);
// Reads where a print of the journal starts: the journal's progressives
// and, for a company printing on a multi-company book, that book's used
// pages.
Outcome ReadJournalStart(CompanyContext& company, TMAdoConnection* global, JournalChoice* choice);

// The year typed for the journal is one of the company's fiscal years:
// from that of its first entry to that of its last one or the current one,
// whichever comes later. An empty year passes (the required check asks).
Outcome CheckJournalYear(CompanyContext& company, const QString& year);

// The checks before a print, in order, with their messages; the count of
// provisional entries in the range is read for a definitive print (a
// failing count refuses it).
Outcome CheckJournalChoice(CompanyContext& company, const JournalChoice& choice);

// One printed line: number, date, description, account, account
// description, debit, credit.
struct TRecMovgio {
  std::array<QString, 7> cell;
};

class TJournalPrint {
 public:
  TJournalPrint(CompanyContext& company, JournalChoice choice);
  const JournalChoice& Choice() const { return choice_; }
  bool Definitive() const { return definitive_; }

  Outcome OpenJournalRows(bool* any);
  void PrepareLayout(TWinPRNREG& frame, bool laser);
  Outcome LayOut(TWinPRNREG& frame, int rowsPerPage, std::vector<TRegisterPage>* pages);
  void JournalRow(int page, int row, int column, bool footer, QString& value, QString& text, bool& blank,
                  int& state);

  bool NextLine();
  void LoadEntry();
  const std::vector<TRecMovgio>& Lines() const { return lines_; }

  const std::vector<qint64>& Marks() const { return marks_; }
  // What the print read of each marked entry (its date, description and
  // rows), in the order of Marks: the marks are written only on entries
  // that still read the same.
  const std::vector<QByteArray>& MarkedContents() const { return markedContents_; }
  // The entries of the choice the print takes (for a definitive print those
  // not yet on the book): the condition on GIOCON and its values.
  QString Selection(QVariantList* params) const;
  QDate LastEntryDate() const { return lastDate_; }
  int LastEntryNumber() const { return lastNumber_; }

 private:
  struct Entry {
    qint64 IDDOC = 0;
    QDate DATREG;
    QString DESMOV;
    QByteArray content;  // of a definitive print: the header as read
  };
  CompanyContext& company_;
  JournalChoice choice_;
  bool definitive_ = false;
  // The rows of the entries from chunkStart_ on, read in one statement.
  struct EntryRow {
    QString account, accountName;
    double debit = 0, credit = 0;
  };
  Outcome ReadChunk(int first);
  std::vector<Entry> entries_;
  std::vector<std::vector<EntryRow>> chunk_;
  int chunkStart_ = 0;
  int entryIndex_ = -1;
  std::vector<TRecMovgio> lines_;
  int currentLine_ = 0;
  int number_ = 0;
  QDate lastDate_;
  int lastNumber_ = 0;
  std::vector<qint64> marks_;
  std::vector<QByteArray> markedContents_;
  QString failure_;
};

using JournalPages = TRegisterBookPages;

using JournalOutput = TBookOutput;

Outcome BuildJournal(TJournalPrint& run, const JournalOutput& output, JournalPages* pages, bool* any);

// After the pages of a definitive journal went out: GIOCON.OKBOLL on the
// printed entries still unmarked, the journal's progressives and the book
// row, together or not at all. An entry another workstation marked,
// deleted or changed since the print read it, or posted in the print's
// range meanwhile, refuses the whole store (kind FailureKind::Changed):
// the operator prints again.
Outcome StoreJournalPrint(CompanyContext& company, TMAdoConnection* global, const TJournalPrint& run,
                          int pagesPrinted);

Outcome PrintJournalPdf(CompanyContext& company, TMAdoConnection* global, const JournalChoice& choice,
                        const QString& pdfFile, int* pages);

}  // namespace crv
