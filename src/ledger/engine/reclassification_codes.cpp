/*
 * Reads the shared reclassification tables and applies the rules that decide whether a
 * sub-account's codes may stay. The three Read functions share one lookup by code and turn the row
 * into a plain struct, which keeps its defaults when the code is empty or absent. The checks build
 * on these structs, so an unknown code is not refused by itself. Database errors travel in the
 * Outcome, while a refusal or a question travels in the output argument, and callers have to look
 * at both.
 */
#include "ledger/engine/reclassification_codes.h"

#include "data/ado_connection.h"
#include "data/schema/ddl.h"
#include "ledger/engine/chart_of_accounts.h"

namespace crv {
namespace {

// An empty code succeeds as not found without touching the database. The row is filled only when
// found is true, so the callers index its columns only under that flag.
Outcome ReadRow(TMAdoConnection& tables, const QString& sql, const QString& code, QVariantList* row, bool* found) {
  *found = false;
  if (code.trimmed().isEmpty()) return Outcome::Success();
  QList<QVariantList> rows;
  if (!tables.Select(sql, {code.trimmed()}, &rows))
    return Outcome::FailureOr(tables.LastError(), QStringLiteral("Errore di lettura delle tabelle comuni"));
  if (!rows.isEmpty()) {
    *row = rows.first();
    *found = true;
  }
  return Outcome::Success();
}

}  // namespace

Outcome ReadFiscalReclassification(TMAdoConnection& tables, const QString& code, FiscalReclassification* out) {
  *out = FiscalReclassification();
  QVariantList r;
  const Outcome read = ReadRow(tables, QStringLiteral("SELECT ORDCEE, NOTUSE, RICACOMODO FROM FISC2007 WHERE COD = ?"),
                               code, &r, &out->found);
  if (out->found) {
    out->ORDCEE = r[0].toString().trimmed();
    // Case and surrounding blanks do not matter: "x " withdraws the code just as "X" does.
    out->notUsable = r[1].toString().trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
    out->RICACOMODO = r[2].toString().trimmed();
  }
  return read;
}

Outcome ReadEuReclassification(TMAdoConnection& tables, const QString& code, EuReclassification* out) {
  *out = EuReclassification();
  QVariantList r;
  const Outcome read =
      ReadRow(tables, QStringLiteral("SELECT OKTOT, ORDCEE FROM RICAUEE WHERE COD = ?"), code, &r, &out->found);
  if (out->found) {
    out->totalLine = r[0].toInt() == -1;
    out->ORDCEE = r[1].toString().trimmed();
  }
  return read;
}

Outcome ReadMultiYearReclassification(TMAdoConnection& tables, const QString& code, MultiYearReclassification* out) {
  *out = MultiYearReclassification();
  QVariantList r;
  const Outcome read = ReadRow(tables, QStringLiteral("SELECT CODFISC, RICAFISCIND, PERCIND FROM RICAPLURI WHERE COD = ?"),
                               code, &r, &out->found);
  if (out->found) {
    out->CODFISC = r[0].toString().trimmed();
    out->RICAFISCIND = r[1].toString().trimmed();
    out->PERCIND = r[2].toDouble();
  }
  return read;
}

// The table name cannot be bound, so it is quoted into the text. The code is compared as given,
// not trimmed as in the Read functions, and a failed read gives false just like a missing code.
bool SharedCodeExists(TMAdoConnection& tables, const QString& table, const QString& code) {
  bool ok = false;
  const QVariant v =
      tables.SelectValue("SELECT 1 FROM " + QuoteIdentifier(table) + " WHERE COD = ? LIMIT 1", {code}, &ok);
  return ok && v.isValid() && !v.isNull();
}

}  // namespace crv

namespace crv {

QString WithdrawnFiscalCodeMessage(const QString& code) {
  return QStringLiteral("Codice riclassificazione ") + code + QStringLiteral(" non utilizzazibile");
}

// A code that is empty or not in the table leaves totalLine false and therefore gives no refusal.
Outcome EuTotalLineRefusal(TMAdoConnection& tables, const QString& code, QString* refusal) {
  refusal->clear();
  EuReclassification row;
  if (Outcome read = ReadEuReclassification(tables, code, &row); !read) return read;
  if (row.totalLine) *refusal = QString::fromUtf8(kTotalLineMessage);
  return Outcome::Success();
}

Outcome CheckReclassificationCodes(TMAdoConnection& tables, const ReclassificationCodes& codes,
                                   ReclassificationVerdict* verdict) {
  *verdict = ReclassificationVerdict();
  // A refusal is a completed check, so it returns Success and the caller learns of it from the
  // verdict only.
  auto refuse = [verdict](const QString& text) {
    verdict->kind = ReclassificationVerdict::Refused;
    verdict->refusal = text;
    return Outcome::Success();
  };
  EuReclassification debit, credit;
  FiscalReclassification fiscal, second;
  // The braced list runs all four reads before the loop looks at the first result; the failure
  // returned is the first in this order. Empty codes read as Success and leave their struct at its
  // defaults.
  for (const Outcome& read : {ReadEuReclassification(tables, codes.RICADARE, &debit),
                              ReadEuReclassification(tables, codes.RICAAVERE, &credit),
                              ReadFiscalReclassification(tables, codes.CODFISC, &fiscal),
                              ReadFiscalReclassification(tables, codes.RICAFISCIND, &second)})
    if (!read) return read;
  if (debit.totalLine || credit.totalLine) return refuse(QString::fromUtf8(kTotalLineMessage));
  if (fiscal.notUsable) return refuse(WithdrawnFiscalCodeMessage(codes.CODFISC.trimmed()));
  if (second.notUsable) return refuse(WithdrawnFiscalCodeMessage(codes.RICAFISCIND.trimmed()));
  // This test compares the typed text and needs no table read, so " plu-20" is refused even if
  // RICAPLURI has no such row.
  if (codes.RICAPLURI.trimmed().compare(QLatin1String(kWithdrawnMultiYearCode), Qt::CaseInsensitive) == 0)
    return refuse(QString::fromUtf8(kWithdrawnMultiYearMessage));
  // Codes that were empty or not found enter the comparison with an empty ORDCEE. A disagreement
  // is a question for the user, not a refusal, so it comes after every refusal has been ruled out.
  if (!ReclassificationsCoherent({fiscal.ORDCEE, second.ORDCEE, debit.ORDCEE, credit.ORDCEE}))
    verdict->kind = ReclassificationVerdict::AskIncoherence;
  return Outcome::Success();
}

bool FiscalCodesFixedByMultiYear(const QString& RICAPLURI) { return !RICAPLURI.trimmed().isEmpty(); }

bool SecondaryFiscalCodeEditable(const QString& CODFISC, const QString& RICAPLURI) {
  return !CODFISC.trimmed().isEmpty() && RICAPLURI.trimmed().isEmpty();
}

bool ProfessionalAccounting(int accountingKind) { return accountingKind == 2 || accountingKind == 3; }

QString FiscalItemsListSection(int accountingKind) {
  return ProfessionalAccounting(accountingKind) ? QStringLiteral("PROF") : QStringLiteral("AZIENDE");
}

// The item is cleared before the read, so it is empty after a failure as well as for an unknown
// code.
Outcome DormantItemOfFiscalCode(TMAdoConnection& tables, const QString& code, QString* item) {
  item->clear();
  FiscalReclassification row;
  if (Outcome read = ReadFiscalReclassification(tables, code, &row); !read) return read;
  *item = row.RICACOMODO;
  return Outcome::Success();
}

EuBalanceSide EuSideOfBalance(Currency balance) {
  if (balance > Currency()) return EuBalanceSide::Debit;
  if (balance < Currency()) return EuBalanceSide::Credit;
  return EuBalanceSide::None;
}

// With only a usable RICADARE, a balance of 50 is on the debit side and gives false, -50 is on the
// credit side without a code and gives true, and 0 gives false.
bool EuNotReclassified(Currency balance, const QString& RICADARE, bool debitUsable, const QString& RICAAVERE,
                       bool creditUsable) {
  const bool hasDebit = !RICADARE.trimmed().isEmpty(), hasCredit = !RICAAVERE.trimmed().isEmpty();
  if (!hasDebit && !hasCredit) return true;
  // A code that is set but not usable counts whatever the sign of the balance, even when the
  // balance falls on the other side.
  if ((hasDebit && !debitUsable) || (hasCredit && !creditUsable)) return true;
  switch (EuSideOfBalance(balance)) {
    case EuBalanceSide::Debit: return !hasDebit;
    case EuBalanceSide::Credit: return !hasCredit;
    case EuBalanceSide::None: return false;
  }
  return false;
}

}  // namespace crv
