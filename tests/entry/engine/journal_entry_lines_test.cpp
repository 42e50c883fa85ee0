/*
 * Checks how the rows of a causal become journal lines and what amount is proposed to balance an
 * entry. EntryLinesFromCausal puts each amount on its side and inserts a balancing line at a given
 * place; ProposeBalancingAmounts fills a line that is still empty.
 */
#include "entry/engine/journal_entry_lines.h"

#include <gtest/gtest.h>

namespace crv::test {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

// Writes a line as "account debit/credit note;", so one text compares accounts, sides and order
// together.
std::string Shown(const TEntryLines& lines) {
  std::string out;
  for (const TEntryLine& l : lines)
    out += (l.KEYCONTO + " " + QString::number(l.DARE.ToDouble()) + "/" + QString::number(l.AVERE.ToDouble()) +
            " " + l.NOTE + ";")
               .toStdString();
  return out;
}

// Position 0 asks for no balancing row, otherwise it counts from 1 among the rows. A positive
// difference goes to credit, a negative one to debit: -50 at position 2 gives a debit of 50
// between the two rows.
TEST(JournalEntryLines, CausalRowsGiveLinesOnTheirSidesWithTheBalancingRowInPlace) {
  struct Case {
    const char* name;
    QList<CausalLineAmount> rows;
    int position;
    double difference;
    const char* lines;
  };
  const Case cases[] = {
      {"negative credit goes to debit", {{"60-01-01", "D", "a", C(100)}, {"60-01-02", "A", "b", C(-20)}}, 0, 0,
       "60-01-01 100/0 a;60-01-02 20/0 b;"},
      {"zero rows skipped", {{"60-01-01", "D", "", C(0)}, {"03-01-01", "A", "", C(50)}}, 0, 0, "03-01-01 0/50 ;"},
      {"balancing first, credit", {{"60-01-01", "D", "", C(80)}}, 1, 80, "01-01-01 0/80 q;60-01-01 80/0 ;"},
      {"balancing between, debit", {{"60-01-01", "A", "", C(30)}, {"60-01-02", "A", "", C(20)}}, 2, -50,
       "60-01-01 0/30 ;01-01-01 50/0 q;60-01-02 0/20 ;"},
      {"balancing last", {{"60-01-01", "D", "", C(10)}}, 2, 10, "60-01-01 10/0 ;01-01-01 0/10 q;"},
      {"balancing with nothing to absorb", {{"60-01-01", "D", "", C(10)}}, 2, 0, "60-01-01 10/0 ;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(EntryLinesFromCausal(c.rows, c.position, "01-01-01", "q", C(c.difference))), c.lines);
  }
}

TEST(JournalEntryLines, BalancingProposalOnlyOnAnEmptyLine) {
  const LineAmounts debitLarger = ProposeBalancingAmounts({}, C(150));
  EXPECT_EQ(debitLarger.avere, C(150));
  EXPECT_TRUE(debitLarger.dare.IsZero());
  EXPECT_EQ(ProposeBalancingAmounts({}, C(-40)).dare, C(40));
  // The debit of 5 was typed by the operator and is kept.
  const LineAmounts typed = ProposeBalancingAmounts({C(5), Currency()}, C(150));
  EXPECT_EQ(typed.dare, C(5));
  EXPECT_TRUE(typed.avere.IsZero());
}

}  // namespace
}  // namespace crv::test
