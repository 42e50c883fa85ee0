/*
 * Reads, checks and writes the rows of a company's compositions in ANASOCI. Rows are loaded and
 * totalled in memory, and the totals then decide whether the current composition may be copied to
 * history. Each write runs in its own NestedTransaction and counts as done only after Commit; the
 * refusals in between return before it. Saving to history and deleting from it mirror each other:
 * one moves the start of the current partners forward, the other puts the earlier start back. Both
 * rely on LoadSavedCompositions for the numbers in use and their order.
 */
#include "registry/engine/partners.h"

#include <cmath>

#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/schema/ddl.h"
#include "data/table_schema.h"
#include "registry/engine/partner_roles.h"
#include "registry/engine/registry_context.h"
#include "registry/engine/subject_store.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

// Shares are summed as doubles, so totals are compared within this margin: 99.99996 counts as 100,
// while three shares of 33.33 make 99.99 and do not.
constexpr double kShareTolerance = 0.00005;

Outcome Failed(const char* text) { return Outcome::Failure(QString::fromUtf8(text)); }
// The failure with the reason met below (a busy register, a column too long).
Outcome Failed(const char* text, const Outcome& lower) { return FailureWithReason(QString::fromUtf8(text), lower); }
// A statement's step as an outcome, with the engine's reason.
Outcome Done(TMAdoConnection& db, bool ok) { return ok ? Outcome::Success() : Outcome::Failure(db.LastError()); }

bool Near(double a, double b) { return std::fabs(a - b) < kShareTolerance; }

QString TwoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

}  // namespace

// The period end sorts before the number, so the first entry is the one that ended last, whatever
// its number. DeleteSavedComposition depends on this order.
Outcome LoadSavedCompositions(TMAdoConnection& db, const QString& company, QList<SavedComposition>* saved) {
  saved->clear();
  QList<QVariantList> rows;
  if (!db.Select("SELECT NRSTO, MAX(PARTEAL) FROM ANASOCI WHERE IKANA = ? AND NRSTO <> '00' GROUP BY NRSTO "
                 "ORDER BY MAX(PARTEAL) DESC, NRSTO DESC",
                 {company}, &rows))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di lettura dei soci"));
  for (const QVariantList& row : rows) saved->append({row[0].toString().trimmed(), DateFromSql(row[1])});
  return Outcome::Success();
}

// Compares the numbers as integers and not by list position, since the list is ordered by date. An
// empty list gives "00", from which the caller derives "01" as the first number.
QString HighestSavedComposition(const QList<SavedComposition>& saved) {
  int highest = 0;
  for (const SavedComposition& s : saved) highest = std::max(highest, s.number.toInt());
  return TwoDigits(highest);
}

Outcome LoadPartners(TMAdoConnection& db, const QString& company, const QString& composition,
                     const PartnerRoles& roles, const QString& representative, QList<PartnerLine>* lines) {
  lines->clear();
  QList<QVariantList> rows;
  QStringList columns;
  // The left join keeps a partner whose subject row is missing; the name is then empty.
  if (!db.Select("SELECT S.*, A.DES AS PARTNER_NAME FROM ANASOCI S LEFT JOIN ANADITTE A ON A.COD = S.COD "
                 "WHERE S.IKANA = ? AND S.NRSTO = ? ORDER BY S.QUALIFICA, S.COD",
                 {company, composition}, &rows, &columns))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di lettura dei soci"));
  for (const QVariantList& values : rows) {
    PartnerLine line;
    for (int i = 0; i < columns.size(); ++i) line.row.insert(columns[i].toUpper(), values[i]);
    // The joined name is taken out of the row, which is left with the ANASOCI columns alone.
    line.name = line.row.take("PARTNER_NAME").toString().trimmed();
    line.roleName = roles.Name(RowText(line.row, "QUALIFICA"));
    // Without the test for an empty representative, a row with a blank COD would be marked as the
    // representative.
    line.representative = !representative.trimmed().isEmpty() && RowText(line.row, "COD") == representative.trimmed();
    lines->append(line);
  }
  return Outcome::Success();
}

CompositionSummary SummarizeComposition(const QList<PartnerLine>& lines) {
  CompositionSummary summary;
  bool periodTaken = false;
  for (const PartnerLine& line : lines) {
    // Percent and amount add up every row of the composition, while the count and the period below
    // look only at rows flagged OKSOCI.
    summary.percent += RowNumber(line.row, "QUOTAPERC");
    summary.amount += RowNumber(line.row, "QUOTAEURO");
    if (!RowFlag(line.row, "OKSOCI")) continue;
    ++summary.partners;
    // The first flagged row settles the period even when its dates are invalid; later rows are not
    // tried.
    if (periodTaken) continue;
    periodTaken = true;
    summary.from = RowDate(line.row, "PARTEDAL");
    summary.until = RowDate(line.row, "PARTEAL");
  }
  return summary;
}

bool SharesWarning(double partnersPercent, double ownerPercent) {
  const double total = partnersPercent + ownerPercent;
  // Owner 40 and partners 60 make 100 and pass, as does 0 with 0, where no shares were entered; 40
  // and 50 make 90 and warn.
  return !Near(total, 100) && !Near(total, 0);
}

double ProposedShare(double currentPercent) {
  // With 60 already given the proposal is 40; with nothing given it is 0 and not 100.
  return currentPercent > kShareTolerance ? 100 - currentPercent : 0;
}

// An empty role is accepted in both cases. A family business refuses a code the roles do not know,
// whereas a company refuses only "09" and lets unknown codes through.
QString CheckPartnerRole(const QString& role, bool familyBusiness, const PartnerRoles& roles) {
  const QString code = role.trimmed();
  if (code.isEmpty()) return QString();
  if (familyBusiness) {
    const PartnerRole* known = roles.Find(code);
    if (code == QLatin1String(kCollaboratorRole) || (known && known->associate)) return QString();
    return QStringLiteral("Valore non ammesso per le imprese familiari");
  }
  if (code == QLatin1String(kCollaboratorRole)) return QStringLiteral("Valore non ammesso per le società o Enti");
  return QString();
}

InpsCodeCheck CheckInpsSubjectCode(const QString& code) {
  const QString c = code.trimmed();
  if (c.isEmpty()) return InpsCodeCheck::Accepted;
  // Tested before the range, because "10" would otherwise fall through to a mere notice.
  if (c == QLatin1String("10")) return InpsCodeCheck::Refused;
  bool ok = false;
  const int n = c.toInt(&ok);
  // "12" is accepted; "20" and a text that is no number such as "AB" both give the notice.
  return ok && n >= 11 && n <= 19 ? InpsCodeCheck::Accepted : InpsCodeCheck::Notice;
}

// The cheap checks on the row itself come first, so a refusal there opens no transaction. An empty
// previousPartner stands for a new row, and one equal to the row's COD for a change in place.
Outcome SavePartner(const RegistryContext& context, const RegistryRow& row, const QString& previousPartner) {
  TMAdoConnection& db = context.Registry();
  const QString company = RowText(row, "IKANA");
  const QString partner = RowText(row, "COD");
  const QString composition = RowText(row, "NRSTO");
  if (partner.isEmpty()) return Outcome::Failure(QStringLiteral("Codice riferimento scheda anagrafica socio vuoto"));
  if (partner == company) return Outcome::Failure(QStringLiteral("Codice uguale a codice ditta"));
  if (RowFlag(row, "OKSOCI") && !RowDate(row, "PARTEDAL").isValid())
    return Outcome::Failure(QStringLiteral("Indicare il periodo di partecipazione dal .."));
  // The check and the write in one transaction: a busy register says so as a save does.
  NestedTransaction tx(db);
  if (!tx.Began()) return Failed(kSaveFailedMessage, tx.BeginFailure());
  bool known = false;
  if (Outcome r = RowExists(db, kSubjectTable, "COD", partner, &known); !r) return Failed(kSaveFailedMessage, r);
  if (!known) return Outcome::Failure(QStringLiteral("Codice riferimento anagrafica assente"));
  const QString previous = previousPartner.trimmed();
  // Runs for a new row and for a changed partner. Without the lookup, WriteRow would find the
  // other row under the same key and overwrite it.
  if (previous != partner) {
    RegistryRow other;
    bool taken = false;
    if (Outcome r = SelectRow(db, kPartnersTable, {"IKANA", "COD", "NRSTO"}, {company, partner, composition}, &other,
                              &taken);
        !r)
      return Failed(kSaveFailedMessage, r);
    if (taken) return Outcome::Failure(QStringLiteral("Il socio è già presente nella composizione"));
    // The old row goes under its old key, as UpdateRow never changes key columns. WriteRow then
    // inserts, so the new row has only the columns that row carries; nothing is copied over from
    // the deleted one.
    if (!previous.isEmpty())
      if (Outcome r = DeleteRows(db, kPartnersTable, {"IKANA", "COD", "NRSTO"}, {company, previous, composition}); !r)
        return Failed(kSaveFailedMessage, r);
  }
  if (Outcome r = WriteRow(db, kPartnersTable, {"IKANA", "COD", "NRSTO"}, row); !r) return Failed(kSaveFailedMessage, r);
  if (Outcome r = tx.Commit(); !r) return Failed(kSaveFailedMessage, r);
  return Outcome::Success();
}

Outcome DeletePartner(const RegistryContext& context, const QString& company, const QString& partner,
                      const QString& composition) {
  TMAdoConnection& db = context.Registry();
  NestedTransaction tx(db);
  Outcome r = tx.Began() ? Outcome::Success() : tx.BeginFailure();
  // The steps stop at the first failure and r keeps its reason. Deleting a partner who is not
  // there succeeds, since the number of deleted rows is not looked at.
  if (!r || !(r = DeleteRows(db, kPartnersTable, {"IKANA", "COD", "NRSTO"}, {company, partner, composition})) ||
      !(r = tx.Commit()))
    return FailureWithReason(QStringLiteral("Non è stato possibile cancellare i dati del socio"), r);
  return Outcome::Success();
}

Outcome SaveCompositionToHistory(const RegistryContext& context, const QString& company, const QDate& start,
                                 double ownerPercent, QString* number) {
  TMAdoConnection& db = context.Registry();
  const Outcome failed = Outcome::Failure(QStringLiteral("Errore durante il salvataggio dati soci a storico"));
  // Role names play no part in the totals, so an empty role list and no representative will do.
  PartnerRoles noRoles;
  QList<PartnerLine> current;
  if (Outcome r = LoadPartners(db, company, kCurrentComposition, noRoles, QString(), &current); !r)
    return FailureWithReason(failed.Message(), r);
  const CompositionSummary summary = SummarizeComposition(current);
  if (!Near(summary.percent + ownerPercent, 100))
    return Outcome::Failure(QStringLiteral("Errata ripartizione delle quote (<>100)"));
  if (!start.isValid()) return failed;
  // The copy will end the day before start, so a start equal to the current one would give a
  // period that ends before it begins.
  if (summary.from.isValid() && start <= summary.from)
    return Outcome::Failure(QStringLiteral("Il nuovo periodo non può essere uguale o antecedente al ") +
                            DateToDMYText(summary.from));
  if (summary.partners == 0) return Outcome::Failure(QStringLiteral("Elenco soci vuoto"));

  NestedTransaction tx(db);
  if (!tx.Began()) return FailureWithReason(failed.Message(), tx.BeginFailure());
  QList<SavedComposition> saved;
  if (Outcome r = LoadSavedCompositions(db, company, &saved); !r) return FailureWithReason(failed.Message(), r);
  // The highest number plus one, on two digits: "01" and "03" saved give "04", so a gap left by a
  // deletion is not filled.
  const QString next = TwoDigits(HighestSavedComposition(saved).toInt() + 1);
  TableInfo info;
  if (!ReadTableInfo(db, kPartnersTable, &info)) return FailureWithReason(failed.Message(), db.LastError());
  QStringList targets, sources;
  QVariantList params;
  // The column list comes from the table itself, so the copy carries each column it has. NRSTO and
  // PARTEAL get new values; the rest, PARTEDAL included, is copied as it stands.
  for (const TableColumnInfo& column : info.columns) {
    targets << QuoteIdentifier(column.name);
    const QString name = column.name.toUpper();
    if (name == QLatin1String("NRSTO") || name == QLatin1String("PARTEAL")) {
      sources << QStringLiteral("?");
      // Parameters are added in the order the two columns have in the table, matching their
      // placeholders. A start of 1 July closes the copy on 30 June.
      params << (name == QLatin1String("NRSTO") ? QVariant(next) : QVariant(SqlDate(start.addDays(-1))));
    } else {
      sources << QuoteIdentifier(column.name);
    }
  }
  // Must come last: its placeholder is in the WHERE clause, after those of the SELECT list.
  params << company;
  Outcome r = Outcome::Success();
  // The copy has to run before the update, because it takes the old PARTEDAL from the current
  // rows; the other way round the history would show the new start.
  if (!(r = Done(db, db.Execute("INSERT INTO ANASOCI (" + targets.join(',') + ") SELECT " + sources.join(',') +
                      " FROM ANASOCI WHERE IKANA = ? AND NRSTO = '00' AND OKSOCI = 'X'",
                                params))) ||
      !(r = Done(db, db.Execute("UPDATE ANASOCI SET PARTEDAL = ? WHERE IKANA = ? AND NRSTO = '00' AND OKSOCI = 'X'",
                                {SqlDate(start), company}))) ||
      !(r = tx.Commit()))
    return FailureWithReason(failed.Message(), r);
  // Set only after the commit, so the caller's value is untouched on failure; the pointer may be
  // null.
  if (number) *number = next;
  return Outcome::Success();
}

Outcome DeleteSavedComposition(const RegistryContext& context, const QString& company, const QString& number) {
  TMAdoConnection& db = context.Registry();
  const Outcome failed = Outcome::Failure(QStringLiteral("Non è stato possibile eseguire la cancellazione dei dati"));
  NestedTransaction tx(db);
  if (!tx.Began()) return FailureWithReason(failed.Message(), tx.BeginFailure());
  // Only the most recent composition gives its start back to the current
  // partners: an older one would leave a gap in the history.
  QList<SavedComposition> saved;
  if (Outcome r = LoadSavedCompositions(db, company, &saved); !r) return FailureWithReason(failed.Message(), r);
  // The current composition "00" can never be deleted here, as the list leaves it out and the
  // comparison fails.
  if (saved.isEmpty() || saved.first().number != number.trimmed()) return failed;
  bool ok = false;
  // Read before the delete below, which removes the rows that hold this date. One row's start
  // serves for the whole composition, and the ordering fixes which row that is.
  const QVariant start = db.SelectValue(
      "SELECT PARTEDAL FROM ANASOCI WHERE IKANA = ? AND NRSTO = ? ORDER BY QUALIFICA, COD LIMIT 1",
      {company, number.trimmed()}, &ok);
  if (!ok) return FailureWithReason(failed.Message(), db.LastError());
  Outcome r = Outcome::Success();
  if (!(r = Done(db, db.Execute("DELETE FROM ANASOCI WHERE IKANA = ? AND NRSTO = ?", {company, number.trimmed()}))) ||
      !(r = Done(db, db.Execute("UPDATE ANASOCI SET PARTEDAL = ? WHERE IKANA = ? AND NRSTO = '00' AND OKSOCI = 'X'",
                                {start, company}))) ||
      !(r = tx.Commit()))
    return FailureWithReason(failed.Message(), r);
  return Outcome::Success();
}

}  // namespace crv
