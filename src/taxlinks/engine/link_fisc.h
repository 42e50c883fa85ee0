#pragma once
#include <QDate>
#include <QString>

#include <memory>

#include "books/f24_form.h"
#include "books/paracon.h"
#include "common/currency.h"
#include "common/outcome.h"
#include "taxforms/engine/taxform_environment.h"

namespace crv {

class TMAdoConnection;
class TPCodeTable;

// The multi-year totals of the package's RICAPLURI for one year: 1 the
// quotas of the year's rows, 2 their yearly quotas, 3 their residuals, 4
// the quotas of earlier years' residuals falling into the year, 5 = 2 + 4,
// 6 = 4, 7 the part of 4 from rows of 2007 and before. Index 0 is unused.
struct RicapluriTotals {
  Currency field[8];
};

// The link to the tax-return package's archives: its database (the
// connection given, the data module's DBFiscali) and its quadri read and
// written as tables. Every operation closes the quadro tables it opened.
class TLinkFisc {
 public:
  TLinkFisc(const TaxFormEnvironment& environment, TMAdoConnection& package);
  ~TLinkFisc();
  TLinkFisc(const TLinkFisc&) = delete;
  TLinkFisc& operator=(const TLinkFisc&) = delete;

  // Totals of the rows of company and type up to year; false (totals 0)
  // when the package's database is not connected, the company is empty or
  // the query fails. The database is the caller's to open.
  bool ReadRicapluri(const QString& company, const QString& type, RicapluriTotals* totals, const QString& year);
  // Amounts of the company's income-tax return (quadro 760F of model 760):
  // the interest carried forward of 2009 and 2010, the exceeding ROL of
  // 2011; 0 for other years or when the quadro does not open.
  Currency ReadIntRip(const QString& company, const QString& year);
  Currency ReadRolEcc(const QString& company, const QString& year);

  // Reads record of the quadro ("F24" or "F24AUTO") of company and year
  // into form, with the posting accounts of the F24 parameters and the
  // company's cash account; the found flag (false before 2007).
  bool ReadF24(const QString& company, const QString& year, int record, const QString& quadro,
               const TRecParaF24& parameters, const QString& cashAccount, TRecF24* form);

  // Marks (posted) or unmarks the form key of the accounting company
  // companyCode as posted on date: the form record's OKCONT and DATA.CONT
  // and its ARCF24 row's OKCONT and DATCONT change together or not at all:
  // the row's update waits in a nested transaction for the record's write.
  // The package's database is opened and closed around the call; an empty
  // key fails without a message.
  Outcome MarkF24Posted(const QString& companyCode, const QString& key, bool mark, const QDate& date);

  // The quadro table of company, model, year and quadro, its record read;
  // true when the table opened.
  bool OpenQuadroTable(const QString& company, const QString& model, int record, const QString& year,
                       const QString& quadro);
  bool ReadQuadroRecord(int record);
  bool WriteQuadroRecord(int record);
  void CloseQuadroTable();
  bool QuadroTableOpen() const;
  Currency GetQuadroAmount(const QString& field);
  QString GetQuadroText(const QString& field);
  void PutQuadroText(const QString& field, const QString& text);
  void PutQuadroDate(const QString& field, const QDate& date);

  // REL of the package's VERSIONE row "01"; empty when the database is not
  // connected or on error.
  QString ReadFiscalRelease() const;

 private:
  bool Connected() const;
  void AddF24Rows(const QString& section, const QString& codeField, const QString& debitField,
                  const QString& periodField, const QString& creditField, const QString& noteField, int first,
                  int last, const TRecParaF24& parameters, TRecF24& form);

  TMAdoConnection& package_;
  std::unique_ptr<TPCodeTable> table_, f24_, codtrib_;
};

// ddmmyyyy with a four-digit year; empty for an invalid date.
QString F24DateText(const QDate& date);
// The date of an 8-character ddmmyyyy text; invalid for any other length
// or an impossible date.
QDate F24TextDate(const QString& text);
// True when the text is exactly "X".
bool F24Mark(const QString& text);

}  // namespace crv
