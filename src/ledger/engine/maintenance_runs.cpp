/*
 * Repairs stored books by recomputing what can be derived from other tables: accrual shares,
 * account balances, account descriptions, asset funds and the register kinds of VAT lines. Each
 * run opens a NestedTransaction and commits only on its last line, so an early return leaves its
 * work uncommitted. The rows a loop works on are read into memory before it writes, the journal in
 * windows and the rest as whole lists. Changes to a document's content go through a DocumentEdit.
 * A refusal that comes from the document's state puts it in the caller's list and the run goes on,
 * while another failure ends the run.
 */
#include "ledger/engine/maintenance_runs.h"

#include <functional>
#include <memory>
#include <vector>

#include "books/account_keys.h"
#include "books/company_context.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/dated_columns.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/journal_rows.h"
#include "ledger/engine/ledger_balances.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/vat_registers.h"
#include "data/prepared_statements.h"
#include "data/failure_reason.h"

namespace crv {
namespace {

// Days from a to b, both included.
qint64 DaysBetween(const QDate& a, const QDate& b) { return a.daysTo(b) + 1; }

// One journal line as the rebuild reads it, with what it knows of its header.
struct WalkedLine {
  TMovconRow row;
  // False when the LEFT JOIN found no GIOCON row for the line's IDDOC.
  bool hasHeader = false;
  // Also false without a header or with a null column, so it means something only together with
  // hasHeader.
  bool headerOkfisc = false;
};

// MOVCON in key order, a window at a time after (iddoc, idrig): the journal
// is never loaded whole and the read is reset before any write.
Outcome ReadWindow(CompanyContext& company, qint64 iddoc, int idrig, std::vector<WalkedLine>& out) {
  // The window resumes by key and not by offset: the row comparison takes the later lines of the
  // same document first, then the following documents. Lines deleted from an earlier window
  // therefore cannot shift the next one, and a document may be split over two windows.
  out.clear();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT M.IDDOC, M.IDRIG, M.DATREG, M.ANNO, M.MESE, M.CODCENTRO, M.KEYCONTO, M.DARE, "
                               "M.AVERE, M.UNIPRO, M.NOTE, M.OKFISC, M.OKINI, M.OKPROVV, G.IDDOC IS NOT NULL, "
                               "coalesce(G.OKFISC, 0) FROM MOVCON M LEFT JOIN GIOCON G ON G.IDDOC = M.IDDOC "
                               "WHERE (M.IDDOC, M.IDRIG) > (?, ?) ORDER BY M.IDDOC, M.IDRIG LIMIT 2000"));
  if (!read.Query({iddoc, idrig})) return Outcome::Failure(read.Error());
  for (; read.Row(); read.Next()) {
    WalkedLine w;
    TMovconRow& r = w.row;
    r.IDDOC = read.Int(0);
    r.IDRIG = int(read.Int(1));
    r.DATREG = DateFromSql(read.Value(2));
    r.ANNO = read.Text(3);
    r.MESE = read.Text(4);
    r.CODCENTRO = read.Text(5);
    r.KEYCONTO = read.Text(6);
    r.DARE = Currency::FromDouble(read.Double(7));
    r.AVERE = Currency::FromDouble(read.Double(8));
    r.UNIPRO = read.Text(9);
    r.NOTE = read.Text(10);
    // The flags are stored as -1 or 0, so they are tested against zero and not against 1.
    r.OKFISC = read.Int(11) != 0;
    r.OKINI = read.Int(12) != 0;
    r.OKPROVV = int(read.Int(13));
    w.hasHeader = read.Int(14) != 0;
    w.headerOkfisc = read.Int(15) != 0;
    out.push_back(std::move(w));
  }
  // The loop stops both at the last row and on a read error. Unchecked, a broken read would pass
  // for a short or empty window, and an empty window is what ends the rebuild.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

Outcome Run(TMAdoConnection& db, const QString& sql, const QVariantList& values) {
  Prepared statement(db, sql);
  if (!statement.Execute(values)) return Outcome::Failure(statement.Error());
  return Outcome::Success();
}

// A failed read returns before the assignment, so the parameters in memory stay as they were.
Outcome ReloadParacon(CompanyContext& company) {
  TRecParacon paracon;
  if (!ReadParacon(company.Connection(), QStringLiteral("01"), &paracon))
    return FailureWithReason(QStringLiteral("Tabella parametri contabili vuota"), company.Connection().LastError());
  company.MutableParacon() = paracon;
  return Outcome::Success();
}

// The lines of the walk, a document at a time. Lines left without their
// header go inside their document's edit of its entry, and stay when its
// state refuses (a closed year, a print). OKFISC is no document's content
// but the company's own mark of its fiscal year, which every writer gives
// from the date: it is put right as it stands, with no version step.
class LineRebuild {
 public:
  LineRebuild(CompanyContext& company, LeftDocuments* left) : company_(company), left_(left) {}

  // Expects the lines in key order, since a change of IDDOC is what closes the previous document's
  // edit. A headerless line is deleted or left and never reaches the balances; a line with a
  // header gets its OKFISC settled first and is then added.
  Outcome Rebuild(WalkedLine& w) {
    TMAdoConnection& db = company_.Connection();
    TMovconRow& row = w.row;
    if (row.IDDOC != iddoc_)
      if (Outcome r = Next(row.IDDOC); !r) return r;
    // OKFISC as the writers give it (and the document rule holds it).
    const bool inYear = InFiscalYear(company_, row.DATREG);
    // Opened at the document's first headerless line and kept for the others, so that all its
    // deletions share one edit. After a refusal leftHere_ stops the next lines of the document
    // from trying again.
    if (!w.hasHeader && !edit_ && !leftHere_) {
      edit_ = std::make_unique<DocumentEdit>(company_, row.IDDOC, BookContent::Journal);
      if (!edit_->Opened()) {
        // A refusal that is no state of the document, such as a failed read, ends the whole run.
        if (!LeftByRefusal(*edit_, left_)) return edit_->Refusal();
        edit_.reset();
        leftHere_ = true;
      }
    }
    if (!w.hasHeader)
      return leftHere_
                 ? Outcome::Success()
                 : Run(db, QStringLiteral("DELETE FROM MOVCON WHERE IDDOC = ? AND IDRIG = ?"), {row.IDDOC, row.IDRIG});
    // The header's flag was read with the window, so a later line of the same document may repeat
    // this update.
    if (w.headerOkfisc != inYear)
      if (Outcome r =
              Run(db, QStringLiteral("UPDATE GIOCON SET OKFISC = ? WHERE IDDOC = ?"), {inYear ? -1 : 0, row.IDDOC});
          !r)
        return r;
    if (row.OKFISC != inYear) {
      if (Outcome r = Run(db, QStringLiteral("UPDATE MOVCON SET OKFISC = ? WHERE IDDOC = ? AND IDRIG = ?"),
                          {inYear ? -1 : 0, row.IDDOC, row.IDRIG});
          !r)
        return r;
      // The row in memory must follow the table: MOVCONAfterPost reads row.OKFISC to decide
      // whether the amounts also go to the fiscal-year columns.
      row.OKFISC = inYear;
    }
    if (!row.DATREG.isValid() || row.DATREG < company_.YearStart()) return Outcome::Success();
    // The upkeep adds the line to its account and to the account's summary account, in SALDI and
    // SALDICENTRO alike.
    return MOVCONAfterPost(company_, row);
  }

  // The document walked is done.
  Outcome Next(qint64 iddoc = 0) {
    // The state is reset before the edit is closed, so the new document starts clean even when
    // there was no edit to close.
    iddoc_ = iddoc;
    leftHere_ = false;
    if (!edit_) return Outcome::Success();
    const Outcome closed = edit_->Close();
    // The edit is dropped whether or not Close() succeeded; its outcome goes back to the caller,
    // which stops the run on a failure.
    edit_.reset();
    return closed;
  }

 private:
  CompanyContext& company_;
  LeftDocuments* left_;
  // The document being walked; 0 before the first line and after the final Next().
  qint64 iddoc_ = 0;
  // Set only while a document with headerless lines is being cleaned.
  std::unique_ptr<DocumentEdit> edit_;
  // The current document refused its edit, so its headerless lines stay.
  bool leftHere_ = false;
};

}  // namespace

// Splits the amount by days: u counts those inside the fiscal year, v those after it, and days
// before it go to neither share. An amount of 100.00 over 50 days, 20 in the year and 30 after,
// gives TOTFISC 40.00 and TOTSUCC 60.00.
AccrualShares ComputeAccrualShares(const QDate& start, const QDate& end, Currency amount, const QDate& yearStart,
                                   const QDate& yearEnd, int decimals) {
  AccrualShares s;
  const bool dated = start.isValid() && end.isValid();
  // Set even when the end comes before the start, where it can be 0 or negative; the shares are
  // then not computed.
  if (dated) s.DURATA = int(DaysBetween(start, end));
  qint64 u = 0, v = 0;
  if (dated && end >= start) {
    if (start >= yearStart && start <= yearEnd) {
      if (end <= yearEnd) {
        u = DaysBetween(start, end);
      } else {
        u = DaysBetween(start, yearEnd);
        v = s.DURATA - u;
      }
    } else if (start < yearStart) {
      // An accrual that ended before the year keeps its DURATA, with u and v both 0.
      if (end < yearStart) {
      } else if (end <= yearEnd) {
        u = DaysBetween(yearStart, end);
      } else {
        u = DaysBetween(yearStart, yearEnd);
        // The days before yearStart are taken off as well. With 31 days before, a year of 365 and
        // 31 after, DURATA is 427 and v is 427 - 365 - 31 = 31.
        v = s.DURATA - u - start.daysTo(yearStart);
      }
    } else {
      v = s.DURATA;
    }
  }
  if (u < 0) u = 0;
  // Also keeps the divisions below from dividing by zero when a date is missing.
  if (s.DURATA <= 0) return s;
  const double whole = amount.ToDouble();
  s.TOTFISC = Currency::FromDouble(RoundAmount(decimals, whole * double(u) / double(s.DURATA)));
  s.TOTSUCC = Currency::FromDouble(RoundAmount(decimals, whole * double(v) / double(s.DURATA)));
  // With whole-unit amounts a rest smaller than one unit either way is added to TOTSUCC. A larger
  // one stays out of both shares: 10 over 30 days, ten before the year, ten in it and ten after,
  // gives 3 and 3 and leaves 4.
  if (decimals == 0) {
    const Currency rest = amount - s.TOTFISC - s.TOTSUCC;
    if (rest > Currency::FromDouble(-1) && rest < Currency::FromDouble(1)) s.TOTSUCC = s.TOTSUCC + rest;
  }
  return s;
}

Outcome RecalculateAccruals(CompanyContext& company, LeftDocuments* left) {
  TMAdoConnection& db = company.Connection();
  struct Accrual {
    qint64 iddoc;
    QDate start, end;
    Currency amount;
    AccrualShares stored;
  };
  std::vector<Accrual> rows;
  {
    // The block ends the read before the first update of the same table.
    Prepared read(db, QStringLiteral("SELECT IDDOC, DATINI, DATEND, IMPORTO, DURATA, TOTFISC, TOTSUCC FROM RATEI "
                                     "ORDER BY IDDOC"));
    if (!read.Query({})) return Outcome::Failure(read.Error());
    for (; read.Row(); read.Next())
      rows.push_back({read.Int(0),
                      DateFromSql(read.Value(1)),
                      DateFromSql(read.Value(2)),
                      Currency::FromDouble(read.Double(3)),
                      {int(read.Int(4)), Currency::FromDouble(read.Double(5)), Currency::FromDouble(read.Double(6))}});
    if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  }
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  for (const Accrual& a : rows) {
    const AccrualShares s =
        ComputeAccrualShares(a.start, a.end, a.amount, company.YearStart(), company.YearEnd(), company.Decimals().amount);
    // Rows already right open no edit, so a document that would refuse one is not listed when
    // nothing in it has to change.
    if (s.DURATA == a.stored.DURATA && s.TOTFISC == a.stored.TOTFISC && s.TOTSUCC == a.stored.TOTSUCC) continue;
    // A part no book shows; the shares of the year are each company's own.
    DocumentEdit edit(company, a.iddoc, BookContent::None);
    if (!edit.Opened()) {
      if (LeftByRefusal(edit, left)) continue;
      return edit.Refusal();
    }
    if (Outcome r = Run(db, QStringLiteral("UPDATE RATEI SET DURATA = ?, TOTFISC = ?, TOTSUCC = ? WHERE IDDOC = ?"),
                        {s.DURATA, s.TOTFISC.ToDouble(), s.TOTSUCC.ToDouble(), a.iddoc});
        !r)
      return r;
    if (Outcome r = edit.Close(ChangeTravels::Apart); !r) return r;
  }
  return tx.Commit();
}

Outcome RebuildBalances(CompanyContext& company, const RunProgress& progress, LeftDocuments* left) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = ReloadParacon(company); !r) return r;
  // The same list serves the walk below; a document refused in both places appears in it once,
  // because LeftByRefusal looks for its id first.
  if (Outcome r = RecalculateAccruals(company, left); !r)
    return FailureWithReason(QStringLiteral("Errore durante il ricalcolo ratei/risconti"), r, QStringLiteral("\r"));
  const QVariant lineCount = db.SelectValue(QStringLiteral("SELECT count(*) FROM MOVCON"), {});
  progress.Phase(QStringLiteral("Ricalcolo progressivi contabilità"), lineCount.toInt());
  // The upkeep adds to whatever row it finds, so the tables must be empty before the walk: a line
  // of 100 over an old balance of 100 would leave 200.
  for (const char* table : {"SALDI", "SALDICENTRO"})
    if (Outcome r = Run(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), {}); !r) return r;
  // Starts below document 0, so that its lines are read too.
  qint64 iddoc = -1;
  int idrig = 0;
  std::vector<WalkedLine> window;
  LineRebuild rebuild(company, left);
  for (;;) {
    if (Outcome r = ReadWindow(company, iddoc, idrig, window); !r) return r;
    if (window.empty()) break;
    for (WalkedLine& w : window) {
      if (Outcome r = rebuild.Rebuild(w); !r) return r;
      progress.Step();
    }
    // The key comes from the window in memory, so it holds even if that last line has just been
    // deleted.
    iddoc = window.back().row.IDDOC;
    idrig = window.back().row.IDRIG;
  }
  // No further line follows to close the last document, so its edit, if one is open, is closed
  // here before the commit.
  if (Outcome r = rebuild.Next(); !r) return r;
  return tx.Commit();
}

Outcome RebuildDescriptions(CompanyContext& company, const RunProgress& progress) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = ReloadParacon(company); !r) return r;
  const QVariant rows = db.SelectValue(
      QStringLiteral("SELECT (SELECT count(*) FROM CLIENTI) + (SELECT count(*) FROM FORNITO) + "
                     "(SELECT count(*) FROM SOTTOC)"),
      {});
  // Each row counts for two steps: customers and suppliers step once when their key is checked and
  // once after the insert, sub-accounts twice at the end. With 10, 5 and 20 rows the total is 70.
  progress.Phase(QStringLiteral("Ricostruzione descrizione conti"), 2 * rows.toInt());
  if (Outcome r = Run(db, QStringLiteral("DELETE FROM DESCONTI"), {}); !r) return r;
  struct Register {
    const char* table;
    const char* prefix;
    QString summary;
    int kind;
  };
  // Built after the reload above, so the summary accounts are the current parameters. The last
  // value is the TIPOCONTO given to every account of the register.
  const Register registers[] = {{"CLIENTI", "C", company.Paracon().CLIENTI, 4},
                                {"FORNITO", "F", company.Paracon().FORNITORI, 5}};
  for (const Register& reg : registers) {
    const QString table = QLatin1String(reg.table);
    std::vector<std::pair<QString, QString>> keys;  // COD, KEYCONTO
    {
      // A null key is read as empty, so it differs from the right one and gets written.
      Prepared read(db, QStringLiteral("SELECT COD, coalesce(KEYCONTO, '') FROM %1 ORDER BY COD").arg(table));
      if (!read.Query({})) return Outcome::Failure(read.Error());
      for (; read.Row(); read.Next()) keys.emplace_back(read.Text(0), read.Text(1));
      if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
    }
    for (const auto& [cod, key] : keys) {
      const QString right = MakeAccountKey(QLatin1String(reg.prefix), cod, QString());
      if (key != right) {
        if (Outcome r = Run(db, QStringLiteral("UPDATE %1 SET KEYCONTO = ? WHERE COD = ?").arg(table), {right, cod}); !r)
          return r;
      }
      progress.Step();
    }
    // The key and the summary account are corrected in the register itself, and before the insert
    // below, which copies both from there.
    if (Outcome r = Run(db,
                        QStringLiteral("UPDATE %1 SET CONTORIEP = ? WHERE trim(coalesce(CONTORIEP, '')) = ''").arg(table),
                        {reg.summary});
        !r)
      return r;
    if (Outcome r = Run(db,
                        QStringLiteral("INSERT INTO DESCONTI (KEYCONTO, DES, CONTORIEP, TIPOCONTO) "
                                       "SELECT KEYCONTO, DES, CONTORIEP, ? FROM %1")
                            .arg(table),
                        {reg.kind});
        !r)
      return r;
    for (size_t i = 0; i < keys.size(); ++i) progress.Step();
  }
  // A sub-account's code is its key as it stands. Its empty CONTORIEP means that the balance
  // upkeep moves the account alone, with no summary account.
  if (Outcome r = Run(db,
                      QStringLiteral("INSERT INTO DESCONTI (KEYCONTO, DES, CONTORIEP, TIPOCONTO) "
                                     "SELECT COD, DES, '', TIPO FROM SOTTOC"),
                      {});
      !r)
    return r;
  const QVariant subAccounts = db.SelectValue(QStringLiteral("SELECT count(*) FROM SOTTOC"), {});
  for (int i = 0; i < 2 * subAccounts.toInt(); ++i) progress.Step();
  return tx.Commit();
}

Outcome RecalculateAllAssetFunds(CompanyContext& company, const RunProgress& progress) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  QStringList codes;
  {
    Prepared read(db, QStringLiteral("SELECT COD FROM CESPITINEW ORDER BY COD"));
    if (!read.Query({})) return Outcome::Failure(read.Error());
    for (; read.Row(); read.Next()) codes << read.Text(0);
    if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  }
  progress.Phase(QStringLiteral("Ricalcolo progressivi fondi amm.to"), int(codes.size()));
  for (const QString& code : codes) {
    // The first asset that fails ends the run, and the funds already recalculated are not
    // committed.
    if (Outcome r = RecalculateAssetFunds(company, code); !r) return r;
    progress.Step();
  }
  return tx.Commit();
}

namespace {

// One pass of the self-invoice run: the VAT lines its query picks get the
// register kind, and (withCausalKind) the self-invoice kind of their
// document's VAT causal when the causal exists.
struct SelfInvoicePass {
  const char* title;
  // The value written to TIPOREG, and also the one that keeps a line from being picked again.
  const char* kind;
  int okautoft;             // MOVIVA.OKAUTOFT of the documents
  const char* docRegister;  // MOVIVA.TIPOREG
  bool sanMarino;           // suppliers of San Marino and the Vatican, or of every other foreign state
  bool withCausalKind;
  // Read only when sanMarino is false.
  bool extraEu;  // suppliers outside the EU ("XX") too
};

// A supplier without a state is not foreign: only a state written and
// other than Italy counts. Suspended VAT ("D", "4") stays suspended: its
// writer never gives such a line another kind, and the settlement counts
// it only once paid.
QString SelfInvoiceQuery(const SelfInvoicePass& pass) {
  QString states = pass.sanMarino ? QStringLiteral("upper(trim(F.STATO)) IN ('SM', 'CV')")
                                  : QStringLiteral(
                                        "trim(coalesce(F.STATO, '')) <> '' AND upper(trim(F.STATO)) NOT IN "
                                        "('IT', 'SM', 'CV'%1)")
                                        .arg(pass.extraEu ? QString() : QStringLiteral(", 'XX'"));
  // The placeholders are OKAUTOFT, the new kind and the document's register, in that order. The
  // coalesce lets lines with a null TIPOREG through, since a null compared by NOT IN would drop
  // them. Lines that already have the kind are not picked, so their TIPOAUTOFT stays untouched
  // too. The order by IDDOC is what lets the caller group lines by document.
  return QStringLiteral(
             "SELECT R.IDDOC, R.IDRIG, M.CODCAU, R.ANNO, R.MESE, R.DATREG FROM (RIGIVA R INNER JOIN "
             "MOVIVA M ON R.IDDOC = M.IDDOC) INNER JOIN FORNITO F ON M.CODFOR = F.COD WHERE "
             "M.OKAUTOFT = ? AND coalesce(R.TIPOREG, '') NOT IN (?, 'D', '4') AND M.TIPOREG = ? AND ") +
         states + QStringLiteral(" ORDER BY R.IDDOC, R.IDRIG");
}

struct PassLine {
  qint64 iddoc;
  int idrig;
  QString causal;
  VatPeriod period;
  QDate registered;
};

// The lines of one document, inside its edit: a VAT row changes what its
// register and its period show.
Outcome RewriteLines(CompanyContext& company, const SelfInvoicePass& pass, const std::vector<PassLine>& lines,
                     PeriodMarks& marks, LeftDocuments* left) {
  TMAdoConnection& db = company.Connection();
  // Expects at least one line, all of the same document.
  DocumentEdit edit(company, lines.front().iddoc, BookContent::VatRegister);
  // A document left alone returns here, before any mark is added, so its periods are not marked on
  // its account.
  if (!edit.Opened()) return LeftByRefusal(edit, left) ? Outcome::Success() : edit.Refusal();
  Prepared causalKind(db, QStringLiteral("SELECT TIPOAUTOFT FROM CAUIVA WHERE COD = ?"));
  for (const PassLine& line : lines) {
    if (Outcome r = Run(db, QStringLiteral("UPDATE RIGIVA SET TIPOREG = ? WHERE IDDOC = ? AND IDRIG = ?"),
                        {QLatin1String(pass.kind), line.iddoc, line.idrig});
        !r)
      return r;
    if (pass.withCausalKind) {
      if (!causalKind.Query({line.causal})) return Outcome::Failure(causalKind.Error());
      // Without a row for the causal the line keeps its TIPOAUTOFT, but its TIPOREG has already
      // changed.
      if (causalKind.Row()) {
        const qint64 kind = causalKind.Int(0);
        if (Outcome r = Run(db, QStringLiteral("UPDATE RIGIVA SET TIPOAUTOFT = ? WHERE IDDOC = ? AND IDRIG = ?"),
                            {kind, line.iddoc, line.idrig});
            !r)
          return r;
      }
    }
    // The mark goes to the register of the document and not to the new kind of the line.
    if (line.registered.isValid())
      marks.VatRegister(QLatin1String(pass.docRegister), YearStr(line.registered), line.registered.month());
    // ANNO and MESE are text; one that is no number becomes 0 and gives no mark.
    if (line.period.year > 0 && line.period.month >= 1) marks.VatCalculation(line.period.ANNO(), line.period.month);
  }
  return edit.Close();
}

Outcome RunSelfInvoicePass(CompanyContext& company, const SelfInvoicePass& pass, const RunProgress& progress,
                           PeriodMarks& marks, LeftDocuments* left) {
  TMAdoConnection& db = company.Connection();
  std::vector<PassLine> lines;
  {
    Prepared read(db, SelfInvoiceQuery(pass));
    if (!read.Query({pass.okautoft, QLatin1String(pass.kind), QLatin1String(pass.docRegister)}))
      return Outcome::Failure(read.Error());
    for (; read.Row(); read.Next())
      lines.push_back({read.Int(0), int(read.Int(1)), read.Text(2),
                       VatPeriod{read.Text(3).toInt(), read.Text(4).toInt()}, DateFromSql(read.Value(5))});
    if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  }
  progress.Phase(QLatin1String(pass.title), int(lines.size()));
  for (size_t first = 0; first < lines.size();) {
    size_t end = first;
    while (end < lines.size() && lines[end].iddoc == lines[first].iddoc) ++end;
    if (Outcome r = RewriteLines(company, pass, {lines.begin() + first, lines.begin() + end}, marks, left); !r)
      return r;
    // Steps for a document left alone as well, so the progress reaches the announced total.
    for (; first < end; ++first) progress.Step();
  }
  return Outcome::Success();
}

}  // namespace

Outcome RecalculateSelfInvoiceKinds(CompanyContext& company, const RunProgress& progress, LeftDocuments* left) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // No line falls into two passes: the first and third take different supplier states, and the
  // second takes documents with another OKAUTOFT.
  const SelfInvoicePass passes[] = {
      {"Ricalcolo Info AutoFt UE", "B", -1, "2", false, true, true},
      {"Ricalcolo Info Acquisti UE", "5", 0, "1", false, false, false},
      {"Ricalcolo prog. autoft San Marino", "C", -1, "2", true, true, true},
  };
  PeriodMarks marks;
  for (const SelfInvoicePass& pass : passes)
    if (Outcome r = RunSelfInvoicePass(company, pass, progress, marks, left); !r) return r;
  // The marks of all the passes are applied together, in the same transaction as the lines, so
  // neither is kept without the other.
  if (Outcome r = ApplyPeriodMarks(company, marks); !r) return r;
  return tx.Commit();
}

}  // namespace crv
