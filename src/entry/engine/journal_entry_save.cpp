#include "entry/engine/journal_entry_save.h"

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/failure_reason.h"
#include "data/generator_ids.h"
#include "data/nested_transaction.h"
#include "entry/engine/document_parts.h"
#include "entry/engine/document_removal.h"
#include "entry/engine/settled_item_change.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/journal_line_ticks.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/open_items.h"
#include "data/prepared_statements.h"
#include "ledger/engine/register_services.h"
#include "ledger/engine/section_progressives.h"

namespace crv {
namespace {

bool BlankLine(const TEntryLine& l) {
  return l.KEYCONTO.trimmed().isEmpty() && l.DARE.IsZero() && l.AVERE.IsZero();
}

// Joins a step's own reason under the sequence's message.
Outcome Failed(const QString& text, const Outcome& why) {
  return FailureWithReason(text, why, QStringLiteral("\r"));
}

// The header's own columns, as the journal writer takes them.
JournalHeaderColumns ColumnsOf(const JournalEntry& e) {
  JournalHeaderColumns c;
  c.TIPOOPE = e.TIPOOPE;
  c.CODCAU = e.CODCAU;
  c.IDKEYF24 = e.IDKEYF24;
  c.OKINI = e.OKINI;
  c.OKPROVV = e.OKPROVV;
  c.links = e.flags;
  c.OKWIZAR = e.OKWIZAR;
  c.CODWIZAR = e.CODWIZAR;
  c.IDWIZAR = e.IDWIZAR;
  return c;
}


// The entry's parts as the save will write them agree; the entry of a VAT
// document changed on its own is held to its document whole, as the
// company holds it at the write.
Outcome AgreeJournalEntry(CompanyContext& company, const JournalEntry& e) {
  DocumentParts stored;
  bool found = false;
  if (e.IDDOC > 0)
    if (Outcome r = ReadStoredDocumentParts(company, e.IDDOC, &stored, &found); !r) return r;
  const bool okiva = found && stored.entry && stored.entry->OKIVA != 0;
  DocumentParts parts = JournalEntryParts(company, e, okiva);
  if (okiva && stored.vat) {
    stored.entry = std::move(parts.entry);
    stored.texts = std::move(parts.texts);
    if (parts.withholding) stored.withholding = parts.withholding;
    parts = std::move(stored);
  }
  return AgreeAtWrite(company, parts);
}

}  // namespace

Outcome ValidateJournalLines(CompanyContext& company, const TEntryLines& lines, int* wrongRow) {
  if (wrongRow) *wrongRow = -1;
  EntryPart entry;
  for (int i = 0; i < int(lines.size()); ++i) {
    const TEntryLine& l = lines[size_t(i)];
    if (BlankLine(l)) continue;
    EntryLinePart part;
    part.IDRIG = int(entry.lines.size()) + 1;
    part.index = i;
    part.KEYCONTO = l.KEYCONTO;
    part.DARE = l.DARE;
    part.AVERE = l.AVERE;
    const QString key = l.KEYCONTO.trimmed();
    if (!key.isEmpty() && !(l.DARE.IsZero() && l.AVERE.IsZero())) {
      // Every key, sub-accounts included, must name an account: a line on
      // a key without a DESCONTI row would move no balance.
      Prepared find(company.Connection(), QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"));
      // A failed lookup is the lookup's failure (a busy company stays
      // busy), never a wrong line.
      if (!find.Query({key})) return Outcome::Failure(find.Error());
      const bool shapeOk = key.size() == 8 || key.startsWith(QLatin1Char('C')) || key.startsWith(QLatin1Char('F'));
      part.accountUnknown = !shapeOk || !find.Row() || find.Text(0).trimmed().isEmpty();
    }
    const bool unknown = part.accountUnknown;
    entry.lines.push_back(std::move(part));
    // The first wrong line is the one shown: no lookup past it.
    if (unknown) break;
  }
  const AgreementFault fault = CheckEntryLines(entry, true, company.Decimals().amount);
  if (!fault) return Outcome::Success();
  if (wrongRow) *wrongRow = fault.line;
  return Outcome::Failure(fault.shown);
}

Outcome CheckJournalDate(CompanyContext& company, const QDate& date, QString* warning) {
  if (warning) warning->clear();
  const TRecParacon& p = company.Paracon();
  if (!date.isValid()) return Outcome::Failure(QStringLiteral("Data di registrazione mancante"));
  if (p.yearStart.isValid() && date < p.yearStart)
    return Outcome::Failure(
        QStringLiteral("La data di registrazione non puo' essere inferiore all'inizio dell'esercizio fiscale corrente"));
  if (date.year() < p.ANNOFISCALE)
    return Outcome::Failure(QStringLiteral("Anno data registrazione inferiore all'esercizio fiscale corrente ..."));
  if (SavedYearHolds(company, date))
    return Outcome::Failure(QStringLiteral("E' stato gia' effettuato il salvataggio dati fiscale"));
  if (warning) *warning = JournalPrintedPastWarning(company, date);
  return Outcome::Success();
}

JournalGuardState ReadJournalGuardState(CompanyContext& company, qint64 iddoc) {
  JournalGuardState s;
  Prepared read(company.Connection(), QStringLiteral("SELECT OKBOLL, OKIVA, DATREG, OKWIZAR, CODWIZAR, IDWIZAR "
                                                     "FROM GIOCON WHERE IDDOC = ?"));
  if (!read.Query({iddoc})) {
    s.failure = read.Error();
    return s;
  }
  if (!read.Row()) return s;
  s.found = true;
  s.OKBOLL = read.Int(0) != 0;
  s.OKIVA = read.Int(1) != 0;
  s.DATREG = DateFromSql(read.Value(2));
  s.OKWIZAR = int(read.Int(3));
  s.CODWIZAR = int(read.Int(4));
  s.IDWIZAR = read.Int(5);
  return s;
}

Outcome CheckJournalGuards(CompanyContext& company, qint64 iddoc, bool deleting, QStringList* warnings) {
  if (warnings) warnings->clear();
  const JournalGuardState s = ReadJournalGuardState(company, iddoc);
  if (!s.failure.isEmpty()) return Outcome::Failure(s.failure);
  if (!s.found) return Outcome::Failure(QStringLiteral("Movimento non trovato"));
  const TRecParacon& p = company.Paracon();
  // Printed on the journal, in a fiscal year closed: as the save's edit
  // finds it.
  if (Outcome r = CheckDocumentState(company, iddoc, BookContent::Journal); !r) return r;
  // Reads that fail count as moved: the entry is then guarded, not changed
  // over rows that may be paid.
  const bool moved = !p.openItemsOff && !IsOpenItemUntouched(company, iddoc);
  if (deleting) {
    if (s.OKIVA) return Outcome::Failure(QStringLiteral("Movimento iva per cancellare procedere dall'apposita procedura"));
    if (moved)
      return Outcome::Failure(
          QStringLiteral("Non è possibile eliminare il documento poiché le scadenze risultano pagate o movimentate"));
    return Outcome::Success();
  }
  if (warnings) {
    if (moved)
      *warnings << QStringLiteral("Fate attenzione nel modificare il documento poiché le scadenze risultano già "
                                  "pagate o elaborate in via definitiva");
    if (s.OKIVA) *warnings << QStringLiteral("Movimento iva fare attenzione ai righi legati alla fattura");
  }
  return Outcome::Success();
}

Outcome SaveJournalEntry(CompanyContext& company, JournalEntry& e, Notices* messages) {
  const qint64 given = e.IDDOC;
  Notices said;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Saved over what its operator saw, as its state allows now, or not at
  // all; where it lands, too.
  DocumentEdit edit(company, e.IDDOC, BookContent::Journal, e.IDDOC > 0 ? &e.seen : nullptr);
  if (!edit.Opened()) return edit.Refusal();
  if (Outcome r = edit.Lands(e.DATREG); !r) return r;
  if (Outcome r = AgreeJournalEntry(company, e); !r) return r;
  auto fail = [&](const QString& text, const Outcome& why) {
    e.IDDOC = given;
    return Failed(text, why);
  };
  const bool modifying = e.IDDOC > 0;
  if (!modifying) e.IDDOC = NewGeneratorId(company.Connection(), QStringLiteral("IDDOC"));
  if (e.IDDOC <= 0)
    return fail(QStringLiteral("Errore durante l'assegnazione del nr. riferimento interno (IDDOC)"),
                Outcome::Success());
  edit.Adopt(e.IDDOC);
  TickedJournalLines ticked;
  if (modifying) {
    SideRecordLinks had;
    if (Outcome r = ReadDocumentLinks(company, e.IDDOC, true, &had); !r)
      return fail(QStringLiteral("Memorizzazione interrotta"), r);
    if (Outcome r = CheckSettledItemChange(company, e.IDDOC, had, e.flags, e.sides); !r)
      return fail(QString(), r);
    // The lines the operator reconciled keep their ticks where they are
    // written again unchanged.
    if (Outcome r = KeepJournalLineTicks(company, e.IDDOC, &ticked); !r)
      return fail(QStringLiteral("Memorizzazione interrotta"), r);
    if (Outcome r = DeleteMovconRows(edit); !r)
      return fail(QStringLiteral("Errore durante lo storno dei righi contabili precedenti"), r);
    if (Outcome r = RemoveEntrySideRecords(company, edit, LinksDropped(had, e.flags), &said); !r)
      return fail(QStringLiteral("Memorizzazione interrotta"), r);
  }
  TEntryLines filled;
  for (const TEntryLine& l : e.lines)
    if (!BlankLine(l)) filled.push_back(l);
  JournalWriteStep step = JournalWriteStep::Header;
  if (Outcome r =
          WriteJournalEntry(edit, !modifying, e.DESMOV, e.CODCENTRO, e.UNIPRO, e.DATREG, ColumnsOf(e), filled, &step);
      !r)
    return fail(step == JournalWriteStep::Header ? QStringLiteral("Errore durante la memorizzazione della testata giornale")
                                                 : QStringLiteral("Errore durante la memorizzazione del testata giornale"),
                r);
  if (Outcome r = RestoreJournalLineTicks(edit, ticked); !r)
    return fail(QStringLiteral("Errore durante la memorizzazione del testata giornale"), r);
  if (Outcome r = WriteEntrySideRecords(company, edit, e.flags, e.sides, &said); !r)
    return fail(QStringLiteral("Memorizzazione interrotta"), r);
  // Its header was written with its stamp and mark.
  edit.HeadersStamped();
  if (Outcome r = edit.Close(); !r) return fail(QStringLiteral("Memorizzazione interrotta"), r);
  if (Outcome r = tx.Commit(); !r) return fail(QStringLiteral("Memorizzazione interrotta"), r);
  if (messages) *messages << said;
  return Outcome::Success();
}

Outcome RemoveJournalEntry(CompanyContext& company, qint64 iddoc, Notices* messages, const DocumentAsSeen* seen) {
  Notices said;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Removed as its operator saw it, as its state allows now. The removal
  // itself refuses an item already settled.
  DocumentEdit edit(company, iddoc, BookContent::Both, seen);
  if (!edit.Opened()) return edit.Refusal();
  const JournalGuardState s = ReadJournalGuardState(company, iddoc);
  if (!s.failure.isEmpty()) return Outcome::Failure(s.failure);
  if (!s.found) return Outcome::Failure(QStringLiteral("Movimento non trovato"));
  if (Outcome r = DeleteJournalEntry(company, edit, nullptr, &said); !r) return r;
  if (s.CODWIZAR > 0 && s.IDWIZAR > 0)
    if (Outcome r = StoreAutoOperationId(company, YearStr(s.DATREG), s.CODWIZAR, -1); !r)
      return Failed(QStringLiteral("Cancellazione interrotta"), r);
  if (Outcome r = tx.Commit(); !r) return r;
  if (messages) *messages << said;
  return Outcome::Success();
}

}  // namespace crv
