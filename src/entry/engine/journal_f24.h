#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "books/paracon.h"
#include "common/currency.h"
#include "entry/engine/journal_side_lines.h"

namespace crv {

// One tax row of an F24 form as the journal posts it.
struct TRecF24Row {
  QString section, code, period, note, category, categoryDescription;
  Currency debit, credit;
  QString description;  // as the journal line's note
  QString account;      // the posting account the parameters give it
};

// An F24 form of the tax package read for its posting.
struct TRecF24 {
  bool found = false;
  QString IDKEY;
  QDate paymentDate;         // SCAD.DATA
  Currency balance;          // S6SALDO, the balance paid
  QString bankNumber;        // the form's bank account number
  QString bankAccount;       // its posting account
  bool vehicleForm = false;  // the car-registration form (F24AUTO)
  std::vector<TRecF24Row> rows;
};
extern TRecF24 RecF24;
void ClearRecF24();

// The posting account of the payment side: the account of the bank whose
// number the form carries; the company's cash without a number; the
// parameters' own bank account when still none.
QString F24BankAccount(const TRecParaF24& parameters, const QString& bankNumber, const QString& cashAccount);
// The posting account of a tax row: the account of its tax code; else of
// its category (1 to 15); else of its section.
QString F24RowAccount(const TRecParaF24& parameters, const QString& code, const QString& category,
                      const QString& section);
// "code/period", "NT " + the note when there is one, followed by
// " (category description)" when the category has one.
QString F24RowDescription(const QString& code, const QString& period, const QString& note,
                          const QString& categoryDescription);

// The journal entry that posts the payment of a form.
struct F24EntryPrefill {
  QDate DATREG;
  QString DESMOV;
  JournalLineRequests lines;
};
F24EntryPrefill F24EntryFromForm(const TRecF24& form);

}  // namespace crv
