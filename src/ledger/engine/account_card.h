#pragma once
#include <QDate>
#include <QList>
#include <QHash>
#include <QString>
#include <memory>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/journal_rows.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_lines.h"

namespace crv {

class CompanyContext;
class ListRowPages;

// The account card: the journal lines of one account with their running
// balance, the carried-forward and later-operations rows around a period,
// and the totals. Widget-free: the analysis dialog shows what this builds.

struct AccountCardFilter {
  QString account;
  QDate from, to;          // either may be empty
  QString centre, unit;    // cost centre, production unit (empty: any)
  bool history = false;    // lines of earlier fiscal years too
  bool showTicked = true, showUnticked = true;
  bool counterparts = false;
  bool signCheck = false;
};

// The sign of a running balance, for the "Verifica +/-" navigation.
enum class BalanceSign { None = -1, Negative = 0, Positive = 1, Zero = 2 };

struct AccountCardLine {
  qint64 IDDOC = 0;  // 0 on summary rows
  int IDRIG = 0;
  QDate DATREG;
  QString DESMOV;
  Currency DARE, AVERE, SALDO;
  QString OKSPUNTA, UNIPRO, NOTE, IDKEYF24;
  QString CONTRO, CONTRODES;
  int OKPROVV = 0;
  int PROGRIGA = 0;  // 1..n on the rows of the running balance, 0 on the totals
  BalanceSign sign = BalanceSign::None;
  int previousSame = 0, nextSame = 0;  // PROGRIGA of the neighbours of the same sign
  bool IsSummary() const { return IDDOC == 0; }
};

struct DebitCredit {
  Currency debit, credit;
  Currency Balance() const { return debit - credit; }
};

struct AccountCard;
Outcome LoadAccountCard(CompanyContext& company, const AccountCardFilter& filter, AccountCard* card);

// The rows of the card in order: the carried-forward row, the journal
// lines, the later-operations row, the totals. The journal lines stay in
// the query's pages (a few cached at a time) and a row is built when asked
// for, so a card of any length costs the same memory. Copies share the pages.
class AccountCardRows {
 public:
  int size() const { return int(head_.size()) + Paged() + int(tail_.size()) + int(totals_.size()); }
  bool isEmpty() const { return size() == 0; }
  AccountCardLine operator[](int index) const { return At(index); }
  AccountCardLine last() const { return At(size() - 1); }
  AccountCardLine At(int index) const;
  // The sign of a row's running balance (None off the sign check or on the totals).
  BalanceSign SignAt(int index) const;
  // The value a tick stored, shown from now on without reading again.
  void SetTick(int index, const QString& stored) { ticks_.insert(index, stored); }
  // Pages of journal lines held in memory now.
  int CachedPages() const;
  // The first row of the document's lines; -1 when the card has none.
  int IndexOfDocument(qint64 iddoc) const;

  class Iterator {
   public:
    Iterator(const AccountCardRows* rows, int index) : rows_(rows), index_(index) {}
    AccountCardLine operator*() const { return rows_->At(index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }

   private:
    const AccountCardRows* rows_;
    int index_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

 private:
  friend Outcome LoadAccountCard(CompanyContext&, const AccountCardFilter&, AccountCard*);
  int Paged() const;
  // Rows carrying a running balance: head, journal lines, later row.
  int RunningRows() const { return int(head_.size()) + Paged() + int(laterRow_ ? 1 : 0); }
  Currency RunningAt(int index) const;

  std::shared_ptr<const ListRowPages> pages_;
  std::shared_ptr<CompanyContext> company_;  // for the counterparts
  QString account_;
  bool counterparts_ = false, signCheck_ = false, laterRow_ = false;
  Currency carriedBalance_, linesEnd_;  // running balance before and after the journal lines
  QList<AccountCardLine> head_, tail_, totals_;  // tail_: the later row; totals_: the totals rows
  QHash<int, QString> ticks_;
};

struct AccountCard {
  DebitCredit carried, period, total;
  bool carriedRow = false, laterRow = false;
  AccountCardRows lines;
  // The cash account's first row below zero (none: null date).
  QDate negativeCashDate;
  qint64 negativeCashIddoc = 0;
  // First and last PROGRIGA of each sign (index by BalanceSign), 0 = none.
  int firstOfSign[3] = {0, 0, 0};
  int lastOfSign[3] = {0, 0, 0};
};

extern const char* const kCarriedForwardCaption;   // "Riporti ..."
extern const char* const kLaterOperationsCaption;  // "Operazioni successive ..."
extern const char* const kTotalsCaption;           // "*** TOTALI ***"
extern const char* const kPeriodPartCaption;       // "di cui periodo selezionato"

// The first day a date filter may take outside history mode.
QDate AnalysisDateFloor(const CompanyContext& company);
// "La data non può essere inferiore a " + the floor when the date is
// before it outside history mode; empty when the date is acceptable.
QString CheckAnalysisDate(const CompanyContext& company, const QDate& date, bool history);

// Reads the sums and the lines and builds the card. "Indicare sottoconto"
// without an account, "Intervallo periodo errato" for a reversed period.
Outcome LoadAccountCard(CompanyContext& company, const AccountCardFilter& filter, AccountCard* card);

// The other line of the entry on the opposite side of the analysed
// account's line, when there is exactly one; empty otherwise.
Outcome FindCounterpart(CompanyContext& company, qint64 iddoc, const QString& account, bool debitLine,
                        QString* counterpart);

// Ticks an unticked line and unticks a ticked one; the stored value comes
// back ("X" or empty). Nothing changes on a failure.
Outcome ToggleLineTick(CompanyContext& company, qint64 iddoc, int idrig, QString* stored);

// The next (or previous) account of the chart, in key order, whose
// balances show movements; empty when there is none.
Outcome NeighbourAccountWithMovements(CompanyContext& company, const QString& account, bool forward,
                                      QString* found);

// The entry behind a line: its journal lines and, for a VAT document, its
// header fields, VAT lines and their totals. The totals are computed on
// their own, so a document being entered elsewhere keeps its shared totals.
struct EntryDetails {
  TEntryLines lines;
  bool vatDocument = false;
  QString CODCAU, DESIVA, NRDOC, SERIE;
  qint64 NRPROT = 0;
  QDate DATREG, DATDOC;
  Currency TOTFATT;
  std::vector<TRigivaRow> vatRows;
  TVatLineTotals totals;
};
Outcome LoadEntryDetails(CompanyContext& company, qint64 iddoc, EntryDetails* details);

// What modifying a line's document takes, by its lock code.
struct DocumentModification {
  QString refusal;    // shown, and nothing else happens
  QString warning;    // shown before asking kContinueQuestion
  int procedure = 0;  // 302, 303, 304 or 306; 0 none
};
extern const char* const kContinueFromJournalQuestion;  // "Esegui variazione\rda movimenti di generale?"
// lockCode from DocumentLockCode; paidItems: the company keeps open items
// and the document's item is no longer untouched. When the operator agrees
// to the warning the document opens as a journal entry (306).
DocumentModification PlanDocumentModification(const QString& lockCode, bool paidItems);

}  // namespace crv
