/*
 * Gives posting tests an open company with a small chart, and helpers to run SQL, read balances
 * and post entries. SetUp has to succeed before a test uses the rest. Reads go through Value, on
 * which Balance and Count are built, so a failing query marks the test as failed with its SQL and
 * the database error. Post writes the entry's head and then its rows in one transaction, and
 * leaves the outcome's message in lastOutcome_ for the test to inspect.
 */
#pragma once
#include <QDate>
#include <QString>
#include <gtest/gtest.h>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/section_progressives.h"
#include "support/balanced_books.h"
#include "support/company_context_fixture.h"
#include "support/document_edits.h"

namespace crv::test {

// A company of fiscal year 2011 ready for postings: the posting indexes, a
// few accounts (two sub-accounts, a customer with its summary account, a
// memorandum account).
class PostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    // C-00012 points to the summary account 20-01-01 inserted beside it, while C-00099 points to
    // 99-99-99, which has no row in this insert.
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('05-01-01', 'MERCI C/VENDITE', 0, ''), "
         "('20-01-01', 'CLIENTI ITALIA', 1, ''), ('C-00012', 'ROSSI SRL', 4, '20-01-01'), "
         "('C-00099', 'BIANCHI SNC', 4, '99-99-99'), ('09-01-01', 'CONTI D''ORDINE', 3, '')");
  }

  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    // A failed assertion returns from Exec alone, so the calling test carries on with its next
    // statement.
    ASSERT_TRUE(Db().Execute(sql, params)) << sql.toStdString() << ": " << Db().LastError().toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) {
    bool ok = false;
    QVariant v = Db().SelectValue(sql, params, &ok);
    // ASSERT needs a function returning void, so a failed query is recorded here and the value is
    // still returned.
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << Db().LastError().toStdString();
    return v;
  }
  // A balance column of SALDI (centre empty) or SALDICENTRO; NaN-free: a
  // missing row reads as -999999.
  double Balance(const QString& key, const QString& column, const QString& centre = QString()) {
    // A column name cannot be bound as a parameter, so it is spliced into the text; the keys are
    // bound.
    const QVariant v = centre.isEmpty()
                           ? Value(QString("SELECT %1 FROM SALDI WHERE KEYCONTO = ?").arg(column), {key})
                           : Value(QString("SELECT %1 FROM SALDICENTRO WHERE CODCENTRO = ? AND KEYCONTO = ?").arg(column),
                                   {centre, key});
    return v.isValid() ? v.toDouble() : -999999;
  }
  int Count(const QString& table, const QString& where = QString(), const QVariantList& params = {}) {
    return Value("SELECT count(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where), params).toInt();
  }

  // Posts a whole entry in its own transaction; the new IDDOC, 0 on failure.
  qint64 Post(const QDate& date, const TEntryLines& lines, const QString& centre = QString(), bool okini = false) {
    // Without the Commit below, the head and rows are not confirmed, so an entry whose rows fail
    // does not remain as a bare head.
    NestedTransaction tx(Db());
    qint64 iddoc = 0;
    Outcome r = test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) {
      return WriteGiocon(edit, QStringLiteral("PROVA"), centre, QString(), date);
    });
    // Uses the same iddoc as the head, so the rows belong to the document just written, and is
    // skipped if the head failed.
    if (r)
      r = test::WithEdit(Company(), iddoc,
                         [&](DocumentEdit& edit) { return WriteMovconRows(edit, lines, centre, 0, date, okini); });
    if (r) r = tx.Commit();
    // Overwritten by each Post, so read it before posting again. It also covers a failed commit.
    lastOutcome_ = r.Message();
    return r ? iddoc : 0;
  }
  static TEntryLine Line(const QString& key, double debit, double credit) {
    TEntryLine l;
    l.KEYCONTO = key;
    l.DARE = Currency::FromDouble(debit);
    l.AVERE = Currency::FromDouble(credit);
    return l;
  }

  QString lastOutcome_;
  CompanyContextFixture company_;
};

}  // namespace crv::test
