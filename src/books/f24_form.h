#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "books/paracon.h"
#include "common/currency.h"

namespace crv {

// One tax row of an F24 form of the tax-return package.
struct TRecF24Row {
  QString section, code, period, note, category, categoryDescription;
  Currency debit, credit;
  QString description;  // as the journal line's note
  QString account;      // the posting account the parameters give it
};

// An F24 form of the tax-return package read for its posting; the quadro
// field each member comes from is named beside it.
struct TRecF24 {
  static constexpr int kMaxRows = 30;
  bool found = false;        // a form of 2007 or later was read
  QString IDKEY;
  QString bankNumber;        // CCNUM
  Currency totalDebit;       // S6.TOTDEB
  Currency totalCredit;      // S6.TOTCOMP
  Currency balance;          // S6SALDO, the balance paid
  QDate paymentDate;         // SCAD.DATA, the due date
  QDate consDate;            // CONS.DATA
  QDate deliveryDate;        // DATA.CONSEGNA
  bool notPaid = false;      // NOPAG
  bool lateRegularised = false;  // OK.RAVV
  bool printed = false;      // OKSTP
  bool corrected = false;    // OKCORVELAQV
  bool posted = false;       // OKCONT
  QDate postingDate;         // DATA.CONT
  QString bankAccount;       // the posting account of the payment side
  bool vehicleForm = false;  // the car-registration form (F24AUTO)
  std::vector<TRecF24Row> rows;  // at most kMaxRows
};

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

}  // namespace crv
