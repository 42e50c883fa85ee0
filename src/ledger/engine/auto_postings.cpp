#include "ledger/engine/auto_postings.h"

#include "books/company_context.h"
#include "common/run_progress.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/journal_writer.h"

#include <exception>

namespace crv {

AutoEntry BeginAutoEntry(const QString& description, const QString& centre, qint64 idwizar, const QDate& date,
                         int codwizar, const QString& unit, const QString& operationType) {
  AutoEntry entry;
  entry.IDWIZAR = idwizar;
  entry.CODWIZAR = codwizar;
  entry.DATREG = date;
  entry.DESMOV = description;
  entry.CODCENTRO = centre == QLatin1String("*") ? QString() : centre;
  entry.UNIPRO = unit;
  entry.TIPOOPE = operationType;
  return entry;
}

bool AddAutoEntryLine(CompanyContext& company, AutoEntry& entry, const QString& account, const QString& side,
                      const QString& note, Currency amount, const QString& unit) {
  if (RoundCompanyAmount(company, amount).IsZero()) return false;
  const AccountDescription described =
      account.isEmpty() ? AccountDescription() : ReadAccountDescription(company, account);
  if (described.description.isEmpty()) {
    entry.missingAccounts << account.trimmed();
    return false;
  }
  if (!AppendEntryLine(company, entry.lines, account, side, unit, note, amount)) {
    entry.refusedLines << account + QLatin1Char(' ') + note;
    return false;
  }
  entry.lines.back().DESCONTO = described.description;
  entry.TotDare += entry.lines.back().DARE;
  entry.TotAvere += entry.lines.back().AVERE;
  return true;
}

bool AutoEntryIsEmpty(const AutoEntry& entry) {
  return entry.lines.empty() && entry.missingAccounts.isEmpty() && entry.refusedLines.isEmpty();
}

QString AutoEntryRefusal(const AutoEntry& entry) {
  if (!entry.refusedLines.isEmpty())
    return QStringLiteral("Rigo non registrabile: ") + entry.refusedLines.join(QStringLiteral(", "));
  if (AutoEntryIsEmpty(entry) || (!entry.lines.empty() && entry.TotDare == entry.TotAvere)) return QString();
  // Lines that lost their account are why an entry built to balance does not.
  if (!entry.missingAccounts.isEmpty()) {
    QStringList named;
    for (const QString& account : entry.missingAccounts)
      named << (account.isEmpty() ? QStringLiteral("(non indicato)") : account);
    return QStringLiteral("Sottoconto mancante: ") + named.join(QStringLiteral(", "));
  }
  return QStringLiteral("Scrittura non quadrata: dare %1, avere %2")
      .arg(entry.TotDare.ToPlainText(2), entry.TotAvere.ToPlainText(2));
}

Outcome PostAutoEntry(CompanyContext& company, const AutoEntry& entry, qint64* posted) {
  if (posted) *posted = 0;
  if (AutoEntryIsEmpty(entry)) return Outcome::Success();
  if (const QString refusal = AutoEntryRefusal(entry); !refusal.isEmpty()) return Outcome::Failure(refusal);
  try {
    // The header and its lines whole, by the journal's one writer. An automatic entry is no VAT document's entry and links no side
    // record; a guided operation's entries carry its id and kind.
    JournalHeaderColumns columns;
    columns.TIPOOPE = entry.TIPOOPE;
    columns.OKINI = entry.OKINI;
    if (entry.IDWIZAR > 0) {
      columns.OKWIZAR = -1;
      columns.IDWIZAR = entry.IDWIZAR;
      columns.CODWIZAR = entry.CODWIZAR;
    }
    // A new entry of the run's own: nothing stored to refuse; the writer
    // stamps its header.
    NestedTransaction tx(company.Connection());
    if (!tx.Began()) return tx.BeginFailure();
    DocumentEdit edit(company, 0, BookContent::PrintedPages);
    if (Outcome r = WriteJournalEntry(edit, true, entry.DESMOV, entry.CODCENTRO, entry.UNIPRO, entry.DATREG, columns,
                                      entry.lines);
        !r)
      return r;
    edit.HeadersStamped();
    if (Outcome r = edit.Close(); !r) return r;
    if (Outcome r = tx.Commit(); !r) return r;
    if (posted) *posted = edit.Iddoc();
    return Outcome::Success();
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
}

Outcome ReverseWizardOperation(CompanyContext& company, qint64 idwizar, const RunProgress* progress) {
  if (idwizar <= 0) return Outcome::Failure(QStringLiteral("Operazione guidata non indicata"));
  if (progress) progress->Phase(QStringLiteral("Storno operazione precedente ..."), 14);
  // All of the operation's entries or none.
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  for (;;) {
    qint64 iddoc = 0;
    {
      Prepared find(company.Connection(),
                    QStringLiteral("SELECT IDDOC FROM GIOCON WHERE IDWIZAR = ? ORDER BY IDDOC LIMIT 1"));
      if (!find.Query({idwizar})) return Outcome::Failure(find.Error());
      if (!find.Row()) {
        if (!find.Error().isEmpty()) return Outcome::Failure(find.Error());
        break;
      }
      iddoc = find.Int(0);
    }
    // An entry another operator is changing, or one printed on the
    // definitive journal, keeps the whole operation; the closed period of
    // an operation posted in it does not.
    DocumentEdit edit(company, iddoc, BookContent::PrintedPages);
    if (!edit.Opened()) return edit.NamedRefusal();
    if (Outcome r = DeleteGiocon(edit); !r) return r;
    if (Outcome r = edit.Close(); !r) return r;
    if (progress) progress->Step();
  }
  return tx.Commit();
}

}  // namespace crv
