// The purchase protocol renumbering: consecutive numbers from the chosen
// one in registration order, carried into every linked row; printed
// documents and documents without a protocol left alone; a clash with a
// printed number, a stop or a failure change nothing.
#include "yearend/engine/protocol_renumbering.h"

#include <random>

#include "assets/engine/asset_fixture.h"
#include "common/dates.h"
#include "data/mem_dataset.h"
#include "support/balanced_books.h"
#include "support/qt_print.h"

namespace crv::test {
namespace {

// Doc writes a purchase with all the rows that repeat its number, Renumber runs on a section of
// 2011, and Numbers and Everything read the result back. All runs of a test share the list
// changed_.
class ProtocolRenumbering : public AssetTest {
 protected:
  void SetUp() override {
    AssetTest::SetUp();
    DefineRenumberedList(changed_);
  }
  // A purchase with its journal header and, by flag, its linked rows.
  void Doc(qint64 iddoc, const QString& section, const QDate& date, qint64 nrprot, bool printed = false,
           bool linked = true) {
    // Flags are stored as -1 for true. The same value goes into the four flags that announce
    // linked rows, so a document without them has neither flags nor rows.
    const int flag = linked ? -1 : 0;
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, DATREG, NRPROT, DESIVA, NRDOC, SERIE, DATDOC, "
         "CODANA, TOTFATT, OKBOLL, OKCOMPTER, OKRATE, OKSTORNI, OKCESP) VALUES (?, '1', '00001', ?, '2011', ?, ?, "
         "'FATT.ACQ.', ?, '', ?, 'F-0001', 100, ?, ?, ?, ?, ?)",
         {iddoc, section, SqlDate(date), nrprot, QString::number(iddoc), SqlDate(date), printed ? -1 : 0, flag, flag,
          flag, flag});
    // "Ric" is a marker: a description that still reads so afterwards was not rewritten by the
    // renumbering.
    Exec("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, OKIVA) VALUES (?, ?, 'Ric', -1)", {iddoc, SqlDate(date)});
    if (!linked) return;
    for (const char* table : {"COMPTER", "NEWPART", "NEWPAG"})
      Exec(QString("INSERT INTO %1 (IDDOC, NRPROT) VALUES (?, ?)").arg(table), {iddoc, nrprot});
    Exec("INSERT INTO CESPITINEW (COD, IDDOC, NRPROT) VALUES (?, ?, ?)", {QString::number(iddoc), iddoc, nrprot});
  }
  Outcome Renumber(const QString& section, const QDate& from, qint64 first, RenumberingResult* result,
                   const RunProgress& progress = {}) {
    return RenumberPurchaseProtocols(Company(), {"00001", section, 2011, from, first}, changed_, progress, result);
  }
  // "iddoc:nrprot" of the section in id order.
  QString Numbers(const QString& section) {
    // The inner query sorts first, because group_concat takes the rows in the order it receives
    // them.
    return Value("SELECT group_concat(IDDOC || ':' || NRPROT, ' ') FROM (SELECT IDDOC, NRPROT FROM MOVIVA "
                 "WHERE NRSEZ = ? ORDER BY IDDOC)",
                 {section})
        .toString();
  }
  // The tables compared when a run must change nothing. PROGSEZ is among them, as it holds the
  // last number used in a section and must not move on either.
  QStringList Everything() {
    QStringList d;
    for (const char* t : {"MOVIVA", "GIOCON", "COMPTER", "NEWPART", "NEWPAG", "CESPITINEW", "PROGSEZ", "FLAGVALUE"})
      d << DumpTable(Db(), t);
    return d;
  }

  TMemDataSet changed_;
};

TEST_F(ProtocolRenumbering, RandomDocumentsBecomeConsecutiveWithTheirLinkedRows) {
  // The seed is fixed, so a failure comes back the same on every run.
  std::mt19937 random(654);
  const QDate from(2011, 4, 1);
  for (int i = 1; i <= 60; ++i) {
    const QString section = random() % 3 ? "A" : "B";
    const QDate date = QDate(2011, 1, 1).addDays(int(random() % 365));
    // New numbers run from 10 to 69 at most, with 60 documents, while printed ones lie between
    // 1001 and 1060: no clash can refuse the run. The other numbers are drawn from 1 to 80 and may
    // repeat, or are 0 for no protocol.
    const bool printed = random() % 7 == 0;
    // Printed numbers stay clear of the new ones; some documents have none.
    const qint64 number = printed ? 1000 + i : (random() % 9 ? 1 + random() % 80 : 0);
    Doc(i, section, date, number, printed, random() % 2);
  }
  const QString otherSection = Numbers("B");
  // The documents of section A that must keep their number: registered before the start date,
  // printed, or without a protocol.
  const QString before = Value("SELECT group_concat(IDDOC || ':' || NRPROT, ' ') FROM MOVIVA WHERE NRSEZ = 'A' AND "
                               "(DATREG < '2011-04-01' OR OKBOLL = -1 OR NRPROT = 0) ORDER BY IDDOC")
                             .toString();
  RenumberingResult result;
  ASSERT_TRUE(Renumber("A", from, 10, &result));

  QList<QVariantList> rows;
  ASSERT_TRUE(Db().Select("SELECT NRPROT FROM MOVIVA WHERE NRSEZ = 'A' AND DATREG >= '2011-04-01' AND "
                          "OKBOLL <> -1 AND NRPROT > 0 ORDER BY NRPROT",
                          {}, &rows));
  std::vector<qint64> numbers;
  for (const QVariantList& row : rows) numbers.push_back(row.value(0).toLongLong());
  // Without this check an empty selection would pass the loop below without testing anything.
  ASSERT_FALSE(numbers.empty());
  // Sorted, the numbers must be 10, 11, 12 and so on, which rules out both gaps and repeats.
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], qint64(10 + i));
  EXPECT_EQ(result.nextNumber, qint64(10 + numbers.size()));
  EXPECT_EQ(Value("SELECT group_concat(IDDOC || ':' || NRPROT, ' ') FROM MOVIVA WHERE NRSEZ = 'A' AND "
                  "(DATREG < '2011-04-01' OR OKBOLL = -1 OR NRPROT = 0) ORDER BY IDDOC")
                .toString(),
            before);
  EXPECT_EQ(Numbers("B"), otherSection);
  // Registration order: a later date never has a lower number.
  EXPECT_EQ(Count("MOVIVA a JOIN MOVIVA b ON a.NRSEZ = b.NRSEZ",
                  "a.NRSEZ = 'A' AND a.DATREG >= '2011-04-01' AND b.DATREG > a.DATREG AND a.OKBOLL <> -1 AND "
                  "b.OKBOLL <> -1 AND a.NRPROT > 0 AND b.NRPROT > 0 AND b.NRPROT < a.NRPROT"),
            0);
  for (const char* table : {"COMPTER", "NEWPART", "NEWPAG", "CESPITINEW"})
    EXPECT_EQ(Count(QString("%1 l JOIN MOVIVA v ON v.IDDOC = l.IDDOC").arg(table), "l.NRPROT <> v.NRPROT"), 0)
        << table;
  // A rewritten description must carry the new number between " p " and " n ", so one that kept
  // the old number is counted here.
  EXPECT_EQ(Count("GIOCON g JOIN MOVIVA v ON v.IDDOC = g.IDDOC",
                  "g.DESMOV <> 'Ric' AND g.DESMOV NOT LIKE '% p ' || v.NRPROT || ' n %'"),
            0);
  // A document that already had the right number is not rewritten and not counted as changed.
  EXPECT_EQ(Count("GIOCON", "DESMOV <> 'Ric'"), result.changed);
  // Each renumbered document is a changed document: a station showing it
  // finds it changed, and the next transfer takes it again.
  EXPECT_EQ(Count("MOVIVA", "VARDAT IS NOT NULL"), result.changed);
  EXPECT_EQ(changed_.RecordCount(), result.changed);
  // The section's counter holds the last number given, one less than the next one.
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '1' AND SEZ = 'A' AND ANNO = '2011'")
                .toLongLong(),
            result.nextNumber - 1);
}

TEST_F(ProtocolRenumbering, NumbersByCase) {
  const QDate d(2011, 1, 10);
  // On the same date the old number decides, not the id: 5, 7, 6 become 1, 3, 2. A printed
  // document and one without a protocol are passed over without using up a number, so the document
  // after them gets 2.
  const struct {
    const char* name;
    std::vector<std::tuple<qint64, QDate, qint64, bool>> documents;  // id, date, number, printed
    const char* expected;
    int changed;
  } cases[] = {
      {"same date", {{1, d, 5, false}, {2, d, 7, false}, {3, d, 6, false}}, "1:1 2:3 3:2", 3},
      {"printed left out", {{1, d, 4, false}, {2, d.addDays(1), 9, true}, {3, d.addDays(2), 8, false}},
       "1:1 2:9 3:2", 2},
      {"no protocol uses no number", {{1, d, 3, false}, {2, d.addDays(1), 0, false}, {3, d.addDays(2), 5, false}},
       "1:1 2:0 3:2", 2},
      {"nothing to change", {{1, d, 1, false}, {2, d.addDays(1), 2, false}}, "1:1 2:2", 0},
  };
  for (const auto& c : cases) {
    // Each case uses the ids from 1 again, so the rows of the case before have to go first.
    for (const char* t : {"MOVIVA", "GIOCON", "COMPTER", "NEWPART", "NEWPAG", "CESPITINEW"})
      Exec(QString("DELETE FROM %1").arg(t));
    for (const auto& [id, date, number, printed] : c.documents) Doc(id, "A", date, number, printed);
    RenumberingResult result;
    ASSERT_TRUE(Renumber("A", QDate(2011, 1, 1), 1, &result)) << c.name;
    EXPECT_EQ(Numbers("A"), c.expected) << c.name;
    EXPECT_EQ(result.changed, c.changed) << c.name;
  }
}

TEST_F(ProtocolRenumbering, AClashWithAPrintedNumberChangesNothing) {
  // Document 1 would go from 7 to 1, and document 3 from 8 to 2, which the printed document 2
  // holds. The whole run is refused, the change of document 1 included, and the message names the
  // printed document.
  Doc(1, "A", QDate(2011, 1, 10), 7);
  Doc(2, "A", QDate(2011, 1, 11), 2, true);
  Doc(3, "A", QDate(2011, 1, 12), 8);
  const QStringList before = Everything();
  RenumberingResult result;
  const Outcome r = Renumber("A", QDate(2011, 1, 1), 1, &result);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.Message(), "Numero già utilizzato da un documento stampato: rinumerazione non eseguita\r"
                         "Nr. prot. 2 del 11/01/2011 (doc. nr. 2, rif. int. 2)");
  EXPECT_EQ(Everything(), before);
  // The list shown to the operator must stay empty too, since nothing was renumbered.
  EXPECT_EQ(changed_.RecordCount(), 0);
}

// The journal's description repeats the protocol: a document whose entry
// is printed on the journal keeps its number and its description, as the
// stamped page shows them, and is listed; the numbering goes on without
// it, and a number it keeps refuses the run as a printed one does.
TEST_F(ProtocolRenumbering, ADocumentWhoseEntryThePrintedJournalShowsKeepsItsNumberAndIsListed) {
  Doc(1, "A", QDate(2011, 3, 2), 40);
  Doc(2, "A", QDate(2011, 3, 9), 41);
  Doc(3, "A", QDate(2011, 3, 16), 42);
  // Only the journal entry is marked as printed here; the register row of document 2 is not.
  Exec("UPDATE GIOCON SET OKBOLL = -1 WHERE IDDOC = 2");
  RenumberingResult result;
  ASSERT_TRUE(Renumber("A", QDate(2011, 3, 1), 900, &result));
  // Document 2 uses up no number: 900 goes to document 1 and the next one, 901, to document 3.
  EXPECT_EQ(Numbers("A"), "1:900 2:41 3:901");
  EXPECT_EQ(result.changed, 2);
  EXPECT_EQ(Value("SELECT DESMOV FROM GIOCON WHERE IDDOC = 2").toString(), "Ric");
  // The linked rows of a document left out keep its old number as well, so they still agree with
  // the register.
  EXPECT_EQ(Value("SELECT NRPROT FROM COMPTER WHERE IDDOC = 2").toInt(), 41);
  ASSERT_EQ(result.left.size(), 1u);
  EXPECT_EQ(result.left[0].iddoc, 2);
  EXPECT_TRUE(result.left[0].why.Message().endsWith("Movimento gia' stampato sul bollato"))
      << result.left[0].why.Message().toStdString();

  // From 40: the second number would be the one the printed entry keeps.
  const QStringList before = Everything();
  // Document 1 keeps 40 and document 3 would get 41, the number document 2 holds on to.
  const Outcome clash = Renumber("A", QDate(2011, 3, 1), 40, &result);
  EXPECT_EQ(clash.kind(), FailureKind::Refused);
  EXPECT_TRUE(clash.Message().endsWith("Nr. prot. 41 del 09/03/2011 (doc. nr. 2, rif. int. 2)"))
      << clash.Message().toStdString();
  EXPECT_EQ(Everything(), before);
}

TEST_F(ProtocolRenumbering, AStopOrAFailureChangesNothing) {
  for (int i = 1; i <= 4; ++i) Doc(i, "A", QDate(2011, 2, i), 10 + i);
  const QStringList before = Everything();
  int steps = 0;
  RunProgress progress;
  progress.step = [&] { ++steps; };
  // The stop comes at the third step, when the run is already under way.
  progress.stop = [&] { return steps == 3; };
  RenumberingResult result;
  // A stop is not a failure: the outcome is good, and only the cancelled flag tells that nothing
  // was done.
  ASSERT_TRUE(Renumber("A", QDate(2011, 1, 1), 1, &result, progress));
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(Everything(), before);

  // The update of a linked row of document 3 fails, and everything the run had written up to then
  // must be undone.
  Exec("CREATE TRIGGER refuse BEFORE UPDATE ON NEWPAG WHEN NEW.IDDOC = 3 BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
  EXPECT_FALSE(Renumber("A", QDate(2011, 1, 1), 1, &result));
  EXPECT_EQ(Everything(), before);
}

}  // namespace
}  // namespace crv::test
