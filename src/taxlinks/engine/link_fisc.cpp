/*
 * Reads totals, amounts and F24 forms from the tax-return package, and sets or clears a form's
 * posted mark there. Data come in two ways: by SQL on the package's connection, and through quadro
 * tables that get their model, year and company before they are opened. The public quadro calls,
 * the amount readers and the marking share one table, so opening a quadro closes the one before
 * it; reading a form uses two tables of its own. Marking goes from the form's key to its ARCF24
 * row, and from the row to the quadro and record that hold the form.
 */
#include "taxlinks/engine/link_fisc.h"

#include "books/f24_package.h"
#include "books/fiscal_database.h"
#include "common/rounding.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "taxforms/engine/pcode_table.h"

namespace crv {
namespace {

// Builds the row suffix of the field names: 3 gives "03" and 28 gives "28".
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Closes a quadro table however the operation ends.
struct TableCloser {
  // A reference, not a copy: the table must outlive the closer. It covers the early returns of the
  // functions that declare it.
  TPCodeTable& table;
  ~TableCloser() { table.CloseTable(); }
};

// Closes the package's database however the call ends.
struct FiscalDatabaseCloser {
  ~FiscalDatabaseCloser() { CloseFiscalDatabase(); }
};

}  // namespace

QString F24DateText(const QDate& date) {
  if (!date.isValid()) return {};
  return QStringLiteral("%1%2%3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QDate F24TextDate(const QString& text) {
  if (text.size() != 8) return {};
  // toInt would also accept a sign or a blank, such as "+1" for a day, so each character must be
  // an ASCII digit. An impossible date such as 31022010 passes this test and comes out as an
  // invalid QDate.
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
  return QDate(text.mid(4, 4).toInt(), text.mid(2, 2).toInt(), text.left(2).toInt());
}

bool F24Mark(const QString& text) { return text == QLatin1String("X"); }

// The connection is kept by reference and must outlive this object. The three tables are created
// here but opened only by the operations that need them.
TLinkFisc::TLinkFisc(const TaxFormEnvironment& environment, TMAdoConnection& package)
    : package_(package),
      table_(std::make_unique<TPCodeTable>(environment)),
      f24_(std::make_unique<TPCodeTable>(environment)),
      codtrib_(std::make_unique<TPCodeTable>(environment)) {}

// Only the shared table can still be open here, left so by a caller of OpenQuadroTable; ReadF24
// closes the other two on each of its returns.
TLinkFisc::~TLinkFisc() { CloseQuadroTable(); }

bool TLinkFisc::Connected() const { return package_.Connected(); }

bool TLinkFisc::ReadRicapluri(const QString& company, const QString& type, RicapluriTotals* totals,
                              const QString& year) {
  *totals = RicapluriTotals();
  if (!Connected() || company.isEmpty()) return false;
  bool whole = false;
  int y = year.trimmed().toInt(&whole);
  if (!whole) y = 0;
  QList<QVariantList> rows;
  // The values are bound: a code holding quotes reads nothing instead of
  // ending the statement.
  if (!package_.Select(QStringLiteral("SELECT ANNO, NRANNIRES, QUOTAIND, QUOTAANNO, RESIDUO "
                                     "FROM RICAPLURI WHERE CODDITTA = ? AND TIPO = ? AND ANNO <= ?"),
                      {company, type, year}, &rows))
    return false;
  // The sums build up in a local and are copied out at the end, so a return of false leaves the
  // caller with the zero totals set at the start.
  RicapluriTotals t;
  for (const QVariantList& r : rows) {
    const int a = r[0].toString().trimmed().toInt();
    const int n = r[1].toInt();
    const Currency residual = Currency::FromDouble(r[4].toDouble());
    Currency quota, remainder;
    // The residual is split into n equal quotas, and what rounding leaves over is kept apart so
    // that the parts add up to the residual again. For 1000 over 3 years with a quota of 333.33,
    // the remainder is 0.01. With n zero or negative both stay zero, which also avoids a division
    // by zero.
    if (n > 0) {
      quota = RoundAmount(2, residual / n);
      remainder = residual - quota * n;
    }
    // A row of the requested year gives its stored amounts and its whole residual; its residual
    // quotas start the year after.
    if (a == y) {
      t.field[1] += Currency::FromDouble(r[2].toDouble());
      t.field[2] += Currency::FromDouble(r[3].toDouble());
      t.field[3] += residual;
    } else if (n >= y - a) {
      // An earlier row counts while its n years last, and its last year also takes the remainder.
      // A 2007 row with n = 3, residual 1000 and quota 333.33 gives 333.33 for 2008 and 2009, then
      // 333.34 for 2010, where n equals y - a; for 2011 it gives nothing, since 3 is less than 4.
      t.field[4] += quota;
      if (a <= 2007) t.field[7] += quota;
      if (n == y - a) {
        t.field[4] += remainder;
        if (a <= 2007) t.field[7] += remainder;
      }
    }
  }
  // These two are derived from the finished sums, so they must come after the loop.
  t.field[5] = t.field[2] + t.field[4];
  t.field[6] = t.field[4];
  *totals = t;
  return true;
}

// The amount is a difference between columns of F121, and the columns change with the year. With
// 100 and 250 in the first two, 2009 gives 250 - 100 = 150; with 500 in the third, 2010 gives 500
// - 100 - 250 = 150. The result is not limited at zero and can be negative.
Currency TLinkFisc::ReadIntRip(const QString& company, const QString& year) {
  if (year != QLatin1String("2009") && year != QLatin1String("2010")) return {};
  if (!OpenQuadroTable(company, QStringLiteral("760"), 1, year, QStringLiteral("760F"))) return {};
  Currency value = GetQuadroAmount(QStringLiteral("F121.2")) - GetQuadroAmount(QStringLiteral("F121.1"));
  if (year == QLatin1String("2010"))
    value = GetQuadroAmount(QStringLiteral("F121.3")) - GetQuadroAmount(QStringLiteral("F121.1")) -
            GetQuadroAmount(QStringLiteral("F121.2"));
  // The amounts must be read before this, because GetQuadroAmount answers zero on a closed table.
  CloseQuadroTable();
  return value;
}

// Works on the shared table like ReadIntRip: for the year it handles, a quadro the caller had open
// is closed and not reopened.
Currency TLinkFisc::ReadRolEcc(const QString& company, const QString& year) {
  if (year != QLatin1String("2011")) return {};
  if (!OpenQuadroTable(company, QStringLiteral("760"), 1, year, QStringLiteral("760F"))) return {};
  const Currency value = GetQuadroAmount(QStringLiteral("F120.2"));
  CloseQuadroTable();
  return value;
}

bool TLinkFisc::ReadF24(const QString& company, const QString& year, int record, const QString& quadro,
                        const TRecParaF24& parameters, const QString& cashAccount, TRecF24* form) {
  *form = TRecF24();
  // Both closers are declared before the first open, so each return below leaves the two tables
  // closed.
  TableCloser closeForm{*f24_};
  TableCloser closeCodes{*codtrib_};
  f24_->SetModName(QStringLiteral("F24"));
  f24_->SetAnnoFisc(year);
  f24_->SetCodDitta(company);
  if (!f24_->OpenTable(quadro) || !f24_->ReadRecord(record)) return false;
  codtrib_->SetModName(QStringLiteral("ANACOM"));
  codtrib_->SetAnnoFisc(QString());
  codtrib_->SetCodDitta(QString());
  if (!codtrib_->OpenTable(QStringLiteral("CODTRIB"))) return false;
  // The years are compared as text, which agrees with their numeric order only while they have
  // four digits. On this return the form is still empty and its found flag false.
  if (year < QLatin1String("2007")) return false;
  TRecF24& f = *form;
  f.found = true;
  TPCodeTable& t = *f24_;
  f.bankNumber = t.GetText(QStringLiteral("CCNUM")).trimmed();
  f.IDKEY = t.GetText(QStringLiteral("IDKEY")).trimmed();
  f.totalDebit = Currency::FromDouble(t.GetNum(QStringLiteral("S6.TOTDEB")));
  f.totalCredit = Currency::FromDouble(t.GetNum(QStringLiteral("S6.TOTCOMP")));
  f.balance = Currency::FromDouble(t.GetNum(QStringLiteral("S6SALDO")));
  f.paymentDate = F24TextDate(t.GetText(QStringLiteral("SCAD.DATA")));
  f.consDate = F24TextDate(t.GetText(QStringLiteral("CONS.DATA")));
  f.deliveryDate = F24TextDate(t.GetText(QStringLiteral("DATA.CONSEGNA")));
  f.notPaid = F24Mark(t.GetText(QStringLiteral("NOPAG")));
  f.lateRegularised = F24Mark(t.GetText(QStringLiteral("OK.RAVV")));
  f.printed = F24Mark(t.GetText(QStringLiteral("OKSTP")));
  f.corrected = F24Mark(t.GetText(QStringLiteral("OKCORVELAQV")));
  f.posted = F24Mark(t.GetText(QStringLiteral("OKCONT")));
  f.postingDate = F24TextDate(t.GetText(QStringLiteral("DATA.CONT")));
  f.vehicleForm = quadro == QLatin1String("F24AUTO");
  // The vehicle form has one list of 28 rows. It has no credit field, so the credit of its rows is
  // zero, and it is the only form whose rows carry a note, taken from NUMTEL.
  if (f.vehicleForm) {
    AddF24Rows(QStringLiteral("1"), QStringLiteral("CODTRIB."), QStringLiteral("DEB."), QStringLiteral("ANNORIF."),
               QString(), QStringLiteral("NUMTEL."), 1, 28, parameters, f);
  } else {
    // Each entry names the fields of one section without their row number. Sections 3 and 4 share
    // the S4 fields and are told apart by row, 1 to 4 and 5 to 8; sections 5 and 6 share the S5
    // fields in the same way but take the period from different ones. Together they allow 23 rows.
    const struct {
      const char *section, *code, *debit, *period, *credit;
      int first, last;
    } kSections[] = {{"1", "S2TRIB", "S2DEB", "S2PER", "S2CRE", 1, 6},   {"2", "S3CAU", "S3DEB", "S3AANNO", "S3CRE", 1, 4},
                     {"3", "S4TRIB", "S4DEB", "S4PER", "S4CRE", 1, 4},   {"4", "S4TRIB", "S4DEB", "S4PER", "S4CRE", 5, 8},
                     {"5", "S5CAU", "S5DEB", "S5RIF", "S5CRE", 1, 3},    {"6", "S5CAU", "S5DEB", "S5AANNO", "S5CRE", 4, 5}};
    for (const auto& s : kSections)
      AddF24Rows(QLatin1String(s.section), QLatin1String(s.code), QLatin1String(s.debit), QLatin1String(s.period),
                 QLatin1String(s.credit), QString(), s.first, s.last, parameters, f);
  }
  f.bankAccount = F24BankAccount(parameters, f.bankNumber, cashAccount);
  return f.found;
}

// Needs the form's record read in f24_ and the codes table open in codtrib_. Field names are the
// given prefix plus the row number: "S2TRIB" and row 1 read "S2TRIB01". Rows are appended, so the
// order of the calls is the order of the sections in the form.
void TLinkFisc::AddF24Rows(const QString& section, const QString& codeField, const QString& debitField,
                           const QString& periodField, const QString& creditField, const QString& noteField,
                           int first, int last, const TRecParaF24& parameters, TRecF24& form) {
  TPCodeTable& t = *f24_;
  for (int n = first; n <= last; ++n) {
    const QString nn = TwoDigits(n);
    const QString code = t.GetText(codeField + nn).trimmed();
    const QString period = t.GetText(periodField + nn).trimmed();
    const QString note = noteField.isEmpty() ? QString() : t.GetText(noteField + nn).trimmed();
    const Currency debit = Currency::FromDouble(t.GetNum(debitField + nn));
    const Currency credit = creditField.isEmpty() ? Currency() : Currency::FromDouble(t.GetNum(creditField + nn));
    QString category, categoryDescription;
    // A code not found in the table still makes a row, with category and description empty.
    // Category 99 is kept for the choice of the account, but its description is left out.
    if (!code.isEmpty() && codtrib_->LocateRecord(QStringLiteral("TRIB"), code) > 0) {
      category = codtrib_->GetText(QStringLiteral("CAT")).trimmed();
      if (category != QLatin1String("99")) categoryDescription = codtrib_->GetText(QStringLiteral("CAT.DES")).trimmed();
    }
    // A row counts only if it has an amount; a code or period alone is skipped.
    if (debit.IsZero() && credit.IsZero()) continue;
    // Once the form is full the remaining rows are left out, and later sections stop here at their
    // first row with an amount. The form's totals are unaffected, as they come from its own S6
    // fields.
    if (int(form.rows.size()) >= TRecF24::kMaxRows) return;
    TRecF24Row row;
    row.section = section;
    row.code = code;
    row.period = period;
    row.note = note;
    row.debit = debit;
    row.credit = credit;
    row.category = category;
    row.categoryDescription = categoryDescription;
    row.description = F24RowDescription(code, period, note, categoryDescription);
    row.account = F24RowAccount(parameters, code, category, section);
    form.rows.push_back(row);
  }
}

Outcome TLinkFisc::MarkF24Posted(const QString& companyCode, const QString& key, bool mark, const QDate& date) {
  if (key.isEmpty()) return Outcome::Failure(QString());
  // Declared first so that it is destroyed last: the transaction ends and the quadro table closes
  // while the database is still open. It also runs when the opening below fails.
  FiscalDatabaseCloser closeDatabase;
  QString company;
  if (Outcome opened = OpenF24Package(companyCode, &company); !opened) return opened;
  const QString missing = QStringLiteral("Modello F24 ") + key + QStringLiteral(" non presente in Fiscali");
  // The key carries the form's year in its 4th to 7th characters.
  const QString year = key.mid(3, 4);
  // In a 12-character key such as "ABC201000001" the year is "2010". It selects the ARCF24 row and
  // also the year under which the quadro is opened.
  if (key.size() != 12 || year < QLatin1String("2007")) return Outcome::Failure(missing);
  TMAdoConnection& db = package_;
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT FILENAME, NRREC FROM ARCF24 WHERE ANNO = ? AND CODDITTA = ? AND IDKEY = ?"),
                 {year, company, key}, &rows))
    return Outcome::FailureOr(db.LastError(), missing);
  // The row says where the form is stored: FILENAME is the quadro to open and NRREC the record in
  // it.
  const QString quadro = rows.isEmpty() ? QString() : rows.first()[0].toString().trimmed();
  if (quadro.isEmpty()) return Outcome::Failure(missing);
  const int record = rows.first()[1].toInt();
  const Outcome notUpdatable =
      Outcome::Failure(QStringLiteral("Modello F24 ") + key + QStringLiteral(" non aggiornabile in Fiscali"));
  TableCloser closeTable{*table_};
  // OpenQuadroTable returns true even when its record could not be read, so the record is read
  // again here to learn whether it is there.
  if (!OpenQuadroTable(company, QStringLiteral("F24"), record, year, quadro) || !ReadQuadroRecord(record))
    return notUpdatable;
  // Taken before the new values are put, because a failed commit has to write them back.
  const QString oldMark = GetQuadroText(QStringLiteral("OKCONT"));
  const QString oldDate = GetQuadroText(QStringLiteral("DATA.CONT"));
  PutQuadroText(QStringLiteral("OKCONT"), mark ? QStringLiteral("X") : QString());
  if (mark) PutQuadroDate(QStringLiteral("DATA.CONT"), date);
  else PutQuadroText(QStringLiteral("DATA.CONT"), QString());
  // The row and the form record change together: the row's update waits
  // in a transaction for the record's write, and goes when the scope ends
  // without the commit.
  NestedTransaction transaction(db);
  if (!transaction.Began()) return Outcome::FailureOr(transaction.BeginFailure().Message(), notUpdatable.Message());
  const QVariant rowMark = mark ? QStringLiteral("X") : QString();
  // An invalid date becomes an empty value here, just as PutQuadroDate writes an empty text in the
  // form, so row and record agree.
  const QVariant rowDate = mark && date.isValid() ? QVariant(date) : QVariant(QString());
  if (!db.Execute(QStringLiteral("UPDATE ARCF24 SET OKCONT = ?, DATCONT = ? WHERE ANNO = ? AND CODDITTA = ? AND "
                                 "IDKEY = ?"),
                  {rowMark, rowDate, year, company, key}))
    return Outcome::FailureOr(db.LastError(), notUpdatable.Message());
  if (!WriteQuadroRecord(record)) return notUpdatable;
  if (const Outcome committed = transaction.Commit(); !committed) {
    // The record was written: it takes back what it held.
    PutQuadroText(QStringLiteral("OKCONT"), oldMark);
    PutQuadroText(QStringLiteral("DATA.CONT"), oldDate);
    WriteQuadroRecord(record);
    return Outcome::FailureOr(committed.Message(), notUpdatable.Message());
  }
  return Outcome::Success();
}

bool TLinkFisc::OpenQuadroTable(const QString& company, const QString& model, int record, const QString& year,
                                const QString& quadro) {
  // The table is shared, so the quadro before it is closed first; model, year and company are then
  // set before OpenTable, which is given only the quadro's name.
  CloseQuadroTable();
  table_->SetModName(model);
  table_->SetAnnoFisc(year);
  table_->SetCodDitta(company);
  if (!table_->OpenTable(quadro)) return false;
  table_->ReadRecord(record);
  return true;
}

// On a closed table these two return false, the getters below give zero or empty text, and the
// putters do nothing. A zero amount therefore does not prove that the field was read;
// QuadroTableOpen tells the cases apart.
bool TLinkFisc::ReadQuadroRecord(int record) { return table_->IsOpen() && table_->ReadRecord(record); }
bool TLinkFisc::WriteQuadroRecord(int record) { return table_->IsOpen() && table_->WriteRecord(record); }
void TLinkFisc::CloseQuadroTable() { table_->CloseTable(); }
bool TLinkFisc::QuadroTableOpen() const { return table_->IsOpen(); }

Currency TLinkFisc::GetQuadroAmount(const QString& field) {
  return table_->IsOpen() ? Currency::FromDouble(table_->GetNum(field)) : Currency();
}

QString TLinkFisc::GetQuadroText(const QString& field) {
  return table_->IsOpen() ? table_->GetText(field) : QString();
}

void TLinkFisc::PutQuadroText(const QString& field, const QString& text) {
  if (table_->IsOpen()) table_->PutText(field, text);
}

// An invalid date clears the field, since its text is empty.
void TLinkFisc::PutQuadroDate(const QString& field, const QDate& date) { PutQuadroText(field, F24DateText(date)); }

QString TLinkFisc::ReadFiscalRelease() const { return FiscalDatabaseRelease(package_); }

}  // namespace crv
