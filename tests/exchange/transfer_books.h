/*
 * Fills a company database with random documents that depend on a seed, then extracts and writes
 * them as a transfer package. SeedRegisters has to run first on an object, because it fills the
 * account and supplier lists from which PostDocuments draws its parties. PostDocuments writes
 * journal entries through the posting engine and adds the VAT and side rows by plain SQL under the
 * same IDDOC. The static methods use no state of the object: HeadOfficeRun builds the run that
 * SendYear takes, and CopyRegisters gives a receiving database the sender's registers.
 */
#pragma once
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <random>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/generator_ids.h"
#include "exchange/engine/transfer_export.h"
#include "ledger/engine/journal_writer.h"
#include "support/balanced_books.h"
#include "support/document_edits.h"

namespace crv::test {

// A head office's year of random books: the three VAT registers with
// their journal entries, customers, suppliers with withholding, cost
// centres and a production unit, fees to third parties, Intrastat rows,
// accruals and journal-only entries, every balance kept by the posting
// engine. Used by the transfer tests and tools.
class TransferBooks {
 public:
  explicit TransferBooks(quint32 seed) : random_(seed) {}

  // The registers (chart, customers, suppliers, codes, causals).
  bool SeedRegisters(TMAdoConnection& db) {
    // accounts_ is kept for PostDocuments, which indexes its customers, centres and subAccounts.
    if (!SeedBookAccounts(db, 20, 8, &accounts_)) return false;
    // The order matters: MASTRI and CONTI are derived from the rows of SOTTOC, so account 40-01-01
    // must be there before them. OR IGNORE keeps the rows that SeedBookAccounts may already have
    // written.
    const QStringList sql = {
        "UPDATE ANADITTA SET PIVA = '01234567890' WHERE COD = '01'",
        "INSERT OR IGNORE INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO) VALUES "
        "('40-01-01', '40', '01', '01', 'FORNITORI ITALIA', 1)",
        "INSERT OR IGNORE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
        "('40-01-01', 'FORNITORI ITALIA', 1, '')",
        "INSERT OR IGNORE INTO MASTRI (COD, DES) SELECT DISTINCT MASTRO, 'MASTRO ' || MASTRO FROM SOTTOC",
        "INSERT OR IGNORE INTO CONTI (COD, MASTRO, CONTO, DES) SELECT DISTINCT MASTRO || '-' || CONTO, MASTRO, CONTO, "
        "'CONTO ' || MASTRO || '-' || CONTO FROM SOTTOC",
        "UPDATE CLIENTI SET PIVA = '1' || COD || '00000', CODFISC = 'CF' || COD",
        "INSERT INTO CODRIT (COD, DES, PERCRIT, PERCIMP, RITVERS, RITSUB) VALUES ('R1', 'RITENUTA 20%', 20, 100, "
        "'01-01-01', '01-01-02')",
        "INSERT INTO UNIPRO (COD, DES) VALUES ('U1', 'SEDE')",
        "INSERT INTO CODIVA (COD, DES, TIVA, PERCIVA) VALUES ('22', 'IVA 22%', 1, 22), ('10', 'IVA 10%', 1, 10)",
        "INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, TIPOOPE, KEYCONTO1, KEYCONTO2) VALUES "
        "('A1', 'FATTURA ACQUISTO', '1', 2, 1, '01-02-01', '01-01-03'), ('V1', 'FATTURA VENDITA', '2', 1, 1, "
        "'01-02-02', '01-01-04'), ('C1', 'CORRISPETTIVI', '3', 1, 1, '01-02-03', '01-01-04')",
        "INSERT INTO CAUCON (COD, DES) VALUES ('G1', 'GIROCONTO')",
        "INSERT INTO CAUCONRIG (CODCAU, NRIG, KEYCONTO) VALUES ('G1', 1, '01-01-05'), ('G1', 2, '01-02-04')",
    };
    // Stops at the first statement that fails; no transaction is opened here, so the caller gets
    // false and not a rollback.
    for (const QString& s : sql)
      if (!db.Execute(s)) return false;
    for (int i = 1; i <= 6; ++i) {
      // Codes are padded to five digits, so 1 becomes 00001 and its PIVA below becomes
      // 20000100000.
      const QString code = QStringLiteral("%1").arg(i, 5, 10, QChar('0')), des = QStringLiteral("FORNITORE %1").arg(code);
      // Odd suppliers get withholding code R1 and even ones none. PostDocuments does not read
      // CODRIT back but repeats this odd/even test on the code, so the two must change together.
      if (!db.Execute("INSERT INTO FORNITO (COD, DES, PIVA, CODFISC, KEYCONTO, CONTORIEP, CODRIT) VALUES (?, ?, ?, ?, ?, "
                      "'40-01-01', ?)",
                      {code, des, "2" + code + "00000", "FCF" + code, "F-" + code, i % 2 ? "R1" : ""}) ||
          !db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 5, '40-01-01')",
                      {"F-" + code, des}))
        return false;
      suppliers_ << code;
    }
    return true;
  }

  // count documents of the fiscal year, each whole in its transaction.
  bool PostDocuments(CompanyContext& company, int count) {
    TMAdoConnection& db = company.Connection();
    // The generator's seed is itself drawn from random_, so the journal-only entries also follow
    // from the constructor's seed.
    BalancedBookGenerator journal(accounts_, company.YearStart(), company.YearEnd(), random_());
    for (int n = 0; n < count; ++n) {
      // Kinds 0 and 1 are sales (register 2), 2 and 3 purchases (register 1), 4 is register 3, and
      // 5 an entry in the journal only.
      const int kind = Below(6);
      // The + 1 lets the last day of the year be drawn: for 2011 daysTo gives 364, so the offsets
      // run from 0 to 364.
      const QDate date = company.YearStart().addDays(Below(company.YearStart().daysTo(company.YearEnd()) + 1));
      // About two documents in three get a cost centre.
      const QString centre = Below(3) ? accounts_.centres[Below(accounts_.centres.size())] : QString();
      if (!db.BeginNested()) return false;
      qint64 id = 0;
      bool ok = true;
      if (kind == 5) {
        // Only the description, centre and lines of the generated entry are used; its own date
        // gives way to the one drawn above.
        const GeneratedEntry e = journal.Next(2 + Below(4));
        ok = test::WithEdit(
                 company, id,
                 [&](DocumentEdit& edit) { return WriteGiocon(edit, e.description, e.centre, "", date); }) &&
             test::WithEdit(company, id,
                            [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, date); }) &&
             db.Execute("UPDATE GIOCON SET CODCAU = 'G1', OKIVA = 0, VARDAT = ? WHERE IDDOC = ?", {Stamp(date), id});
      } else {
        const QString reg = kind < 2 ? "2" : kind < 4 ? "1" : "3";
        // Whole units, with the VAT cut down by integer division: a taxable of 105 gives 2310 /
        // 100 = 23.
        const int imp = 100 + Below(5000), vat = imp * 22 / 100;
        const QString supplier = suppliers_[Below(suppliers_.size())];
        // Drops the two-character prefix of the account key, since CODCLI takes the bare code;
        // party puts C- back in front.
        const QString customer = accounts_.customers[Below(accounts_.customers.size())].mid(2);
        // Register 3 has no customer or supplier: its entry goes to a fixed account, and CODCLI,
        // CODFOR and CODANA stay empty.
        const QString party = reg == "1" ? "F-" + supplier : reg == "2" ? "C-" + customer : "01-01-05";
        const bool purchase = reg == "1";
        // A supplier with a withholding code is paid the net, the rest goes
        // to the code's account: the document's parts agree.
        const bool withholding = purchase && supplier.toInt() % 2 == 1;
        // A fifth of the taxable, matching the 20 % of code R1. With taxable 1000 and VAT 220, 200
        // is withheld: the supplier has 1020 in Avere and 01-01-01 has 200, against 1000 + 220 in
        // Dare.
        const int withheld = withholding ? imp / 5 : 0;
        TEntryLines lines(withholding ? 4 : 3);
        lines[0].KEYCONTO = party;
        lines[1].KEYCONTO = reg == "1" ? "01-02-01" : reg == "2" ? "01-02-02" : "01-02-03";
        lines[2].KEYCONTO = reg == "1" ? "01-01-03" : "01-01-04";
        (purchase ? lines[0].AVERE : lines[0].DARE) = Currency::FromUnits(imp + vat - withheld);
        (purchase ? lines[1].DARE : lines[1].AVERE) = Currency::FromUnits(imp);
        (purchase ? lines[2].DARE : lines[2].AVERE) = Currency::FromUnits(vat);
        // Without this fourth line the entry would be short in Avere by the amount withheld.
        if (withholding) {
          lines[3].KEYCONTO = "01-01-01";
          lines[3].AVERE = Currency::FromUnits(withheld);
        }
        // The journal edits come first because the statements after them use id. The && chain
        // stops at the first failure, which leads to the rollback at the end of the loop.
        ok = test::WithEdit(
                 company, id,
                 [&](DocumentEdit& edit) { return WriteGiocon(edit, "DOCUMENTO IVA", centre, "", date); }) &&
             test::WithEdit(company, id,
                            [&](DocumentEdit& edit) { return WriteMovconRows(edit, lines, centre, 0, date); }) &&
             db.Execute("UPDATE GIOCON SET OKIVA = -1, OKCOMPTER = ?, VARDAT = ? WHERE IDDOC = ?",
                        {withholding ? -1 : 0, Stamp(date), id}) &&
             db.Execute(
                 "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODCAU, DESIVA, CODCLI, CODFOR, CODANA, DATREG, DATDOC, "
                 "NRDOC, ANNO, MESE, TOTFATT, CODCENTRO, UNIPRO, CODRIT, VARDAT, FLAGTRASF) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                 {id, reg,
                  purchase     ? "A1"
                  : reg == "2" ? "V1"
                               : "C1",
                  "CAUSALE " + reg, reg == "2" ? customer : "", purchase ? supplier : "", reg == "3" ? "" : party, date,
                  date, QString::number(n + 1), date.toString("yyyy"), date.toString("MM"), imp + vat, centre,
                  Below(2) ? "U1" : "", withholding ? "R1" : "", Stamp(date)});
        // One VAT row, or two sharing the document's taxable and VAT.
        const int rows = 1 + Below(2);
        for (int row = 1; ok && row <= rows; ++row) {
          // The second row takes what the halving leaves, so odd amounts still add up: 101 is
          // split into 50 and 51.
          const int share = rows == 1 ? imp : row == 1 ? imp / 2 : imp - imp / 2;
          const int shareVat = rows == 1 ? vat : row == 1 ? vat / 2 : vat - vat / 2;
          ok = db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, TIPOREG, ANNO, MESE, DATREG, CODIVA, TIVA, PERCIVA, IMP, "
                          "IVA) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)",
                          {id, row, reg, date.toString("yyyy"), date.toString("MM"), date, row == 1 ? "22" : "10",
                           row == 1 ? 22 : 10, share, shareVat});
        }
        if (ok && withholding)
          ok = db.Execute("UPDATE MOVIVA SET OKCOMPTER = -1 WHERE IDDOC = ?", {id});
        // NETTO equals the amount posted in Avere to the supplier, and TOTRIT the one posted to
        // 01-01-01.
        if (ok && withholding)
          ok = db.Execute("INSERT INTO COMPTER (IDDOC, OKMOVIVA, TIPOMOV, CODANA, DATREG, ONORARI, IVA, TOTFATT, "
                          "TOTRIT, NETTO, CODRIT) VALUES (?, -1, 'F', ?, ?, ?, ?, ?, ?, ?, 'R1')",
                          {id, party, date, imp, vat, imp + vat, withheld, imp + vat - withheld});
        // About one purchase in four gets an accrual of half its taxable over six months, which
        // may end after the fiscal year. Below(10) needs at least ten entries in subAccounts.
        if (ok && purchase && Below(4) == 0)
          ok = db.Execute("UPDATE MOVIVA SET OKRATEI = -1 WHERE IDDOC = ?", {id}) &&
               db.Execute("INSERT INTO RATEI (IDDOC, DES, TIPO, DATINI, DATEND, IMPORTO, CONTO) VALUES (?, 'RISCONTO', "
                          "1, ?, ?, ?, ?)",
                          {id, date, date.addMonths(6), imp / 2, accounts_.subAccounts[Below(10)]});
        // About one sale or purchase in five; the direction picks both the table and its party
        // column.
        if (ok && reg != "3" && Below(5) == 0)
          ok = db.Execute("UPDATE MOVIVA SET OKINTRA = -1 WHERE IDDOC = ?", {id}) && db.Execute(QStringLiteral("INSERT INTO %1 (IDDOC, IDRIG, %2, DATREG, ANNO, MESE, TOT) VALUES (?, 1, ?, "
                                         "?, ?, ?, ?)")
                              .arg(purchase ? "INTRAACQ" : "INTRAVEN", purchase ? "CODFOR" : "CODCLI"),
                          {id, purchase ? supplier : customer, date, date.toString("yyyy"), date.toString("MM"), imp});
      }
      // Undoes the whole document, journal rows included, also when the commit itself fails.
      // Documents of earlier rounds are not touched by this rollback.
      if (!ok || !db.CommitNested()) {
        db.RollbackNested();
        return false;
      }
    }
    return true;
  }

  // The head office's run of company 0001 (database), at the end of 2011.
  static TransferRun HeadOfficeRun(const QString& database, const QString& templatePath) {
    // kind keeps the default of TransferRun, and now is fixed so that the run does not depend on
    // the clock.
    TransferRun run;
    run.companyCode = "0001";
    run.companyFolder = QFileInfo(database).path();
    run.companyDatabase = database;
    run.operatorCode = "SYS";
    run.programKind = "VIVURA";
    run.templatePath = templatePath;
    run.serial = "SEDE00";
    run.parametersFile = QDir(run.companyFolder).filePath("0001.par");
    run.now = QDateTime(QDate(2011, 12, 31), QTime(18, 0));
    return run;
  }

  // Sends every movement of the year not sent yet by the run's kind (the
  // head office's kind 1 by default; site: the site whose imports kind 4
  // sends back); package gets the written .zip.
  static Outcome SendYear(TMAdoConnection& db, const TransferRun& run, int year, QString* package,
                          const QString& site = {}, const RunProgress& progress = {},
                          const TransferStepFault& fault = {}, QStringList* notes = nullptr) {
    TransferSelection s;
    // Taken from the run, so that the extract and the package written from it are of the same
    // kind.
    s.kind = run.kind;
    s.site = site;
    s.par.SEDE = "00";
    s.par.CheckFattAcq = s.par.CheckFattVen = s.par.CheckCorrisp = s.par.CheckMOVPRIMA = true;
    s.par.ANNO = QString::number(year);
    s.par.DADATA = QDate(year, 1, 1);
    s.par.ADATA = QDate(year, 12, 31);
    TransferExtract e;
    // A failed extract returns here, before WriteTransfer is called.
    if (Outcome r = ExtractTransfer(db, s, &e); !r) return r;
    return WriteTransfer(db, run, e, package, progress, fault, notes);
  }

  // The registers of company source copied into target (a receiver that
  // holds the same registers).
  static bool CopyRegisters(TMAdoConnection& target, const QString& source, QString* error = nullptr) {
    if (!target.Execute("ATTACH DATABASE ? AS src", {source})) {
      if (error) *error = target.LastError();
      return false;
    }
    bool ok = true;
    // SELECT * copies by position, so both databases need the same columns in the same order. Rows
    // with an equal key are replaced, and other rows of the target stay.
    for (const char* table : {"MASTRI", "CONTI", "SOTTOC", "DESCONTI", "CLIENTI", "FORNITO", "CODRIT", "CENTRI",
                              "UNIPRO", "CODIVA", "CAUIVA", "CAUCON", "CAUCONRIG"}) {
      ok = ok && target.Execute(QStringLiteral("INSERT OR REPLACE INTO main.%1 SELECT * FROM src.%1").arg(table));
      // The isEmpty test keeps the message of the first table that failed, as ok stays false for
      // the rest of the loop. The caller should pass an empty string.
      if (!ok && error && error->isEmpty()) *error = QString::fromLatin1(table) + ": " + target.LastError();
    }
    // Only the PIVA is taken over; the rest of the target's own company row stays as it was.
    ok = ok && target.Execute("UPDATE main.ANADITTA SET PIVA = (SELECT PIVA FROM src.ANADITTA WHERE COD = '01') "
                              "WHERE COD = '01'");
    // DETACH stands before ok so that it runs after a failed copy too; otherwise src would stay
    // attached and the next ATTACH under that name would fail.
    return target.Execute("DETACH DATABASE src") && ok;
  }

  // Built from the document's date and a fixed hour, so VARDAT is the same on each run with the
  // same seed.
  static QString Stamp(const QDate& date) { return date.toString("yyyy-MM-dd") + " 10:00:00"; }

 private:
  // Gives 0 to n - 1. For n of 0 or less it gives 0 without a draw, which is still no valid index
  // into an empty list.
  int Below(qint64 n) { return n <= 0 ? 0 : int(random_() % quint64(n)); }

  // Shared by all draws, so adding, removing or reordering one changes every later document of the
  // same seed.
  std::mt19937 random_;
  BookAccounts accounts_;
  QStringList suppliers_;
};

}  // namespace crv::test
