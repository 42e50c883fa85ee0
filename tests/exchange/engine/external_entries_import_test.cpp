// The import of external VAT documents into the standard company: the
// checks of a load, the customers and suppliers found or created, the
// posting of every row in one transaction, and a second load of the same
// file.
#include <gtest/gtest.h>

#include "exchange/external_entries_fixture.h"
#include "support/balanced_books.h"

namespace crv::test {
namespace {

// Records of other companies are dropped, and two counters tell the rest apart: record is the
// place in the file, NRIG the place among the rows kept. Here records 2 and 4 survive and become
// rows 1 and 2. Skipping a company is reported in the memo but is not an error.
TEST_F(ExternalEntriesTest, OnlyTheChosenCompanyIsListedAndNumbered) {
  ExternalRecord other;
  other.company = QStringLiteral("00002");
  ExternalRecord second;
  second.number = QStringLiteral("00016");
  const ExternalLoad load = Load({other, ExternalRecord(), other, second});
  ASSERT_EQ(load.rows.size(), 2u);
  EXPECT_EQ(load.rows[0].NRIG, 1);
  EXPECT_EQ(load.rows[0].record, 2);
  EXPECT_EQ(load.rows[1].NRIG, 2);
  EXPECT_EQ(load.rows[1].NRDOC, 16);
  EXPECT_FALSE(load.errors) << load.memo.join("\n").toStdString();
  EXPECT_TRUE(load.memo.contains(QStringLiteral(" Codice ditta origine :00002")));
}

TEST_F(ExternalEntriesTest, EachCheckMarksItsRowWithItsLine) {
  // Without its destination the pair still exists, so the 012 case below shows that such a pair is
  // refused with the same line as a missing one.
  settings_.causals[2].CAUDEST.clear();
  const struct {
    const char* name;
    void (*make)(ExternalRecord&);
    const char* line;  // the memo line; empty: the row passes
  } cases[] = {
      {"mapped purchase", [](ExternalRecord&) {}, ""},
      {"unmapped causal", [](ExternalRecord& r) { r.causal = "099"; }, " Linea 1 codice causale non definita 099"},
      {"all-zero causal", [](ExternalRecord& r) { r.causal = "000"; }, " Linea 1 codice causale non definita 000"},
      {"pair without destination", [](ExternalRecord& r) { r.causal = "012"; },
       " Linea 1 codice causale non definita 012"},
      {"unmapped VAT code", [](ExternalRecord& r) { r.lines = {{1000, "021", 220}}; },
       " Linea 1 codice iva non definito 021"},
      {"amount without VAT code", [](ExternalRecord& r) { r.lines = {{1000, "000", 220}}; },
       " Linea 1 codice iva non definito "},
      {"unmapped code without amounts", [](ExternalRecord& r) { r.lines = {{1000, "020", 220}, {0, "777", 0}}; },
       ""},
      {"before the fiscal year", [](ExternalRecord& r) { r.date = "31122025"; },
       " Linea 1 data documento inferiore esercizio fiscale in corso "},
      {"no name", [](ExternalRecord& r) { r.name = ""; }, " Linea 1 Manca la ragione sociale del cliente/fornitore"},
  };
  // Each case starts from a fresh default record and changes one thing, so the marked row can only
  // come from that change. The first case changes nothing and proves the default record passes.
  for (const auto& c : cases) {
    ExternalRecord r;
    c.make(r);
    const ExternalLoad load = Load({r});
    ASSERT_EQ(load.rows.size(), 1u) << c.name;
    if (!*c.line) {
      EXPECT_FALSE(load.errors) << c.name << ": " << load.memo.join("\n").toStdString();
      EXPECT_EQ(load.rows[0].OKERR, QString()) << c.name;
      continue;
    }
    EXPECT_TRUE(load.errors) << c.name;
    EXPECT_EQ(load.rows[0].OKERR, QStringLiteral("X")) << c.name;
    // The memo is a string list, so contains matches a whole line and not a part of one. The
    // trailing spaces in some expected lines therefore count.
    EXPECT_TRUE(load.memo.contains(QString::fromUtf8(c.line))) << c.name << ": " << load.memo.join("|").toStdString();
  }
}

TEST_F(ExternalEntriesTest, AFiscalSaveRefusesTheRowsOfItsYear) {
  // The flag is set both in the table and in the company's copy in memory, so the two agree
  // whichever one the check reads.
  ASSERT_TRUE(db_.Execute("UPDATE PARACON SET OKSAVEFISC = -1"));
  company_->MutableParacon().OKSAVEFISC = true;
  const ExternalLoad load = Load({ExternalRecord()});
  EXPECT_TRUE(load.memo.contains(QStringLiteral(" Linea 1 E' stato gia' effettuato il salvataggio dati fiscale")))
      << load.memo.join("|").toStdString();
}

TEST_F(ExternalEntriesTest, ADamagedFileNamesTheFileAndThePlace) {
  ExternalRecord r;
  QByteArray bytes = ExternalFile({r, r});
  // Records are 7001 bytes long, so this writes two characters at offset 722 of the second record.
  // The length stays the same, and only the cut below makes the file short: 14002 - 10 - 7001
  // leaves the 6991 bytes named in the memo.
  bytes.replace(7001 + 722, 2, "A9");
  const ExternalLoad load = LoadBytes(bytes.left(bytes.size() - 10));
  EXPECT_TRUE(load.errors);
  // Joined into one string, because the checks below look for fragments and not for whole lines.
  const QString memo = load.memo.join("|");
  EXPECT_TRUE(memo.contains(QStringLiteral("6991 byte dalla posizione 7001"))) << memo.toStdString();
  EXPECT_TRUE(memo.contains(QStringLiteral("MOVIMENTI.TXT"))) << memo.toStdString();
  // The damaged amount is in the record that is no longer whole: only
  // the first is listed.
  EXPECT_EQ(load.rows.size(), 1u);
  // At full length the second record is whole again, so its row is listed and the unreadable total
  // marks it.
  const ExternalLoad amounts = LoadBytes(bytes);
  EXPECT_TRUE(amounts.memo.join("|").contains(QStringLiteral("totale documento non leggibile 'A9")))
      << amounts.memo.join("|").toStdString();
  EXPECT_EQ(amounts.rows[1].OKERR, QStringLiteral("X"));
}

TEST_F(ExternalEntriesTest, ImportPostsEveryRowCreatingTheCounterpartsOnce) {
  // Purchase, sale and person keep the same document number, 15, yet none is taken for a
  // duplicate: they differ in register or in counterpart. The person has no VAT number, which
  // leaves the name to identify it.
  ExternalRecord purchase, again, sale, person;
  again.number = QStringLiteral("00016");
  again.date = QStringLiteral("20032026");
  sale.causal = QStringLiteral("011");
  sale.name = QStringLiteral("CLIENTE DUE SPA");
  sale.vatNumber = QStringLiteral("09876543210");
  sale.payment = QStringLiteral("001");
  person.name = QStringLiteral("BAR \"DA MARIO\"");
  person.vatNumber = QString();
  person.natural = QStringLiteral("S");
  // Amounts are in hundredths: 50000 + 10000 gives the 600.0 taxable and 11000 + 2200 the 132.0
  // VAT expected below, 732.0 in total.
  person.lines = {{50000, "020", 11000}, {10000, "020", 2200}};
  const ExternalLoad load = Load({purchase, again, sale, person});
  ASSERT_FALSE(load.errors) << load.memo.join("\n").toStdString();
  const Outcome r = ImportExternalEntries(Company(), settings_, load.rows);
  ASSERT_TRUE(r) << r.Message().toStdString();

  // Two suppliers (the second found by name, quotes and all, on its own
  // second document), one customer.
  EXPECT_EQ(Text("SELECT group_concat(c, ' ') FROM (SELECT COD || '/' || KEYCONTO || '/' || STATO || '/' || "
                 "PFISICA || '/' || CONTORIEP c FROM FORNITO ORDER BY COD)"),
            "000001/F-000001/IT/0/13-02-01 000002/F-000002/IT/-1/13-02-01");
  EXPECT_EQ(Text("SELECT group_concat(KEYCONTO) FROM CLIENTI"), "C-000001");
  EXPECT_EQ(Text("SELECT count(*) FROM DESCONTI WHERE KEYCONTO IN ('F-000001', 'F-000002', 'C-000001')"), "3");
  EXPECT_EQ(Text("SELECT group_concat(d, ' ') FROM (SELECT TIPOREG || '/' || CODCAU || '/' || CODANA || '/' || "
                 "NRDOC || '/' || TOTFATT || '/' || PAGONLINE d FROM MOVIVA ORDER BY IDDOC)"),
            "1/FA/F-000001/15/1220.0/0 1/FA/F-000001/16/1220.0/0 2/FV/C-000001/15/1220.0/1 "
            "1/FA/F-000002/15/732.0/0");
  // The second line of the same code was added to the first.
  EXPECT_EQ(Text("SELECT group_concat(CODIVA || ':' || IMP || ':' || IVA) FROM RIGIVA WHERE IDDOC = "
                 "(SELECT max(IDDOC) FROM MOVIVA)"),
            "22:600.0:132.0");
  // An empty result means the stored balances agree with the journal from the first day of the
  // year.
  EXPECT_EQ(CompareBalancesWithJournal(db_, QDate(2026, 1, 1)).join(" | ").toStdString(), "");

  // The same file again: every row is already there.
  const ExternalLoad second = Load({purchase, again, sale, person});
  EXPECT_TRUE(second.errors);
  for (const ExternalEntryRow& row : second.rows) EXPECT_EQ(row.OKERR, QStringLiteral("X")) << row.NRIG;
  // Row 4 is the person without a VAT number, so finding its document again depends on matching
  // the quoted name to the supplier created by the first import.
  EXPECT_TRUE(second.memo.contains(QString::fromUtf8(" Linea 4 documento già registrato")));
}

TEST_F(ExternalEntriesTest, AFailureOnAnyRowLeavesEveryTableAsItWas) {
  // The first two rows share a supplier and the third needs a customer, so a late failure has new
  // counterparts as well as documents to undo.
  ExternalRecord a, b, c;
  b.number = QStringLiteral("00016");
  c.causal = QStringLiteral("011");
  c.vatNumber = QStringLiteral("09876543210");
  const ExternalLoad load = Load({a, b, c});
  ASSERT_FALSE(load.errors);
  const char* tables[] = {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI", "PROGSEZ", "FORNITO", "CLIENTI",
                          "DESCONTI"};
  // Each table's name precedes its dump, so a mismatch shows which table changed.
  auto snapshot = [&] {
    QStringList all;
    for (const char* t : tables) all << QString::fromLatin1(t) << DumpTable(db_, QString::fromLatin1(t));
    return all;
  };
  for (int failing = 1; failing <= 3; ++failing) {
    const QStringList before = snapshot();
    // The trigger counts the documents already inserted, including those of the open transaction.
    // With failing = 3 it lets two in and refuses the third. This needs MOVIVA to be empty at the
    // start of each round. ABORT undoes only the refused statement, so removing the earlier rows
    // is left to the import.
    ASSERT_TRUE(db_.Execute(QStringLiteral("CREATE TRIGGER fail_nth BEFORE INSERT ON MOVIVA WHEN (SELECT count(*) "
                                           "FROM MOVIVA) >= %1 BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                                .arg(failing - 1)));
    const Outcome r = ImportExternalEntries(Company(), settings_, load.rows);
    // Dropped before the results are checked, since the next round creates a trigger of the same
    // name.
    ASSERT_TRUE(db_.Execute("DROP TRIGGER fail_nth"));
    EXPECT_FALSE(r) << failing;
    // Only the start is compared: the row number must be that of the refused row, while the text
    // after it is left open.
    EXPECT_TRUE(r.Message().startsWith(QStringLiteral("Errore durante l'importazione\rRiga %1: ").arg(failing)))
        << r.Message().toStdString();
    EXPECT_EQ(snapshot(), before) << failing;
  }
  // Without the trigger the same rows go in.
  EXPECT_TRUE(ImportExternalEntries(Company(), settings_, load.rows));
  EXPECT_EQ(Text("SELECT count(*) FROM MOVIVA"), "3");
}

TEST_F(ExternalEntriesTest, NoActivityNoRun) {
  // A missing activity code stops the run with its own message, and the count below confirms that
  // no document was written.
  settings_.CODATT.clear();
  const Outcome r = ImportExternalEntries(Company(), settings_, Load({ExternalRecord()}).rows);
  EXPECT_EQ(r.Message(), QString::fromUtf8("Manca il codice attività nei parametri di importazione"));
  EXPECT_EQ(Text("SELECT count(*) FROM MOVIVA"), "0");
}

}  // namespace
}  // namespace crv::test
