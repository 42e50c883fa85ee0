/*
 * Builds a small company in a database and fills it with the open items, instalments and payments
 * that inquiry tests read back. SetUp opens the company and inserts the accounts first, so Item
 * and Pay can refer to their keys. Item writes an open item with its one instalment and returns
 * its document id; a test passes that id to Pay, which writes a payment line against instalment 1
 * and then the payment's header. Both go through DocumentEdit inside a NestedTransaction, while
 * Exec and Value reach the same database with plain SQL.
 */
#pragma once
#include <gtest/gtest.h>

#include "data/nested_transaction.h"
#include "data/schema/upkeep_indexes.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/payments.h"
#include "ledger/engine/posting_records.h"
#include "support/company_context_fixture.h"
#include "support/document_edits.h"

namespace crv::test {

// What an open item of the fixture differs in.
struct InquiryItemSpec {
  QString nrdoc = QStringLiteral("1");
  qint64 nrprot = 1;
  bool unpaid = false;
  bool journal = false;
  QString group, agent;
  // An advance already received on the item: Item stores it in ACCONTO and takes it off the
  // instalment, not off the item's total.
  Currency acconto;
  int instalmentKind = 2;
};

// A company of fiscal year 2011 with two customers (ROSSI with 50.00 of
// advances, BIANCHI), a supplier and a ledger account that keeps items;
// open items, instalments and payments are written through the posting
// engine's writers.
class InquiryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT_ ends SetUp at once when the company could not be opened, so the inserts below do not
    // run on a database that is missing.
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    ASSERT_TRUE(EnsureCompanyIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('20-01-01', 'CLIENTI ITALIA', 1, ''), ('C-00012', 'ROSSI SRL', 4, '20-01-01'), "
         "('C-00013', 'BIANCHI SNC', 4, '20-01-01'), ('F-00001', 'VERDI SPA', 5, '40-01-01'), "
         "('30-01-01', 'CREDITI DIVERSI', 0, '')");
    Exec("INSERT INTO CLIENTI (COD, DES, INDANA, CITTA, KEYCONTO, ANTICIPI) VALUES "
         "('00012', 'ROSSI SRL', 'VIA ROMA 1', 'TREVISO', 'C-00012', 50), "
         "('00013', 'BIANCHI SNC', '', '', 'C-00013', 0)");
    Exec("INSERT INTO FORNITO (COD, DES, KEYCONTO, ANTICIPI) VALUES ('00001', 'VERDI SPA', 'F-00001', 20)");
  }

  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }
  void Exec(const QString& sql, const QVariantList& params = {}) {
    // ASSERT_ returns from Exec alone: the test is marked failed, but its caller goes on with the
    // next statement.
    ASSERT_TRUE(Db().Execute(sql, params)) << sql.toStdString() << ": " << Db().LastError().toStdString();
  }
  static Currency C(double v) { return Currency::FromDouble(v); }

  using ItemSpec = InquiryItemSpec;
  // An open item of the account dated date, due in one instalment 30 days later.
  qint64 Item(qint64 iddoc, const QString& key, const QDate& date, double total, const ItemSpec& spec = ItemSpec()) {
    TRecNewPart item;
    item.KEYCONTO = key;
    item.TIPOPART = OpenItemKind(key);
    item.DATDOC = date;
    item.NRDOC = spec.nrdoc;
    item.NRPROT = QString::number(spec.nrprot);
    item.NRPART = spec.group;
    item.CODAG = spec.agent;
    item.OKINSOLUTO = spec.unpaid;
    item.OKGIOCON = spec.journal;
    item.TOTFATT = C(total);
    item.TOTPART = C(total);
    item.ACCONTO = spec.acconto;
    item.NRRATE = 1;
    // The item and its instalment are two separate edits; the surrounding transaction commits them
    // together.
    NestedTransaction tx(Db());
    EXPECT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return WriteNewPart(edit, item); }));
    TInstalments instalments(1);
    instalments[0].NRRATA = 1;
    instalments[0].TIPORATA = spec.instalmentKind;
    instalments[0].DATSCAD = date.addDays(30);
    // A total of 1000 with an advance of 100 gives an instalment of 900, while TOTFATT and TOTPART
    // stay 1000.
    instalments[0].TOTRATA = C(total) - spec.acconto;
    EXPECT_TRUE(test::WithEdit(Company(), iddoc,
                               [&](DocumentEdit& edit) { return WriteNewscadRows(edit, key, instalments, false); }));
    EXPECT_TRUE(tx.Commit());
    return iddoc;
  }
  // A payment operation with one line on the item's instalment.
  qint64 Pay(qint64 iddoc, qint64 item, const QString& key, const QDate& date, double paid, double reversed = 0,
             int kind = 1, const QString& title = QString()) {
    TPaymentLine l;
    l.NRRIG = 1;
    // IDDOCPART and NRRATA name what is paid, and iddoc is the payment's own document. Instalment
    // 1 is the one Item writes.
    l.IDDOCPART = item;
    l.NRRATA = 1;
    l.KEYCONTO = key;
    l.DATPAG = date;
    l.PAGAMENTI = C(paid);
    l.STORNI = C(reversed);
    NestedTransaction tx(Db());
    DocumentEdit paying(Company(), iddoc, BookContent::None);
    EXPECT_TRUE(WriteNewpagrigRows(Company(), paying, {l}, false));
    TRecNewPag header;
    header.TIPOOPE = kind;
    header.KEYCONTO = key;
    header.DATPAG = date;
    header.CODRIF = title;
    header.NOTERIF = QStringLiteral("rif. ") + QString::number(iddoc);
    header.TOTSTORNI = C(reversed);
    EXPECT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return WriteNewPag(edit, header); }));
    EXPECT_TRUE(tx.Commit());
    return iddoc;
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) {
    bool ok = false;
    const QVariant v = Db().SelectValue(sql, params, &ok);
    // The helper returns a value, so it needs EXPECT_: gtest's ASSERT_ macros compile just in
    // functions returning void.
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << Db().LastError().toStdString();
    return v;
  }

  CompanyContextFixture company_;
};

}  // namespace crv::test
