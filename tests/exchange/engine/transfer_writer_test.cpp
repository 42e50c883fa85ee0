// The transfer writer: every document with the rows it needs, each master
// row once, the chains of account keys, and what it refuses.
#include <QFile>

#include "exchange/engine/transfer_writer.h"
#include "exchange/transfer_fixture.h"

namespace crv::test {
namespace {

// The tests drive a TransferWriter in the order it needs: create the transfer database from the
// template, copy, finish. The successful runs then open the written file on a second connection
// and count what arrived. The refusals stop earlier, either at creation or inside a copy when an
// insert fails.
class TransferWriterTest : public TransferTest {};

// 900101 is asked for twice and 900199 is not there, yet MOVIVA must end with two rows: a repeated
// id adds nothing, and a missing one does not stop the documents after it. The master tables
// expected at 1 must not grow with the number of documents.
TEST_F(TransferWriterTest, EachDocumentWithItsRowsAndEveryCodeOnce) {
  const QString path = Outside("T-SERIALE-00001.mdb");
  TransferWriter writer(Source(), 1);
  ASSERT_TRUE(writer.CreateTransferDatabase(templatePath_, path));
  // 900199 was deleted after the extraction: skipped.
  const Outcome r = writer.CopyVatDocuments({900101, 900199, 900102, 900101});
  ASSERT_TRUE(r) << r.Message().toStdString();
  ASSERT_TRUE(writer.FinishTransferDatabase());

  TMAdoConnection t;
  ASSERT_TRUE(t.Open(path));
  TMAdoConnection& co = company_.Db();
  struct Case {
    const char* sql;
    int expected;
  } cases[] = {
      {"SELECT count(*) FROM MOVIVA", 2},
      {"SELECT count(*) FROM RIGIVA", 4},
      {"SELECT count(*) FROM GIOCON", 2},
      {"SELECT count(*) FROM MOVCON", 4},
      {"SELECT count(*) FROM CAUIVA", 1},
      {"SELECT count(*) FROM CODIVA", 1},
      {"SELECT count(*) FROM CENTRI", 1},
      {"SELECT count(*) FROM CLIENTI WHERE COD = '900001'", 1},
      // The customer's summary account is a supplier: it comes with its
      // description, its withholding code and that code's account chain.
      {"SELECT count(*) FROM FORNITO WHERE COD = '900002'", 1},
      {"SELECT count(*) FROM CODRIT WHERE COD = 'R1'", 1},
      {"SELECT count(*) FROM DESCONTI WHERE KEYCONTO IN ('C-900001', 'F-900002')", 2},
      {"SELECT count(*) FROM CAUCON", 1},
      {"SELECT count(*) FROM ANADITTA", 1},
  };
  // EXPECT lets the remaining cases run after a wrong count, and the printed SQL tells which one
  // it was.
  for (const Case& c : cases) EXPECT_EQ(Count(t, c.sql), c.expected) << c.sql;
  // A sub-account key brings its account, group and description.
  EXPECT_EQ(Count(t, "SELECT count(*) FROM SOTTOC WHERE COD = ?", {account_}), 1);
  // An account key holds its parents as prefixes: in a key shaped like 01-01-01 the first five
  // characters, 01-01, are the CONTI code and the first two, 01, the MASTRI code. The expected
  // value is the company's own count, not a fixed 1, so the check is that the transfer has what
  // the company has.
  EXPECT_EQ(Count(t, "SELECT count(*) FROM CONTI WHERE COD = ?", {account_.left(5)}),
            Count(co, "SELECT count(*) FROM CONTI WHERE COD = ?", {account_.left(5)}));
  EXPECT_EQ(Count(t, "SELECT count(*) FROM MASTRI WHERE COD = ?", {account_.left(2)}),
            Count(co, "SELECT count(*) FROM MASTRI WHERE COD = ?", {account_.left(2)}));
  EXPECT_EQ(Count(t, "SELECT count(*) FROM DESCONTI WHERE KEYCONTO = ?", {account_}),
            Count(co, "SELECT count(*) FROM DESCONTI WHERE KEYCONTO = ?", {account_}));
  // The transfer's side has no filter on purpose: its whole CAUCONRIG must equal the rows of this
  // one causal, so a row of another causal would fail the test.
  EXPECT_EQ(Count(t, "SELECT count(*) FROM CAUCONRIG"),
            Count(co, "SELECT count(*) FROM CAUCONRIG WHERE CODCAU = ?", {journalCausal_}));
  // Rows travel whole.
  EXPECT_EQ(t.SelectValue("SELECT CONTORIEP FROM CLIENTI").toString(), "F-900002");
  // What the writer says it appended is what the file holds.
  for (auto it = writer.Appended().begin(); it != writer.Appended().end(); ++it)
    EXPECT_EQ(Count(t, "SELECT count(*) FROM " + it.key()), it.value()) << it.key().toStdString();
}

TEST_F(TransferWriterTest, JournalEntriesAndChangedCustomers) {
  // 900300 gets a GIOCON row and a single MOVCON line but no MOVIVA row, so it has to travel
  // through CopyJournalEntries, and MOVIVA must stay empty below.
  ASSERT_TRUE(company_.Db().Execute("INSERT INTO GIOCON (IDDOC, CODCAU, OKIVA) VALUES (900300, ?, 0)", {journalCausal_}));
  ASSERT_TRUE(company_.Db().Execute("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO) VALUES (900300, 1, ?)", {account_}));
  const QString path = Outside("T-SERIALE-00002.mdb");
  TransferWriter writer(Source(), 1);
  ASSERT_TRUE(writer.CreateTransferDatabase(templatePath_, path));
  ASSERT_TRUE(writer.CopyJournalEntries({900300}));
  // Only the customer is listed and the supplier list is empty, so the FORNITO row counted below
  // has to be reached from the customer's row.
  ASSERT_TRUE(writer.CopyChangedCustomersSuppliers({"900001"}, {}));
  ASSERT_TRUE(writer.FinishTransferDatabase());
  TMAdoConnection t;
  ASSERT_TRUE(t.Open(path));
  EXPECT_EQ(Count(t, "SELECT count(*) FROM GIOCON"), 1);
  EXPECT_EQ(Count(t, "SELECT count(*) FROM MOVCON"), 1);
  EXPECT_EQ(Count(t, "SELECT count(*) FROM MOVIVA"), 0);
  EXPECT_EQ(Count(t, "SELECT count(*) FROM FORNITO"), 1);  // through the customer's summary account
}

TEST_F(TransferWriterTest, ARowTheTransferRefusesFailsTheRunNamingItsTableAndDocument) {
  {
    // The trigger goes into the template and must fire in the transfer made from it, which shows
    // that the new database keeps the template's triggers. The block closes this connection before
    // the writer uses the file.
    TMAdoConnection t;
    ASSERT_TRUE(t.Open(templatePath_));
    ASSERT_TRUE(t.Execute("CREATE TRIGGER refuse_row BEFORE INSERT ON RIGIVA WHEN NEW.IDDOC = 900102 BEGIN "
                          "SELECT RAISE(ABORT, 'riga rifiutata'); END"));
  }
  TransferWriter writer(Source(), 1);
  ASSERT_TRUE(writer.CreateTransferDatabase(templatePath_, Outside("T-SERIALE-00006.mdb")));
  // 900101 passes the trigger and 900102 does not, so the message must name the document that
  // failed, not the first of the list, and must keep SQLite's own text.
  const Outcome r = writer.CopyVatDocuments({900101, 900102});
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("RIGIVA, IDDOC 900102") && r.Message().contains("riga rifiutata"))
      << r.Message().toStdString();
}

TEST_F(TransferWriterTest, RefusesAnEarlierTransferAndALaggingTemplate) {
  const QString earlier = Outside("T-SERIALE-00003.mdb");
  {
    // The content is not a database, only bytes to recognise later. The block closes the file, so
    // they are on disk before the writer meets it.
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
  }
  {
    TransferWriter writer(Source(), 1);
    const Outcome r = writer.CreateTransferDatabase(templatePath_, earlier);
    EXPECT_EQ(r.Message(), "Esiste già il trasferimento T-SERIALE-00003.mdb");
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "earlier");
  }
  // The template was made before this column, so it now lags behind the company, and creation must
  // fail naming the table that differs.
  ASSERT_TRUE(company_.Db().Execute("ALTER TABLE CLIENTI ADD COLUMN NUOVA TEXT"));
  TransferWriter writer(Source(), 1);
  const Outcome r = writer.CreateTransferDatabase(templatePath_, Outside("T-SERIALE-00004.mdb"));
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Message().contains("CLIENTI")) << r.Message().toStdString();
  // The company still has the extra column here, but the absent template is what must be reported.
  TransferWriter missing(Source(), 1);
  EXPECT_EQ(missing.CreateTransferDatabase(Outside("none.mdb"), Outside("T-SERIALE-00005.mdb")).Message(),
            "Non esiste il database vuoto per il trasferimento");
}

}  // namespace
}  // namespace crv::test
