/*
 * Builds the reclassification grid of the sub-accounts and writes an edited row back to SOTTOC.
 * LoadReclassificationCodeTables fills the lookup tables first; LoadReclassificationList then uses
 * them to describe codes and, in mode "U", to judge whether a row is reclassified. The mode text
 * selects the column that the filters test and that WriteReclassificationListRow updates. The list
 * comes from a single query ordered by COD, and ledger headings and separators are worked out
 * while its rows are walked.
 */
#include "analysis/engine/reclassification_list.h"

#include "analysis/engine/reference_tables.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/audit_stamps.h"
#include "data/nested_transaction.h"
#include "ledger/engine/reclassification_codes.h"

namespace crv {
namespace {

// Used both when the tables are filled and when they are searched, so "ab " finds "AB". A lookup
// that bypasses it can miss.
QString Key(const QString& code) { return code.trimmed().toUpper(); }

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The table name becomes part of the SQL text, so it must be a fixed name and not input. When two
// codes give the same key, the later row replaces the earlier.
Outcome LoadDescriptions(TMAdoConnection& tables, const QString& table, QHash<QString, QString>* out) {
  QList<QVariantList> rows;
  if (!tables.Select("SELECT COD, DES FROM " + table, {}, &rows))
    return ReferenceTableFailure(table);
  for (const QVariantList& r : rows) out->insert(Key(r[0].toString()), Text(r[1]));
  return Outcome::Success();
}

// The column the mode edits (the first of "U").
QString ModeCode(const QString& mode, const ReclassificationListRow& row) {
  // Mode "U" gets empty text here, as does an unknown mode, so callers must deal with RICADARE and
  // RICAAVERE before asking.
  if (mode == "E") return row.CLASSE;
  if (mode == "COM") return row.RICACOMODO;
  if (mode == "CAP") return row.RICACAPITALE;
  if (mode == "PLU") return row.RICAPLURI;
  return QString();
}

}  // namespace

// Mode "U" has no description table; it and unknown codes give empty text.
QString ReclassificationCodeTables::Description(const QString& mode, const QString& code) const {
  const QHash<QString, QString>* table = mode == "E"     ? &economic
                                         : mode == "COM" ? &dormant
                                         : mode == "CAP" ? &capital
                                         : mode == "PLU" ? &multiYear
                                                         : nullptr;
  return table ? table->value(Key(code)) : QString();
}

// A code is usable when it exists in RICAUEE and is not a total row; an unknown code is not
// usable.
bool ReclassificationCodeTables::EuUsable(const QString& code) const {
  const auto it = euTotal.constFind(Key(code));
  return it != euTotal.constEnd() && !it.value();
}

Outcome LoadReclassificationCodeTables(TMAdoConnection& tables, ReclassificationCodeTables* codeTables) {
  *codeTables = ReclassificationCodeTables();
  for (auto [table, out] : {std::pair{"RICAECO", &codeTables->economic}, std::pair{"RICACOMODO", &codeTables->dormant},
                            std::pair{"RICACAPITALE", &codeTables->capital},
                            std::pair{"RICAPLURI", &codeTables->multiYear}})
    if (Outcome r = LoadDescriptions(tables, QString::fromLatin1(table), out); !r) return r;
  QList<QVariantList> rows;
  if (!tables.Select(QStringLiteral("SELECT COD, OKTOT FROM RICAUEE"), {}, &rows))
    return ReferenceTableFailure(QStringLiteral("RICAUEE"));
  // OKTOT equal to -1 marks a total. A null reads as 0, so that code stays usable.
  for (const QVariantList& r : rows) codeTables->euTotal.insert(Key(r[0].toString()), r[1].toInt() == -1);
  // Set last, so tables left half filled by a failed read are not marked as loaded.
  codeTables->loaded = true;
  return Outcome::Success();
}

// Outside "U" only emptiness counts: a CLASSE missing from RICAECO still passes as reclassified in
// mode "E". Mode "U" also weighs the fiscal balance and whether each code is usable. Other modes
// never report a row.
bool ListRowNotReclassified(const ReclassificationCodeTables& codeTables, const QString& mode,
                            const ReclassificationListRow& row) {
  if (mode == "U")
    return EuNotReclassified(row.SALDOFISC(), row.RICADARE, codeTables.EuUsable(row.RICADARE), row.RICAAVERE,
                             codeTables.EuUsable(row.RICAAVERE));
  if (mode == "E" || mode == "COM" || mode == "CAP" || mode == "PLU") return ModeCode(mode, row).isEmpty();
  return false;
}

Outcome LoadReclassificationList(TMAdoConnection& company, const ReclassificationCodeTables& codeTables,
                                 const QString& mode, const ReclassificationListFilter& filter,
                                 const RunProgress& progress, QList<ReclassificationListRow>* rows) {
  rows->clear();
  QStringList conditions;
  QVariantList values;
  // Each condition with a placeholder adds its value at once, which keeps the two lists in step.
  if (!filter.MASTRO.trimmed().isEmpty()) {
    conditions << QStringLiteral("SOTTOC.MASTRO = ?");
    values << filter.MASTRO.trimmed();
  }
  if (!filter.CONTO.trimmed().isEmpty()) {
    conditions << QStringLiteral("SOTTOC.CONTO = ?");
    values << filter.CONTO.trimmed();
  }
  // A sub-account without a SALDI row has no balance to show.
  if (filter.nonZeroBalance) conditions << QStringLiteral("(SALDI.DAREFISC - SALDI.AVEREFISC) <> 0");
  // The loop reads these columns by position, 0 to 20, so a new one belongs at the end. The left
  // joins keep sub-accounts whose balance, ledger or account row is missing. CONTI is keyed by
  // both codes joined: MASTRO "10" and CONTO "20" look up "10-20".
  const QString sql =
      QStringLiteral("SELECT SOTTOC.MASTRO, SOTTOC.CONTO, SOTTOC.COD, SOTTOC.DES, SOTTOC.CLASSE, SOTTOC.RICACOMODO, "
                     "SOTTOC.RICACAPITALE, SOTTOC.RICAPLURI, SOTTOC.RICADARE, SOTTOC.RICAAVERE, "
                     "SOTTOC.CLASSIFICAZIONE, SOTTOC.TIPO, SALDI.DAREINI, SALDI.AVEREINI, SALDI.DAREFISC, "
                     "SALDI.AVEREFISC, SALDI.DAREPROG, SALDI.AVEREPROG, MASTRI.DES, MASTRI.TIPO, CONTI.DES "
                     "FROM SOTTOC LEFT JOIN SALDI ON SALDI.KEYCONTO = SOTTOC.COD "
                     "LEFT JOIN MASTRI ON MASTRI.COD = SOTTOC.MASTRO "
                     "LEFT JOIN CONTI ON CONTI.COD = SOTTOC.MASTRO || '-' || SOTTOC.CONTO ") +
      (conditions.isEmpty() ? QString() : "WHERE " + conditions.join(" AND ") + " ") +
      QStringLiteral("ORDER BY SOTTOC.COD");
  QList<QVariantList> read;
  if (!company.Select(sql, values, &read))
    return Outcome::FailureOr(company.LastError(), QStringLiteral("Errore di lettura del piano dei conti"));

  // Modes "X" and "B" ignore both reclassification filters.
  const bool filtered = mode != "X" && mode != "B";
  progress.Phase(QStringLiteral("Analisi .."), int(read.size()));
  QString lastLedger, lastAccount;
  // Needed because an empty lastLedger would equal an empty MASTRO on the first row, which would
  // then start no group.
  bool first = true;
  for (const QVariantList& r : read) {
    progress.Step();
    ReclassificationListRow row;
    row.COD = Text(r[2]);
    row.DES = Text(r[3]);
    row.CLASSE = Text(r[4]);
    row.RICACOMODO = Text(r[5]);
    row.RICACAPITALE = Text(r[6]);
    row.RICAPLURI = Text(r[7]);
    row.RICADARE = Text(r[8]);
    row.RICAAVERE = Text(r[9]);
    row.CLASSIFICAZIONE = r[10].toInt();
    row.TIPO = r[11].toInt();
    Currency* amounts[] = {&row.DAREINI, &row.AVEREINI, &row.DAREFISC, &row.AVEREFISC, &row.DAREPROG, &row.AVEREPROG};
    // Without a SALDI row the joined columns are null and the six amounts become zero.
    for (int i = 0; i < 6; ++i) *amounts[i] = Currency::FromDouble(r[12 + i].toDouble());
    // Filtering comes before the grouping below, so a dropped row neither opens a ledger nor uses
    // up its heading; the next row kept carries it.
    if (filtered && filter.notReclassified && !ListRowNotReclassified(codeTables, mode, row)) continue;
    if (filtered && filter.onlyReclassified) {
      // In "U" one filled side is enough to count as coded. In the single-column modes this filter
      // and the previous one exclude each other, so both together give an empty list.
      const bool coded = mode == "U" ? !(row.RICADARE.isEmpty() && row.RICAAVERE.isEmpty()) : !ModeCode(mode, row).isEmpty();
      if (!coded) continue;
    }
    const QString ledger = Text(r[0]), account = Text(r[1]);
    // Ledger/account pairs 10/01, 10/01, 10/02, 20/01 give five rows: one showing 10 and 01, one
    // with both blank, one showing only 02, a separator, and one showing 20 and 01.
    if (!first && ledger != lastLedger) {
      ReclassificationListRow separator;
      separator.separator = true;
      rows->append(separator);
    }
    if (first || ledger != lastLedger) {
      row.MASTRO = ledger;
      row.MASTRO_DES = Text(r[18]);
    }
    // The ledger is tested too, so account 01 is shown again when it follows 01 of another ledger.
    if (first || ledger != lastLedger || account != lastAccount) {
      row.CONTO = account;
      row.CONTO_DES = Text(r[20]);
    }
    // Ledger kind 1 gives "P" and 2 gives "E"; another kind, or a missing ledger, leaves PE empty.
    const int ledgerKind = r[19].toInt();
    row.PE = ledgerKind == 1 ? QStringLiteral("P") : ledgerKind == 2 ? QStringLiteral("E") : QString();
    // All four descriptions are filled whatever the mode.
    row.CLASSE_DES = codeTables.Description("E", row.CLASSE);
    row.RICACOMODO_DES = codeTables.Description("COM", row.RICACOMODO);
    row.RICACAPITALE_DES = codeTables.Description("CAP", row.RICACAPITALE);
    row.RICAPLURI_DES = codeTables.Description("PLU", row.RICAPLURI);
    rows->append(row);
    lastLedger = ledger;
    lastAccount = account;
    first = false;
  }
  return Outcome::Success();
}

Outcome WriteReclassificationListRow(CompanyContext& company, TMAdoConnection& tables, const QString& mode,
                                     const ReclassificationListRow& row, bool* written) {
  *written = false;
  // Separators and rows without a code are no error: they return success with written still false.
  if (row.separator || row.COD.trimmed().isEmpty()) return Outcome::Success();
  TMAdoConnection& db = company.Connection();
  // DES is saved in every mode, including those that edit no code. Each addition to sets must add
  // its values in the same order, since they are bound by position.
  QStringList sets = {QStringLiteral("DES = ?")};
  QVariantList values = {row.DES};
  if (mode == "E") {
    sets << QStringLiteral("CLASSE = ?");
    values << row.CLASSE;
  } else if (mode == "U") {
    sets << QStringLiteral("RICADARE = ?") << QStringLiteral("RICAAVERE = ?");
    values << row.RICADARE << row.RICAAVERE;
  } else if (mode == "COM") {
    sets << QStringLiteral("RICACOMODO = ?");
    values << row.RICACOMODO;
  } else if (mode == "CAP") {
    sets << QStringLiteral("RICACAPITALE = ?");
    values << row.RICACAPITALE;
  } else if (mode == "PLU") {
    // Only an item the table holds is written, with the fiscal codes it brings.
    MultiYearReclassification item;
    // Read before the transaction begins, so a failure here leaves SOTTOC untouched. When the item
    // is not found, the four columns stay as they are while DES and the change stamps are still
    // written.
    if (Outcome read = ReadMultiYearReclassification(tables, row.RICAPLURI, &item); !read) return read;
    if (item.found) {
      sets << QStringLiteral("RICAPLURI = ?") << QStringLiteral("CODFISC = ?") << QStringLiteral("RICAFISCIND = ?")
           << QStringLiteral("PERCIND = ?");
      values << row.RICAPLURI.trimmed().toUpper() << item.CODFISC << item.RICAFISCIND << item.PERCIND;
    }
  }
  // The transfer mark is part of the SQL text and binds no value; the three stamps and COD supply
  // the last four.
  sets << QStringLiteral("VAROP = ?") << QStringLiteral("VARDAT = ?") << QStringLiteral("VARWEB = ?")
       << QStringLiteral(CRV_CHANGED_ROW_TRANSFER_MARK);
  const QString now = SqlDateTime(company.Now());
  values << company.OperatorCode() << now << now << row.COD.trimmed();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  if (!db.Execute("UPDATE SOTTOC SET " + sets.join(", ") + " WHERE COD = ?", values))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di scrittura del sottoconto ") + row.COD);
  // Read right after the UPDATE on the same connection, before another write replaces the count.
  // It counts matched rows even when their values stay equal, so 0 means that no sub-account has
  // this COD.
  const bool found = db.SelectValue(QStringLiteral("SELECT changes()")).toInt() > 0;
  if (Outcome committed = tx.Commit(); !committed) return committed;
  *written = found;
  return Outcome::Success();
}

}  // namespace crv
