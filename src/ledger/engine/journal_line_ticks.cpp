/*
 * Carries the ticks (OKSPUNTA) of a document's journal lines over a rewrite of those lines.
 * KeepJournalLineTicks has to run while the old lines are still stored, RestoreJournalLineTicks
 * once the new ones are. Lines are paired by account, date and amounts, not by IDRIG, so a
 * renumbered line still gets its tick back.
 */
#include "ledger/engine/journal_line_ticks.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_edit.h"

namespace crv {

namespace {

struct StoredLine {
  int IDRIG = 0;
  TickedJournalLine line;
  // Set once a kept tick has claimed the line, so two equal lines take one tick each.
  bool taken = false;
};

// OKSPUNTA is left out, because a ticked line is compared with one that may have lost its tick.
bool SameLine(const TickedJournalLine& a, const TickedJournalLine& b) {
  return a.KEYCONTO == b.KEYCONTO && a.DATREG == b.DATREG && a.DARE == b.DARE && a.AVERE == b.AVERE;
}

Outcome ReadLines(CompanyContext& company, qint64 iddoc, bool tickedOnly, std::vector<StoredLine>* lines) {
  lines->clear();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT IDRIG, KEYCONTO, DATREG, DARE, AVERE, OKSPUNTA FROM MOVCON WHERE IDDOC = ?%1 "
                               "ORDER BY IDRIG")
                    .arg(tickedOnly ? QStringLiteral(" AND trim(ifnull(OKSPUNTA, '')) <> ''") : QString()));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  for (bool row = read.Row(); row; row = read.Next()) {
    StoredLine s;
    s.IDRIG = int(read.Int(0));
    s.line.KEYCONTO = read.Text(1).trimmed();
    s.line.DATREG = DateFromSql(read.Value(2));
    s.line.DARE = Currency::FromDouble(read.Double(3));
    s.line.AVERE = Currency::FromDouble(read.Double(4));
    s.line.OKSPUNTA = read.Text(5).trimmed();
    lines->push_back(std::move(s));
  }
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

}  // namespace

Outcome KeepJournalLineTicks(CompanyContext& company, qint64 iddoc, TickedJournalLines* ticked) {
  ticked->clear();
  std::vector<StoredLine> lines;
  if (Outcome r = ReadLines(company, iddoc, true, &lines); !r) return r;
  for (StoredLine& s : lines) ticked->push_back(std::move(s.line));
  return Outcome::Success();
}

Outcome RestoreJournalLineTicks(DocumentEdit& edit, const TickedJournalLines& ticked) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (ticked.empty()) return Outcome::Success();
  std::vector<StoredLine> lines;
  if (Outcome r = ReadLines(company, iddoc, false, &lines); !r) return r;
  Prepared tick(company.Connection(), QStringLiteral("UPDATE MOVCON SET OKSPUNTA = ? WHERE IDDOC = ? AND IDRIG = ?"));
  for (const TickedJournalLine& kept : ticked) {
    StoredLine* match = nullptr;
    for (StoredLine& s : lines) {
      if (s.taken || !SameLine(s.line, kept)) continue;
      if (!match) match = &s;
      if (!s.line.OKSPUNTA.isEmpty()) {
        match = &s;
        break;
      }
    }
    // No equal line is left, as when its amount was changed: the tick is dropped without an error.
    if (!match) continue;
    match->taken = true;
    if (match->line.OKSPUNTA == kept.OKSPUNTA) continue;
    if (!tick.Execute({kept.OKSPUNTA, iddoc, match->IDRIG})) return Outcome::Failure(tick.Error());
  }
  return Outcome::Success();
}

}  // namespace crv
