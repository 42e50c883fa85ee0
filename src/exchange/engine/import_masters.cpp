// The import's decisions for the master rows, before anything is written:
// plain registers take the mapped code or their own; the others are
// matched as the registers' nature allows, and the operator decides the
// rest (TransferResolver, asked with no transaction open). Then, inside
// the import's transaction, the mappings stored and the plain registers'
// new rows written.
#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "exchange/engine/import_run.h"
#include "exchange/engine/transfer_code_kinds.h"

namespace crv {

namespace {

bool SameText(const QVariant& a, const QVariant& b) { return TrimmedText(a).compare(TrimmedText(b), Qt::CaseInsensitive) == 0; }

Outcome Stop(const QString& what) { return Outcome::Failure(QStringLiteral("Importazione interrotta: ") + what); }

// A stored mapping whose code the company still has.
bool ValidMap(ImportRun& run, const QString& table, const QString& code, StoredMapping* m) {
  *m = run.LookupCodeMap(table, code);
  const QString dest = TrimmedText(m->dest);
  return !dest.isEmpty() && run.CompanyHas(table, QStringLiteral("COD"), dest);
}

// The first company row whose column matches exactly.
QString FirstWith(ImportRun& run, const QString& table, const QString& column, const QString& value) {
  Prepared find(run.Db(), QStringLiteral("SELECT COD FROM %1 WHERE %2 = ? ORDER BY COD LIMIT 1").arg(table, column));
  return find.Query({value}) && find.Row() ? find.Text(0).trimmed() : QString();
}

QVariant CompanyValue(ImportRun& run, const QString& table, const QString& column, const QString& code) {
  Prepared find(run.Db(), QStringLiteral("SELECT %1 FROM %2 WHERE COD = ?").arg(column, table));
  return find.Query({code}) && find.Row() ? find.Value(0) : QVariant();
}

// Whether the company's row code of table already holds what the staged
// row brings: every column they share alike but the code, the stamps and
// the advances (a running balance of this company's own payments).
bool HoldsAlready(TMAdoConnection& db, const QString& table, const QString& code, const TransferRow& staged) {
  static const QStringList kOwn = {"COD",     "KEYCONTO",  "NEWOP",    "NEWDATA", "VAROP",
                                   "VARDAT",  "VARWEB",    "FLAGTRASF", "STATMODE", "STATOP", "ANTICIPI"};
  QList<QVariantList> rows;
  QStringList columns;
  if (!db.Select(QStringLiteral("SELECT * FROM %1 WHERE COD = ?").arg(table), {code}, &rows, &columns) ||
      rows.size() != 1)
    return false;
  for (int i = 0; i < columns.size(); ++i) {
    const QString column = columns[i].toUpper();
    if (kOwn.contains(column) || !staged.columns.contains(column)) continue;
    const QVariant ours = rows[0][i], theirs = staged.Value(column);
    bool a = false, b = false;
    const double x = ours.toDouble(&a), y = theirs.toDouble(&b);
    if (a && b ? x != y : TrimmedText(ours) != TrimmedText(theirs)) return false;
  }
  return true;
}

// A customer or supplier staged for the register window: its advances
// (ANTICIPI) are a running balance of the payments each company holds,
// which the payments received move here; the sender's never replaces it.
TransferRow StagedCounterpart(ImportRun& run, const TransferRow& row,
                              const QString& list = QStringLiteral("CONTORIEP, SOTTOC")) {
  TransferRow staged = row;
  const int advances = staged.columns.indexOf(QStringLiteral("ANTICIPI"));
  if (advances >= 0) {
    staged.columns.removeAt(advances);
    staged.values.removeAt(advances);
  }
  run.PrefillRemap(staged, list);
  return staged;
}

// A register row the sender changed after it made it: its change stamp is
// not its making's (both are stamped at once when a row is made).
bool ChangedSinceMade(const TransferRow& row) {
  const QDateTime changed = DateTimeFromSql(row.Value(QStringLiteral("VARDAT")));
  return changed.isValid() && changed != DateTimeFromSql(row.Value(QStringLiteral("NEWDATA")));
}

// Sub-accounts and VAT causals: the same code with the same description,
// else the first with that description, else the operator's choice; a row
// of another kind never (see SameCodeKind). A VAT causal stays in its
// register also through a stored mapping and the operator's answer.
Outcome ResolveByDescription(ImportRun& run, const QString& table, const QString& list,
                             const std::function<QString(const TransferRow&)>& ask) {
  const bool oneRegister = table == QLatin1String("CAUIVA");
  return run.ForEachRow(table, QStringLiteral("COD"), [&](TransferRow& row) -> Outcome {
    const QString code = row.Text(QStringLiteral("COD")), des = row.Text(QStringLiteral("DES"));
    const auto ofKind = [&](const QString& candidate) { return SameCodeKind(run.Db(), run.transfer, row, candidate); };
    CodeDecision decision;
    StoredMapping m;
    if (ValidMap(run, table, code, &m) && (!oneRegister || ofKind(TrimmedText(m.dest)))) {
      decision.dest = TrimmedText(m.dest);
    } else if (run.CompanyHas(table, QStringLiteral("COD"), code)) {
      if (SameText(CompanyValue(run, table, QStringLiteral("DES"), code), des) && ofKind(code)) decision.dest = code;
    } else if (!des.isEmpty()) {
      Prepared named(run.Db(), QStringLiteral("SELECT COD FROM %1 WHERE DES = ? COLLATE NOCASE ORDER BY COD").arg(table));
      if (named.Query({des}))
        for (; named.Row() && decision.dest.isEmpty(); named.Next())
          if (ofKind(named.Text(0).trimmed())) decision.dest = named.Text(0).trimmed();
    }
    if (decision.dest.isEmpty()) {
      TransferRow staged = row;
      run.PrefillRemap(staged, list);
      decision.dest = ask(staged).trimmed();
      if (decision.dest.isEmpty()) return Stop(table + QStringLiteral(" ") + code);
      if (oneRegister && !ofKind(decision.dest))
        return Stop(QStringLiteral("%1 %2: la causale %3 non è del registro %4")
                        .arg(table, code, decision.dest, row.Text(QStringLiteral("TIPOREG"))));
    }
    run.codes[table].insert(code, decision);
    return Outcome::Success();
  });
}

// A customer or supplier no mapping stands for: the same code with the
// same VAT number or tax code, else the VAT number, the tax code, the
// name. Matched to a row of this company, a version the sender changed
// since it made the row opens the register window as a later change
// would, whichever package arrives first (the one holding an earlier
// version may come after it, and is then older). Empty when none matches.
QString MatchCounterpart(ImportRun& run, TransferResolver& resolver, const QString& table, const TransferRow& row,
                         const StoredMapping& m) {
  const bool customers = table == QLatin1String("CLIENTI");
  const QString code = row.Text(QStringLiteral("COD")), des = row.Value(QStringLiteral("DES")).toString();
  const QString piva = customers ? row.Text(QStringLiteral("PIVA")) : row.Value(QStringLiteral("PIVA")).toString();
  const QString codfisc =
      customers ? row.Text(QStringLiteral("CODFISC")) : row.Value(QStringLiteral("CODFISC")).toString();
  QString dest;
  if (!m.found && run.CompanyHas(table, QStringLiteral("COD"), code)) {
    if (!piva.trimmed().isEmpty() && TrimmedText(CompanyValue(run, table, QStringLiteral("PIVA"), code)) == piva.trimmed())
      dest = code;
    else if (!codfisc.trimmed().isEmpty() &&
             TrimmedText(CompanyValue(run, table, QStringLiteral("CODFISC"), code)) == codfisc.trimmed())
      dest = code;
  }
  if (dest.isEmpty() && !piva.isEmpty() && piva.trimmed() != QLatin1String("00000000000"))
    dest = FirstWith(run, table, QStringLiteral("PIVA"), piva);
  if (dest.isEmpty() && !codfisc.isEmpty()) dest = FirstWith(run, table, QStringLiteral("CODFISC"), codfisc);
  if (dest.isEmpty() && !des.isEmpty()) dest = FirstWith(run, table, QStringLiteral("DES"), des);
  const QVariant vardat = row.Value(QStringLiteral("VARDAT"));
  if (!dest.isEmpty() && ChangedSinceMade(row) && !(m.found && run.versions.Older(vardat, m.version))) {
    const TransferRow staged = StagedCounterpart(run, row);
    if (!HoldsAlready(run.Db(), table, dest, staged))
      customers ? resolver.EditCustomer(staged, dest) : resolver.EditSupplier(staged, dest);
  }
  return dest;
}

// Customers and suppliers: the mapping (a newer version than the one it
// holds opens the register window, whatever the sender's mark says: a row
// unchanged since the sender's last package is newer here when that
// package has not arrived yet; an older one does not), else a match, else
// the operator inserts it.
Outcome ResolveCounterparts(ImportRun& run, TransferResolver& resolver, const QString& table) {
  const bool customers = table == QLatin1String("CLIENTI");
  return run.ForEachRow(table, QStringLiteral("COD"), [&](TransferRow& row) -> Outcome {
    const QString code = row.Text(QStringLiteral("COD"));
    CodeDecision decision;
    StoredMapping m;
    if (ValidMap(run, table, code, &m)) {
      decision.dest = TrimmedText(m.dest);
      const QVariant vardat = row.Value(QStringLiteral("VARDAT"));
      if (vardat.toString() != m.version.vardat && !run.versions.Older(vardat, m.version)) {
        const TransferRow staged = StagedCounterpart(run, row);
        customers ? resolver.EditCustomer(staged, decision.dest) : resolver.EditSupplier(staged, decision.dest);
      }
    } else {
      decision.dest = MatchCounterpart(run, resolver, table, row, m);
    }
    if (decision.dest.isEmpty()) {
      const TransferRow staged =
          StagedCounterpart(run, row, customers ? QStringLiteral("CONTORIEP, SOTTOC; KEYCONTO, SOTTOC")
                                                : QStringLiteral("CONTORIEP, SOTTOC; CODRIT, CODRIT"));
      decision.dest = (customers ? resolver.InsertCustomer(staged) : resolver.InsertSupplier(staged)).trimmed();
      if (decision.dest.isEmpty()) return Stop(table + QStringLiteral(" ") + code);
    }
    run.codes[table].insert(code, decision);
    return Outcome::Success();
  });
}

}  // namespace

namespace {

// Never across kinds: a taxable code does not stand for a non-taxable one
// of the same rate (a reverse charge's, say). Kind 1 matches on the rate
// data, the others on the description. c: COD, TIVA, DES, PERCIVA,
// VENTIVA, OKAGR, PERCCOMP of a company's code.
bool SameVatCode(const TransferRow& t, const QVariantList& c) {
  if (t.Value(QStringLiteral("TIVA")).toInt() != c[1].toInt()) return false;
  if (t.Value(QStringLiteral("TIVA")).toInt() == 1)
    return t.Value(QStringLiteral("PERCIVA")).toDouble() == c[3].toDouble() &&
           t.Value(QStringLiteral("VENTIVA")).toDouble() == c[4].toDouble() &&
           t.Value(QStringLiteral("OKAGR")).toInt() == c[5].toInt() &&
           t.Value(QStringLiteral("PERCCOMP")).toDouble() == c[6].toDouble();
  return SameText(t.Value(QStringLiteral("DES")), c[2]);
}

// VAT codes: the mapping, else the same code when it is alike, else (no
// such code here) the first alike, else the operator's choice.
Outcome ResolveVatCodes(ImportRun& run, TransferResolver& resolver) {
  QList<QVariantList> vatCodes;
  if (!run.Db().Select(QStringLiteral("SELECT COD, TIVA, DES, PERCIVA, VENTIVA, OKAGR, PERCCOMP FROM CODIVA ORDER BY COD"),
                       {}, &vatCodes))
    return FailureWithReason(QStringLiteral("CODIVA"), run.Db().LastError());
  return run.ForEachRow(QStringLiteral("CODIVA"), QStringLiteral("COD"), [&](TransferRow& row) -> Outcome {
    const QString code = row.Text(QStringLiteral("COD"));
    CodeDecision decision;
    StoredMapping m;
    if (ValidMap(run, QStringLiteral("CODIVA"), code, &m)) {
      decision.dest = TrimmedText(m.dest);
    } else {
      const auto own = std::find_if(vatCodes.cbegin(), vatCodes.cend(),
                                    [&](const QVariantList& c) { return TrimmedText(c[0]) == code; });
      if (own != vatCodes.cend()) {
        if (SameVatCode(row, *own)) decision.dest = code;
      } else {
        const auto alike = std::find_if(vatCodes.cbegin(), vatCodes.cend(),
                                        [&](const QVariantList& c) { return SameVatCode(row, c); });
        if (alike != vatCodes.cend()) decision.dest = TrimmedText((*alike)[0]);
      }
    }
    if (decision.dest.isEmpty()) {
      decision.dest = resolver.ChooseOrInsertCodiva(row).trimmed();
      if (decision.dest.isEmpty()) return Stop(QStringLiteral("CODIVA ") + code);
    }
    run.codes[QStringLiteral("CODIVA")].insert(code, decision);
    return Outcome::Success();
  });
}

// Plain registers (and journal causals): the mapped code, else the
// sender's own code, written from the transfer when the company lacks it.
Outcome ResolvePlainRegister(ImportRun& run, const QString& table) {
  return run.ForEachRow(table, QStringLiteral("COD"), [&](TransferRow& row) -> Outcome {
    const QString code = row.Text(QStringLiteral("COD"));
    CodeDecision decision;
    const QString mapped = TrimmedText(run.LookupCodeMap(table, code).dest);
    if (!mapped.isEmpty() && run.CompanyHas(table, QStringLiteral("COD"), mapped)) {
      decision.dest = mapped;
    } else {
      decision.dest = code;
      decision.insert = !run.CompanyHas(table, QStringLiteral("COD"), code);
    }
    run.codes[table].insert(code, decision);
    return Outcome::Success();
  });
}

// A master row as decided: written when it is new to a plain register (a
// journal causal with its lines), and its mapping stored.
Outcome WriteMaster(ImportRun& run, const QString& table, TransferRow& row) {
  const QString code = row.Text(QStringLiteral("COD"));
  const CodeDecision decision = run.codes.value(table).value(code);
  if (decision.dest.isEmpty())
    return Outcome::Failure(table + QStringLiteral(" ") + code + QStringLiteral(": codice non risolto"));
  if (decision.insert) {
    const QString list = table == QLatin1String("CODRIT") ? QStringLiteral("RITVERS, SOTTOC; RITSUB, SOTTOC") : QString();
    if (Outcome w = run.CopyImportedRow(row, list); !w) return w;
    if (table == QLatin1String("CAUCON"))
      if (Outcome w = run.ForEachRow(
              QStringLiteral("CAUCONRIG"), QStringLiteral("NRIG"),
              [&](TransferRow& line) { return run.CopyImportedRow(line, QStringLiteral("KEYCONTO, SOTTOC")); },
              QStringLiteral("CODCAU = ?"), {code});
          !w)
        return w;
  }
  return run.StoreCodeMap(table, code, run.CodeVersion(table, code, row, decision.dest), decision.dest);
}

}  // namespace

Outcome ResolveMasters(ImportRun& run, TransferResolver& resolver) {
  if (Outcome r = ResolveByDescription(run, QStringLiteral("SOTTOC"), QString(),
                                       [&](const TransferRow& row) { return resolver.ChooseOrInsertSottoc(row); });
      !r)
    return r;
  if (Outcome r = ResolveCounterparts(run, resolver, QStringLiteral("CLIENTI")); !r) return r;
  if (Outcome r = ResolveCounterparts(run, resolver, QStringLiteral("FORNITO")); !r) return r;
  if (Outcome r = ResolveVatCodes(run, resolver); !r) return r;
  for (const QString table : {QStringLiteral("CODRIT"), QStringLiteral("CENTRI"), QStringLiteral("UNIPRO")})
    if (Outcome r = ResolvePlainRegister(run, table); !r) return r;
  if (Outcome r = ResolveByDescription(run, QStringLiteral("CAUIVA"),
                                       QStringLiteral("KEYCONTO1,SOTTOC; KEYCONTO2,SOTTOC; KEYCONTO3,SOTTOC"),
                                       [&](const TransferRow& row) {
                                         return resolver.ChooseOrInsertCauiva(row, row.Text(QStringLiteral("TIPOREG")));
                                       });
      !r)
    return r;
  return ResolvePlainRegister(run, QStringLiteral("CAUCON"));
}

Outcome WriteMasters(ImportRun& run, const RunProgress& progress) {
  for (const QString table : {QStringLiteral("SOTTOC"), QStringLiteral("CLIENTI"), QStringLiteral("FORNITO"),
                              QStringLiteral("CODIVA"), QStringLiteral("CODRIT"), QStringLiteral("CENTRI"),
                              QStringLiteral("UNIPRO"), QStringLiteral("CAUIVA"), QStringLiteral("CAUCON")}) {
    progress.Phase(QStringLiteral("Importa ") + table + QStringLiteral(" ..."), 0);
    if (Outcome r = run.ForEachRow(table, QStringLiteral("COD"), [&](TransferRow& row) { return WriteMaster(run, table, row); });
        !r)
      return r;
  }
  return Outcome::Success();
}

}  // namespace crv
