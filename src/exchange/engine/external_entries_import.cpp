/*
 * Turns the records of an external file into posted VAT documents. LoadExternalEntries reads the
 * file, keeps the records of the configured company and checks them, collecting rows, errors and
 * warnings in an ExternalLoad; DefineExternalEntryList and AppendExternalEntryRow put such rows in
 * a memory dataset. ImportExternalEntries then posts rows through PostExternalRow in one
 * transaction. FindOrCreateCounterpart serves both phases: the check only looks for the customer
 * or supplier, the posting also creates it.
 */
#include "exchange/engine/external_entries_import.h"

#include <exception>

#include "books/company_context.h"
#include "books/company_years.h"
#include "books/current_records.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/audit_stamps.h"
#include "data/failure_reason.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "data/table_tools.h"
#include "ledger/engine/account_descriptions.h"
#include "entry/engine/auto_vat_document.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_period_status.h"

namespace crv {
namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

QString ShortDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Texts are cut to the widths of the list's columns (SERIE 1, DESANA 30, CITTA 21, STATO 2). The
// cut name is also what FindOrCreateCounterpart searches and stores as DES, so a counterpart
// created from a 40-letter name is found again by its first 30. OKERR and CODANA are not set here.
ExternalEntryRow RowOf(const TRecTrasf& r, int nrig, int record) {
  ExternalEntryRow row;
  row.NRIG = nrig;
  row.record = record;
  row.CAUSALE = r.CAUSALE;
  row.CAUDES = r.CAUDES;
  row.DATDOC = r.DATDOC.date;
  row.NRDOC = r.NRDOC;
  row.SERIE = r.SERIE.left(1);
  row.TOTFATT = r.TOTFATT.amount;
  row.CAUPAG = r.CAUPAG;
  row.DESPAG = r.DESPAG;
  row.DESANA = r.RAGSOC.left(30);
  row.INDANA = r.INDIRIZZO;
  row.CAP = r.CAP;
  row.CITTA = r.CITTA.left(21);
  row.PR = r.PROV;
  row.CODFISC = r.CODFISC;
  row.PIVA = r.PIVA;
  row.PFISICA = r.PFISICA;
  row.NRALIQ = r.NRALIQ;
  row.iva = r.iva;
  row.STATO = r.STATO.left(2);
  return row;
}

// The register (TIPOREG) of a destination causal, 0 when not found.
int RegisterOf(CompanyContext& company, const QString& causal, bool* found = nullptr) {
  TRecCauiva record;
  const bool ok = !causal.isEmpty() && LoadVatCausalOn(company.Connection(), causal, record);
  if (found) *found = ok;
  return ok ? record.TIPOREG : 0;
}

// Whether the register already holds this document: same counterpart,
// document date, number, series and total.
bool AlreadyRegistered(CompanyContext& company, const ImportSettings& settings, const ExternalEntryRow& row) {
  const QString causal = MapCausal(settings, row.CAUSALE);
  bool found = false;
  const int kind = RegisterOf(company, causal, &found);
  if (!found || !row.DATDOC.isValid()) return false;
  QString key;
  if (kind == 1 || kind == 2) {
    // Called with create false, so a check adds nobody. A counterpart not in the company has no
    // documents there and the row cannot be a duplicate; registers other than 1 and 2 go on with
    // an empty key, which matches rows without CODANA.
    if (!FindOrCreateCounterpart(company, causal, row, false, &key) || key.isEmpty()) return false;
  }
  // The totals are compared as floating point within half a cent: 122.004 matches 122.00, 122.01
  // does not. NRDOC is cast so that a number stored as text, such as 007, equals 7.
  bool ok = false;
  // The register (+TIPOREG) is not sought: its index would walk the whole
  // register for each row imported, the document's date seeks a few rows.
  const QVariant n = company.Connection().SelectValue(
      QStringLiteral("SELECT count(*) FROM MOVIVA WHERE +TIPOREG = ? AND coalesce(CODANA, '') = ? AND DATDOC = ? "
                     "AND CAST(NRDOC AS INTEGER) = ? AND coalesce(SERIE, '') = ? AND abs(TOTFATT - ?) < 0.005"),
      {QString::number(kind), key, row.DATDOC, row.NRDOC, row.SERIE, row.TOTFATT.ToDouble()}, &ok);
  return ok && n.toInt() > 0;
}

// Records the failures of one row. Several checks may fail, each adding its own memo line. The
// texts begin with a space because they directly follow the line number, as in "Linea 4 Manca la
// ragione sociale".
class RowChecks {
 public:
  RowChecks(ExternalLoad& load, ExternalEntryRow& row) : load_(load), row_(row) {}
  void Fail(const QString& text) {
    row_.OKERR = QStringLiteral("X");
    load_.errors = true;
    load_.memo << QStringLiteral(" Linea ") + QString::number(row_.NRIG) + text;
  }

 private:
  ExternalLoad& load_;
  ExternalEntryRow& row_;
};

// Goes on after a failure, so the memo names everything found wrong with a row at once. The row
// must already have its NRIG and record number, which the messages show; unreadable fields are
// taken from record, since RowOf does not carry them over.
void CheckRow(CompanyContext& company, const ImportSettings& settings, const ExternalEntryFile& file,
              const TRecTrasf& record, ExternalLoad& load, ExternalEntryRow& row) {
  RowChecks check(load, row);
  for (const TFieldProblem& p : record.problems)
    check.Fail(QStringLiteral(" %1 non leggibile '%2' (file %3, record %4, byte %5)")
                   .arg(p.field, p.text.trimmed(), file.Path())
                   .arg(row.record)
                   .arg(p.offset));
  if (!IsCausalMapped(settings, row.CAUSALE)) check.Fail(QStringLiteral(" codice causale non definita ") + row.CAUSALE);
  for (int k = 0; k < 8; ++k) {
    const TDATIIVA& line = row.iva[size_t(k)];
    // A line without amounts needs no mapping; one with amounts needs a code.
    if (line.IMP.amount.IsZero() && line.IVA.amount.IsZero()) continue;
    if (line.CODIVA.isEmpty() || !IsVatCodeMapped(settings, line.CODIVA))
      check.Fail(QStringLiteral(" codice iva non definito ") + line.CODIVA);
  }
  // A missing date fails here too, with the same text as one before the start of the year.
  if (!row.DATDOC.isValid() || row.DATDOC < company.YearStart())
    check.Fail(QStringLiteral(" data documento inferiore esercizio fiscale in corso "));
  if (row.DATDOC.isValid() && IsVatPeriodConsolidated(company, row.DATDOC))
    check.Fail(QString::fromUtf8(" Periodo iva già consolidato"));
  if (SavedYearHolds(company, row.DATDOC))
    check.Fail(QStringLiteral(" E' stato gia' effettuato il salvataggio dati fiscale"));
  if (row.DESANA.isEmpty()) check.Fail(QStringLiteral(" Manca la ragione sociale del cliente/fornitore"));
  // Comes last and only for a row without failures so far: the search needs a mapped causal and a
  // valid date, and it costs several queries.
  if (row.OKERR.isEmpty() && AlreadyRegistered(company, settings, row))
    check.Fail(QString::fromUtf8(" documento già registrato"));
}

// Lives for one load, so each of the two warnings is given once, for the first row that meets it.
struct WarningsShown {
  bool lastRegistration = false, lastPrint = false;
};

// A warning neither marks the row nor sets load.errors. Activity, register, section and the year
// of the document's date must be filled in before LoadProgsez, which finds the progressives by
// them. A document dated the same day as the last registration or print raises nothing.
void WarnOfRegister(CompanyContext& company, const ImportSettings& settings, const ExternalEntryRow& row,
                    ExternalLoad& load, WarningsShown& shown) {
  bool found = false;
  const int kind = RegisterOf(company, MapCausal(settings, row.CAUSALE), &found);
  if (!found || !row.DATDOC.isValid()) return;
  TRecSezionali section;
  section.CODATT = settings.CODATT;
  section.TIPOREG = QString::number(kind);
  section.SEZ = MapSection(settings, row.CAUSALE);
  section.ANNO = QString::number(row.DATDOC.year());
  if (!LoadProgsez(company, section)) return;
  if (section.DATULTREG.isValid() && row.DATDOC < section.DATULTREG && !shown.lastRegistration) {
    shown.lastRegistration = true;
    load.warnings << QStringLiteral("Ultima registrazione effettuata in data ") + ShortDate(section.DATULTREG);
  }
  if (section.STPDATREG.isValid() && row.DATDOC < section.STPDATREG && !shown.lastPrint) {
    shown.lastPrint = true;
    load.warnings << QStringLiteral("Ultima stampa sul bollato effettuata fino alla data ") +
                         ShortDate(section.STPDATREG);
  }
}

}  // namespace

void DefineExternalEntryList(TMemDataSet& list) {
  struct Column {
    const char* name;
    TFieldType type;
    int size;
    const char* title;
  };
  std::vector<Column> columns{
      {"NRIG", ftInteger, 0, "Riga"},        {"OKERR", ftString, 1, "Err"},
      {"CAUSALE", ftString, 3, "Cau"},       {"CAUDES", ftString, 15, "causale"},
      {"DATDOC", ftDate, 0, "Data doc."},    {"NRDOC", ftInteger, 0, "Nr.Doc."},
      {"SERIE", ftString, 1, "S"},           {"TOTFATT", ftCurrency, 0, "Totale"},
      {"CAUPAG", ftString, 3, "Pag"},        {"DESPAG", ftString, 15, "causale pag.to"},
      {"CODANA", ftString, 8, "cli/for"},    {"DESANA", ftString, 30, "Ragione sociale cli/for"},
      {"INDANA", ftString, 30, "indirizzo"}, {"CAP", ftString, 5, "Cap"},
      {"CITTA", ftString, 21, "Città"},      {"PR", ftString, 2, "Pr"},
      {"CODFISC", ftString, 16, "Codice fisc."}, {"PIVA", ftString, 11, "Part.iva"},
      {"PFISICA", ftString, 1, "PS"},        {"NRALIQ", ftInteger, 0, "NRALIQ"}};
  // Column holds bare pointers, so the built names need storage that outlasts columns. CRV_LINE(3)
  // yields IMP_3, COD_3, COMP_3 and IVA_3, the names AppendExternalEntryRow composes again from k
  // + 1.
  static const QByteArray names[8][4] = {
#define CRV_LINE(k) {"IMP_" #k, "COD_" #k, "COMP_" #k, "IVA_" #k}
      CRV_LINE(1), CRV_LINE(2), CRV_LINE(3), CRV_LINE(4), CRV_LINE(5), CRV_LINE(6), CRV_LINE(7), CRV_LINE(8)
#undef CRV_LINE
  };
  for (const auto& line : names) {
    columns.push_back({line[0].constData(), ftCurrency, 0, line[0].constData()});
    columns.push_back({line[1].constData(), ftString, 3, line[1].constData()});
    columns.push_back({line[2].constData(), ftString, 3, line[2].constData()});
    columns.push_back({line[3].constData(), ftCurrency, 0, line[3].constData()});
  }
  columns.push_back({"STATO", ftString, 2, "STATO"});
  // The definitions are replaced while the list is closed; labels and formats follow Open, when
  // the fields can be found by name.
  if (list.Active()) list.Close();
  TFieldDefs& defs = list.FieldDefs();
  defs.Clear();
  for (const Column& c : columns) defs.Add(F(c.name), c.type, c.size);
  list.Open();
  for (const Column& c : columns) {
    TField* f = list.FieldByName(F(c.name));
    f->DisplayLabel = QString::fromUtf8(c.title);
    if (c.type == ftCurrency) f->DisplayFormat = QStringLiteral("#,##0.00;-#,##0.00; ");
  }
}

// Needs a list set up by DefineExternalEntryList, whose column names are repeated here: a column
// renamed in one must be renamed in the other. The row's record number has no column and is not
// carried over.
void AppendExternalEntryRow(TMemDataSet& list, const ExternalEntryRow& row) {
  list.Append();
  auto set = [&list](const QString& name, const QVariant& value) { list.FieldByName(name)->SetValue(value); };
  set(F("NRIG"), row.NRIG);
  set(F("OKERR"), row.OKERR);
  set(F("CAUSALE"), row.CAUSALE);
  set(F("CAUDES"), row.CAUDES);
  set(F("DATDOC"), row.DATDOC.isValid() ? QVariant(row.DATDOC) : QVariant());
  set(F("NRDOC"), row.NRDOC);
  set(F("SERIE"), row.SERIE);
  set(F("TOTFATT"), row.TOTFATT.ToDouble());
  set(F("CAUPAG"), row.CAUPAG);
  set(F("DESPAG"), row.DESPAG);
  set(F("CODANA"), row.CODANA);
  set(F("DESANA"), row.DESANA);
  set(F("INDANA"), row.INDANA);
  set(F("CAP"), row.CAP);
  set(F("CITTA"), row.CITTA);
  set(F("PR"), row.PR);
  set(F("CODFISC"), row.CODFISC);
  set(F("PIVA"), row.PIVA);
  set(F("PFISICA"), row.PFISICA);
  set(F("NRALIQ"), row.NRALIQ);
  for (int k = 0; k < 8; ++k) {
    const TDATIIVA& line = row.iva[size_t(k)];
    const QString n = QString::number(k + 1);
    set(QStringLiteral("IMP_") + n, line.IMP.amount.ToDouble());
    set(QStringLiteral("COD_") + n, line.CODIVA);
    set(QStringLiteral("COMP_") + n, line.CODCOMP);
    set(QStringLiteral("IVA_") + n, line.IVA.amount.ToDouble());
  }
  set(F("STATO"), row.STATO);
  list.Post();
}

// Replaces all of *load. Failed checks do not stop the loop, but a record that cannot be read
// does: the rows before it stay in load->rows, with load->errors set. step runs after each record
// read, those of other companies included, so progress can be measured against file.Count().
void LoadExternalEntries(CompanyContext& company, const ImportSettings& settings, ExternalEntryFile& file,
                         ExternalLoad* load, const std::function<void()>& step) {
  *load = ExternalLoad();
  load->memo << QStringLiteral(" Importazione file: ") + file.Path() << QString();
  if (file.Tail() > 0) {
    // What follows the last whole record is no record: the file is damaged.
    load->errors = true;
    load->memo << QStringLiteral(" File %1: %2 byte dalla posizione %3 non formano un record di %4 byte")
                      .arg(file.Path())
                      .arg(file.Tail())
                      .arg(qint64(file.Count()) * kExternalRecordSize)
                      .arg(kExternalRecordSize);
  }
  WarningsShown shown;
  for (int n = 1; n <= file.Count(); ++n) {
    TRecTrasf record;
    QString error;
    if (!file.Read(n, record, company.Decimals().accountsInEuro, &error)) {
      load->errors = true;
      load->memo << QLatin1Char(' ') + error;
      break;
    }
    // Written whatever the code is, so that a file of another company, which yields no rows, can
    // be recognised from the memo.
    if (n == 1) load->memo << QStringLiteral(" Codice ditta origine :") + record.CODDITTA;
    if (record.CODDITTA == settings.CODDITTA_ORIG) {
      // NRIG counts the rows kept and n the records of the file: if records 1 and 2 belong to
      // another company, record 3 becomes row 1.
      ExternalEntryRow row = RowOf(record, int(load->rows.size()) + 1, n);
      CheckRow(company, settings, file, record, *load, row);
      WarnOfRegister(company, settings, row, *load, shown);
      load->rows.push_back(row);
    }
    if (step) step();
  }
}

// Success with an empty key means no counterpart: the row has nothing to identify one, the
// causal's register is neither 1 (suppliers, FORNITO) nor 2 (customers, CLIENTI), or none was
// found and create is false. Callers must therefore test the key as well as the Outcome.
Outcome FindOrCreateCounterpart(CompanyContext& company, const QString& causal, const ExternalEntryRow& row,
                                bool create, QString* key) {
  key->clear();
  if (row.PIVA.isEmpty() && row.CODFISC.isEmpty() && row.DESANA.isEmpty()) return Outcome::Success();
  bool found = false;
  const int kind = RegisterOf(company, causal, &found);
  if (!found || (kind != 1 && kind != 2)) return Outcome::Success();
  const bool supplier = kind == 1;
  const QString table = supplier ? QStringLiteral("FORNITO") : QStringLiteral("CLIENTI");
  const QString prefix = supplier ? QStringLiteral("F-") : QStringLiteral("C-");
  const QString summary = supplier ? company.Paracon().FORNITORI : company.Paracon().CLIENTI;
  TMAdoConnection& db = company.Connection();
  // A single column decides: PIVA if present, else CODFISC, else the name. A row with a PIVA is
  // thus never matched by its CODFISC or name. Among several matches the lowest COD is taken.
  QString column = QStringLiteral("DES"), value = row.DESANA;
  if (!row.PIVA.isEmpty())
    column = QStringLiteral("PIVA"), value = row.PIVA;
  else if (!row.CODFISC.isEmpty())
    column = QStringLiteral("CODFISC"), value = row.CODFISC;
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT KEYCONTO FROM %1 WHERE %2 = ? ORDER BY COD LIMIT 1").arg(table, column),
                 {value}, &rows))
    return Outcome::Failure(db.LastError());
  if (!rows.isEmpty()) {
    *key = rows.first().value(0).toString();
    return Outcome::Success();
  }
  if (!create) return Outcome::Success();
  const QString code = NextNumericCodeOn(db, table, 6);
  if (code.isEmpty())
    return Outcome::Failure(QStringLiteral("Nessun codice libero in %1 per %2").arg(table, row.DESANA));
  TMAdoTable t(&db);
  t.SetTableName(table);
  t.SetIndexName(QStringLiteral("PrimaryKey"));
  try {
    t.Open();
    if (t.Locate(QStringLiteral("COD"), code))
      return Outcome::Failure(QStringLiteral("Il codice %1 esiste gia' in %2").arg(code, table));
    t.Append();
    StampNewRecord(t);
    // KEYCONTO is the prefix plus the code: 000123 gives F-000123 for a supplier and C-000123 for
    // a customer. PostExternalRow relies on this form to get the code back.
    const std::pair<const char*, QVariant> values[] = {
        {"COD", code},           {"DES", row.DESANA},   {"INDANA", row.INDANA},
        {"CAP", row.CAP},        {"CITTA", row.CITTA},  {"PR", row.PR},
        {"CODFISC", row.CODFISC}, {"PIVA", row.PIVA},
        {"STATO", row.STATO.isEmpty() ? QStringLiteral("IT") : row.STATO},
        {"CONTORIEP", summary},  {"KEYCONTO", prefix + code},
        {"PFISICA", row.PFISICA == QLatin1String("S") ? -1 : 0}};
    for (const auto& [name, v] : values) t.FieldByName(F(name))->SetValue(v);
    // The description is made from the record still being edited, before Post. If it fails, Cancel
    // drops the pending record, so no counterpart is stored without its description.
    const bool described =
        supplier ? UpsertSupplierAccountDescription(company, t) : UpsertCustomerAccountDescription(company, t);
    if (!described) {
      t.Cancel();
      return Outcome::Failure(QStringLiteral("Descrizione conto non scritta per ") + row.DESANA);
    }
    t.Post();
    t.Close();
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  *key = prefix + code;
  return Outcome::Success();
}

// May create the counterpart and then fail at a later step, and undoes nothing itself, so it
// belongs inside a caller's transaction, as in ImportExternalEntries. Exceptions are left to the
// caller too.
Outcome PostExternalRow(CompanyContext& company, const ImportSettings& settings, const ExternalEntryRow& row) {
  const QString causal = MapCausal(settings, row.CAUSALE);
  if (causal.isEmpty()) return Outcome::Failure(QStringLiteral("codice causale non definita ") + row.CAUSALE);
  AutoVatDocument d =
      BeginAutoVatDocument(company, settings.CODATT, MapSection(settings, row.CAUSALE), QString(), row.DATDOC, causal);
  if (d.TIPOREG.isEmpty()) return Outcome::Failure(QStringLiteral("Causale iva non trovata: ") + causal);
  QString key;
  if (Outcome r = FindOrCreateCounterpart(company, causal, row, true, &key); !r) return r;
  if (key.isEmpty() && (d.TIPOREG == QLatin1String("1") || d.TIPOREG == QLatin1String("2")))
    return Outcome::Failure(QStringLiteral("Cliente/fornitore non trovato e non creato: ") + row.DESANA);
  d.CODANA = key;
  // Dropping the two characters of the prefix, C-000123 sets CODCLI to 000123 and F-000123 sets
  // CODFOR. An empty key, accepted for registers other than 1 and 2, sets neither.
  if (key.startsWith(QLatin1String("C-")))
    d.CODCLI = key.mid(2);
  else if (!key.isEmpty())
    d.CODFOR = key.mid(2);
  d.DATDOC = row.DATDOC;
  d.NRDOC = QString::number(row.NRDOC);
  d.TOTFATT = row.TOTFATT;
  d.SERIE = row.SERIE;
  d.PAGONLINE = row.CAUPAG.isEmpty() ? 0 : 1;
  // NRALIQ bounds the lines posted and must not exceed the eight that iva holds. Lines without
  // amounts are skipped as in CheckRow, so they need no VAT code here either.
  for (int k = 0; k < row.NRALIQ; ++k) {
    const TDATIIVA& line = row.iva[size_t(k)];
    if (line.IMP.amount.IsZero() && line.IVA.amount.IsZero()) continue;
    const QString code = MapVatCode(settings, line.CODIVA);
    if (code.isEmpty()) return Outcome::Failure(QStringLiteral("codice iva non definito ") + line.CODIVA);
    AddAutoVatLine(company, d, code, QStringLiteral("N"), line.IMP.amount, line.IVA.amount, Currency::FromUnits(100));
  }
  // Works on the VAT lines added above, so it has to follow the loop and precede the posting.
  if (Outcome built = BuildAutoVatEntryLines(company, d, true); !built) return built;
  if (Outcome r = PostAutoVatDocument(company, d); !r)
    return Outcome::FailureOr(r.Message(), QStringLiteral("documento non registrato"));
  return Outcome::Success();
}

// Posts all the rows or none. OKERR is not looked at: rows are posted as given, so the caller
// decides what to do with a load that has errors. An empty list succeeds.
Outcome ImportExternalEntries(CompanyContext& company, const ImportSettings& settings,
                              const std::vector<ExternalEntryRow>& rows, const std::function<void()>& step) {
  if (settings.CODATT.trimmed().isEmpty()) return Outcome::Failure(QString::fromUtf8(kNoActivityMessage));
  const QString failed = QString::fromUtf8(kImportFailedMessage);
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return FailureWithReason(failed, tx.BeginFailure(), QStringLiteral("\r"));
  for (const ExternalEntryRow& row : rows) {
    Outcome r = Outcome::Success();
    try {
      // Caught row by row, so a thrown error gets the same rollback and row number as a returned
      // one. A counterpart created for row 3 is found by row 4 within the transaction, and a
      // rollback removes it with the documents.
      r = PostExternalRow(company, settings, row);
    } catch (const std::exception& e) {
      r = Outcome::Failure(QString::fromUtf8(e.what()));
    }
    if (!r) {
      tx.Rollback();
      return FailureWithReason(failed + QStringLiteral("\rRiga %1").arg(row.NRIG), r);
    }
    if (step) step();
  }
  if (Outcome r = tx.Commit(); !r) return FailureWithReason(failed, r, QStringLiteral("\r"));
  return Outcome::Success();
}

}  // namespace crv
