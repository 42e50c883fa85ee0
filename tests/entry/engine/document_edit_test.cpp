// The one edit of a stored document: what each state of the document
// refuses, by what of it a writer changes, each with its own kind; the
// doors of the entry windows ask the same; the version seen; where new
// content lands; the one step of the version when the edit closes.
#include <functional>
#include <string>

#include "entry/engine/journal_entry_save.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/save_vat_document.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/document_edit.h"
#include "purchase_fixture.h"
#include "data/nested_transaction.h"
#include "support/logged_in.h"

namespace crv::test {
namespace {

class DocumentEditTest : public PurchaseTest {
 protected:
  qint64 Saved(int nr) {
    VatDocument d = Invoice(nr);
    const Outcome r = SaveVatDocument(Company(), d);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return d.IDDOC;
  }
  QString Stamp(qint64 iddoc) { return Value("SELECT VARDAT FROM MOVIVA WHERE IDDOC = ?", {iddoc}).toString(); }
};

const BookContent kContents[] = {BookContent::None, BookContent::VatRegister, BookContent::Journal,
                                 BookContent::Both, BookContent::PrintedPages};

TEST_F(DocumentEditTest, EachStateRefusesWhatItHoldsWithItsOwnKind) {
  using K = FailureKind;
  const struct {
    const char* name;
    const char* state;  // ?1: the document
    const char* undo;
    K refused[5];       // by content: none, VAT register, journal, both, printed pages
    const char* says;
  } cases[] = {
      {"another operator's mark",
       "UPDATE MOVIVA SET STATMODE = 1, STATOP = 'ROSSI' WHERE IDDOC = ?1",
       nullptr,
       {K::Held, K::Held, K::Held, K::Held, K::Held},
       "Record bloccato dall' operatore: ROSSI"},
      {"its own operator's mark",
       "UPDATE MOVIVA SET STATMODE = 2, STATOP = 'SYS' WHERE IDDOC = ?1",
       nullptr,
       {K::None, K::None, K::None, K::None, K::None},
       ""},
      {"a mark left by a log-in that is gone",
       "UPDATE MOVIVA SET STATMODE = 1, STATOP = 'BIANCHI' WHERE IDDOC = ?1",
       nullptr,
       {K::None, K::None, K::None, K::None, K::None},
       ""},
      {"printed on the purchase register",
       "UPDATE MOVIVA SET OKBOLL = -1 WHERE IDDOC = ?1",
       nullptr,
       {K::None, K::Printed, K::None, K::Printed, K::Printed},
       "Movimento gia' stampato sul bollato"},
      {"printed on the journal",
       "UPDATE GIOCON SET OKBOLL = -1 WHERE IDDOC = ?1",
       nullptr,
       {K::None, K::None, K::Printed, K::Printed, K::Printed},
       "Movimento gia' stampato sul bollato"},
      {"the marks unlocked",
       "UPDATE MOVIVA SET OKBOLL = 0 WHERE IDDOC = ?1",
       nullptr,
       {K::None, K::None, K::None, K::None, K::None},
       ""},
      {"the year saved by another station",
       "UPDATE PARACON SET OKSAVEFISC = -1",
       "UPDATE PARACON SET OKSAVEFISC = 0",
       {K::None, K::Closed, K::Closed, K::Closed, K::None},
       "E' stato gia' effettuato il salvataggio dati fiscale"},
      {"a year saved, its journal printed",
       "UPDATE PARACON SET OKSAVEFISC = -1; UPDATE GIOCON SET OKBOLL = -1 WHERE IDDOC = ?1",
       "UPDATE PARACON SET OKSAVEFISC = 0",
       {K::None, K::Closed, K::Printed, K::Printed, K::Printed},
       nullptr},
      {"a year before the current one",
       "UPDATE MOVIVA SET DATREG = '2010-12-20' WHERE IDDOC = ?1; "
       "UPDATE GIOCON SET DATREG = '2010-12-20' WHERE IDDOC = ?1",
       nullptr,
       {K::None, K::Closed, K::Closed, K::Closed, K::None},
       "Data documento antecedente al 01/01/2011"},
      {"its VAT period consolidated",
       "INSERT INTO IVA_CONSOLIDATA (ANNO, DEF03) VALUES ('2011', -1)",
       "DELETE FROM IVA_CONSOLIDATA",
       {K::None, K::Consolidated, K::None, K::Consolidated, K::None},
       "Periodo iva già consolidato: Marzo 2011"},
  };
  // ROSSI is at work at another station; BIANCHI's log-in is gone.
  LoggedIn rossi("ROSSI", "0001");
  ASSERT_TRUE(rossi.Ok());
  int nr = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 iddoc = Saved(++nr);
    for (const QString& sql : QString(c.state).split("; "))
      Exec(sql, sql.contains("?1") ? QVariantList{iddoc} : QVariantList{});
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      DocumentEdit edit(Company(), iddoc, kContents[i]);
      EXPECT_EQ(edit.Refusal().kind(), c.refused[i]) << edit.Refusal().Message().toStdString();
      if (!edit.Opened() && c.says) EXPECT_EQ(edit.Refusal().Message().toStdString(), std::string(c.says));
      // A received package is applied by the import's own rules.
      WritingReceived received(Company());
      EXPECT_TRUE(DocumentEdit(Company(), iddoc, kContents[i]).Opened());
    }
    // The windows' doors ask what the edit of the save and the deletion
    // refuses (a mark is the window's lock to take): the purchase window
    // the document whole, the journal window its entry.
    const auto door = [](K kind) { return kind == K::Held ? K::None : kind; };
    EXPECT_EQ(CheckPurchaseGuards(Company(), iddoc, false).kind(), door(c.refused[3]));
    EXPECT_EQ(CheckPurchaseGuards(Company(), iddoc, true).kind(), door(c.refused[3]));
    EXPECT_EQ(CheckJournalGuards(Company(), iddoc, false).kind(), door(c.refused[2]));
    if (c.undo) Exec(c.undo);
  }
}

// Read with the version the operator saw, moved by another writer's edit
// closed since; each edit closed steps the version once.
TEST_F(DocumentEditTest, TheVersionSeenRefusesAndAClosedEditStepsItOnce) {
  const qint64 iddoc = Saved(1);
  DocumentAsSeen seen;
  ASSERT_TRUE(ReadDocumentAsSeen(Db(), iddoc, &seen));
  EXPECT_TRUE(DocumentEdit(Company(), iddoc, BookContent::Both, &seen).Opened());
  const QString before = Stamp(iddoc);
  {
    DocumentEdit stamped(Company(), iddoc, BookContent::Both);
    stamped.HeadersStamped();  // its writer wrote the headers with their stamps
    ASSERT_TRUE(stamped.Close());
    WritingReceived received(Company());
    DocumentEdit applied(Company(), iddoc, BookContent::Both);
    ASSERT_TRUE(applied.Close());
  }
  EXPECT_EQ(Stamp(iddoc), before) << "nothing stepped";
  DocumentEdit paid(Company(), iddoc, BookContent::None);
  ASSERT_TRUE(paid.Close());
  const QString once = Stamp(iddoc);
  EXPECT_NE(once, before);
  ASSERT_TRUE(paid.Close());
  EXPECT_EQ(Stamp(iddoc), once) << "closed once";
  const DocumentEdit late(Company(), iddoc, BookContent::None, &seen);
  EXPECT_EQ(late.Refusal().kind(), FailureKind::Changed) << late.Refusal().Message().toStdString();
}

// A document's content written at a date a run closed since the operator
// typed it: the consolidated period holds its VAT rows, the saved year
// both books.
TEST_F(DocumentEditTest, WhereTheContentLandsIsHeldToTheRunsThatClosedIt) {
  const QDate march(2011, 3, 10), april(2011, 4, 12);
  Exec("INSERT INTO IVA_CONSOLIDATA (ANNO, DEF03) VALUES ('2011', -1)");
  for (const BookContent content : kContents) {
    DocumentEdit edit(Company(), 0, content);
    ASSERT_TRUE(edit.Opened());
    const bool vat = content == BookContent::VatRegister || content == BookContent::Both;
    EXPECT_EQ(edit.Lands(march).kind(), vat ? FailureKind::Consolidated : FailureKind::None);
    EXPECT_TRUE(edit.Lands(april));
  }
  Exec("UPDATE PARACON SET OKSAVEFISC = -1");
  // A run's own entries land in the period it closes.
  for (const BookContent content : kContents)
    EXPECT_EQ(DocumentEdit(Company(), 0, content).Lands(april).kind(),
              content == BookContent::None || content == BookContent::PrintedPages ? FailureKind::None
                                                                                   : FailureKind::Closed);
  // The saves land their documents there: nothing written.
  VatDocument purchase = Invoice(1);
  purchase.DATREG = april;
  EXPECT_EQ(SaveVatDocument(Company(), purchase).kind(), FailureKind::Closed);
  EXPECT_EQ(Count("MOVIVA"), 0);
}

// An edit a writer opened and neither closed nor gave up with its
// transaction is a write that would not step the document's version: the
// connection holds it against the commit (which stops in debug builds); a
// rollback forgets it, as does an edit closed or refused.
TEST_F(DocumentEditTest, AnEditLeftOpenIsHeldAgainstTheCommit) {
  const qint64 iddoc = Saved(1);
  {
    NestedTransaction tx(Db());
    {
      NestedTransaction inner(Db());
      { DocumentEdit left(Company(), iddoc, BookContent::None); }
      EXPECT_EQ(Db().UnfinishedWrites(), 1);
      ASSERT_TRUE(inner.Commit());
    }
    EXPECT_EQ(Db().UnfinishedWrites(), 1) << "the enclosing level's now";
    {
      DocumentEdit closed(Company(), iddoc, BookContent::None);
      ASSERT_TRUE(closed.Close());
      Exec("UPDATE MOVIVA SET OKBOLL = -1 WHERE IDDOC = ?", {iddoc});
      DocumentEdit refused(Company(), iddoc, BookContent::VatRegister);
      EXPECT_FALSE(refused.Opened());
    }
    EXPECT_EQ(Db().UnfinishedWrites(), 1);
    tx.Rollback();
  }
  EXPECT_EQ(Db().UnfinishedWrites(), 0) << "given up with its transaction";
#ifndef NDEBUG
  EXPECT_DEATH(
      {
        NestedTransaction tx(Db());
        { DocumentEdit left(Company(), iddoc, BookContent::None); }
        (void)tx.Commit();
      },
      "left unfinished");
#endif
}

}  // namespace
}  // namespace crv::test
