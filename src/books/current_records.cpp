/*
 * Reads one register row by its COD and copies it into a record struct. The LoadCurrent* routines
 * go through LoadByCode and a pooled query into the shared globals, so a new load replaces the row
 * of the last one. The *On routines go through LoadByCodeOn and a prepared statement into a record
 * the caller owns. Both paths wrap the open row in Row, which lets the same fill functions serve
 * either source.
 */
#include "books/current_records.h"

#include "data/ado_query.h"
#include "data/data_control.h"
#include "data/db_errors.h"
#include "data/prepared_statements.h"

#include <QHash>

#include <cmath>

namespace crv {

// A nested LoadCurrent* call for another code overwrites the instance an outer routine may still
// be reading, so copy whatever must survive such a call.
TReciva RecIva;
TRecCauiva RecCauiva;
TRecCodatt RecCodatt;
TRecCodFor RecCodFor;
TRecCodCli RecCodCli;
TRecCodrit RecCodrit;
QStringList ActivityCodes;

namespace {

// Typed readers of the open row, of a dataset or of a prepared statement;
// an optional column that is missing reads as its default.
struct Row {
  // The constructor used sets just one of q and p, and the readers branch on q. Row owns neither,
  // so it must not outlive the open query or statement.
  TMAdoQuery* q = nullptr;
  const Prepared* p = nullptr;
  QHash<QString, int> columns;  // the statement's columns by name

  explicit Row(TMAdoQuery* query) : q(query) {}
  explicit Row(const Prepared& statement) : p(&statement) {
    // Names are stored in upper case but looked up as given, so the readers must be passed
    // upper-case column names.
    for (int i = 0; i < statement.ColumnCount(); ++i) columns.insert(statement.ColumnName(i).toUpper(), i);
  }
  int Column(const char* n) const { return columns.value(QString::fromLatin1(n), -1); }
  double Number(const char* n) const {
    const int c = Column(n);
    return c < 0 ? 0.0 : p->Double(c);
  }
  QString S(const char* n) const {
    if (q) return q->FieldByName(n)->AsString().trimmed();
    const int c = Column(n);
    return c < 0 ? QString() : p->Text(c).trimmed();
  }
  // Whole numbers round as the dataset's fields do.
  int I(const char* n) const { return q ? q->FieldByName(n)->AsInteger() : int(std::llround(Number(n))); }
  double D(const char* n) const { return q ? q->FieldByName(n)->AsFloat() : Number(n); }
  // Any nonzero number is true, so -1 counts the same as 1.
  bool B(const char* n) const { return D(n) != 0; }
  Currency C(const char* n) const { return Currency::FromDouble(D(n)); }
  bool Has(const char* n) const { return q ? q->FindField(n) != nullptr : Column(n) >= 0; }
};

// The loader pattern: a row of table by COD copied by fill; the record is
// cleared when the code is empty, no query is free or no row exists; an
// error leaves it as far as it was filled.
template <class Rec, class Fill>
bool LoadByCodeWith(TMAdoQuery* q, const char* table, const QString& code, Rec& rec, Fill fill) {
  try {
    // Only the table name, a literal in the calls below, goes into the SQL text; the code is bound
    // as a parameter.
    q->SetSql(QStringLiteral("SELECT * FROM %1 WHERE COD = ?").arg(table), {code});
    q->Open();
    if (q->IsEmpty()) {
      rec = Rec();
      return false;
    }
    fill(Row(q), rec);
    rec.found = true;
    return true;
  } catch (const std::exception&) {
    // The record is not cleared here, unlike for a missing row, so found may still be true from an
    // earlier load. The return value is what reports the error; LoadCurrentSupplier relies on this
    // difference.
    return false;
  }
}

// On the program's company, through a pooled query.
template <class Rec, class Fill>
bool LoadByCode(const char* table, const QString& code, Rec& rec, Fill fill) {
  if (code.isEmpty()) {
    rec = Rec();
    return false;
  }
  PooledQuery q;
  if (!q) {
    rec = Rec();
    return false;
  }
  return LoadByCodeWith(q.get(), table, code, rec, fill);
}

// On a given connection (an engine's company context), through the
// connection's kept statement: engines read these once per document.
template <class Rec, class Fill>
bool LoadByCodeOn(TMAdoConnection& db, const char* table, const QString& code, Rec& rec, Fill fill) {
  if (code.isEmpty()) {
    rec = Rec();
    return false;
  }
  Prepared read(db, QStringLiteral("SELECT * FROM %1 WHERE COD = ?").arg(QLatin1String(table)));
  // A failed read leaves its reason on the connection, a missing row none.
  db.SetLastError(QString());
  if (!read.Query({code})) {
    // A failed read clears the record here, whereas the pooled path leaves it as it stands.
    rec = Rec();
    db.SetLastError(read.Error());
    return false;
  }
  if (!read.Row()) {
    rec = Rec();
    return false;
  }
  fill(Row(read), rec);
  rec.found = true;
  return true;
}

// Copies a CAUIVA row and derives signFactor from TIPOREG and SEGNO. Columns tested with Has may
// be absent from the table and are then skipped.
void FillVatCausal(const Row& r, TRecCauiva& x) {
  x.DES = r.S("DES");
  x.DESIVA = r.S("DESIVA");
  x.TIPOREG = r.I("TIPOREG");
  x.SEGNO = r.I("SEGNO");
  x.MESEINC = r.I("MESEINC");
  x.DETCOSTI = r.D("DETCOSTI");
  x.DETIVA = r.D("DETIVA");
  x.TIPOOPE = r.I("TIPOOPE");
  x.OKCESP = r.I("OKCESP");
  x.OKRIT = r.B("OKRIT");
  x.OKMERCE = r.B("OKMERCE");
  x.IVASOSP = r.I("IVASOSP");
  x.OKAUTOFT = r.B("OKAUTOFT");
  x.KEYCONTO1 = r.S("KEYCONTO1");
  x.KEYCONTO2 = r.S("KEYCONTO2");
  x.KEYCONTO3 = r.S("KEYCONTO3");
  if (r.Has("MODAGGPART")) x.MODAGGPART = r.I("MODAGGPART");
  if (r.Has("OKBENI")) x.OKBENI = r.I("OKBENI");
  if (r.Has("TIPODOC")) x.TIPODOC = r.I("TIPODOC");
  if (r.Has("TIPOAUTOFT")) x.TIPOAUTOFT = r.I("TIPOAUTOFT");
  if (r.Has("SOLOALL")) x.SOLOALL = r.B("SOLOALL");
  if (r.Has("AUTOFTCOD")) x.AUTOFTCOD = r.S("AUTOFTCOD");
  if (r.Has("AUTOFTSEZ")) x.AUTOFTSEZ = r.S("AUTOFTSEZ");
  if (r.Has("ULTANA")) x.ULTANA = r.S("ULTANA");
  // Purchases (TIPOREG 1) sign the other way round.
  if (x.TIPOREG == 1) {
    if (x.SEGNO == 1) x.signFactor = -1;
    else if (x.SEGNO == 2) x.signFactor = 1;
  } else {
    // SEGNO 1 therefore gives 1 here but -1 under TIPOREG 1, and SEGNO 2 gives the reverse in both
    // cases.
    if (x.SEGNO == 1) x.signFactor = 1;
    else if (x.SEGNO == 2) x.signFactor = -1;
  }
  // A stored 0 becomes 1, the value the struct starts with, so a loaded record does not carry 0.
  if (x.IVASOSP == 0) x.IVASOSP = 1;
}

// Copies only the withholding code, CODRIT, not its row. LoadCurrentSupplier fetches that row
// afterwards, while users of LoadSupplierOn have to call LoadWithholdingCodeOn themselves.
void FillSupplier(const Row& r, TRecCodFor& x) {
  x.DES = r.S("DES");
  x.RAGAUX = r.S("RAGAUX");
  x.STATO = r.S("STATO");
  x.KEYCONTO = r.S("KEYCONTO");
  x.CONTORIEP = r.S("CONTORIEP");
  x.CODRIT = r.S("CODRIT");
  x.TIPOPREV = r.I("TIPOPREV");
  x.CODFISC = r.S("CODFISC");
  x.PIVA = r.S("PIVA");
  x.COGNOME = r.S("COGNOME");
  x.NOME = r.S("NOME");
  x.DATNASC = r.S("DATNASC");
  x.COMNASC = r.S("COMNASC");
  x.INDANA = r.S("INDANA");
  x.CAP = r.S("CAP");
  x.CITTA = r.S("CITTA");
  x.PR = r.S("PR");
  if (r.Has("DISABLE")) x.DISABLE = r.B("DISABLE");
  if (r.Has("NOINTRA")) x.NOINTRA = r.S("NOINTRA");
  if (r.Has("NOAUTOFT")) x.NOAUTOFT = r.S("NOAUTOFT");
  if (r.Has("CODIVA")) x.CODIVA = r.S("CODIVA");
  if (r.Has("CODPAG")) x.CODPAG = r.S("CODPAG");
  if (r.Has("CONTROPARTITA")) x.CONTROPARTITA = r.S("CONTROPARTITA");
  x.ANTICIPI = r.C("ANTICIPI");
  // S trims, so a STATO made of spaces counts as empty too and becomes IT, the struct's own
  // default.
  if (x.STATO.isEmpty()) x.STATO = "IT";
}

// Serves both RecCodCli and a caller's own record, so a column added here reaches
// LoadCurrentCustomer and LoadCustomerOn alike. A column that some databases may lack belongs
// behind a Has test.
void FillCustomer(const Row& r, TRecCodCli& x) {
  x.DES = r.S("DES");
  x.RAGAUX = r.S("RAGAUX");
  x.STATO = r.S("STATO");
  x.KEYCONTO = r.S("KEYCONTO");
  x.CONTORIEP = r.S("CONTORIEP");
  x.CODFISC = r.S("CODFISC");
  x.PIVA = r.S("PIVA");
  x.INDANA = r.S("INDANA");
  x.CAP = r.S("CAP");
  x.CITTA = r.S("CITTA");
  x.PR = r.S("PR");
  x.ANTICIPI = r.C("ANTICIPI");
  if (r.Has("DISABLE")) x.DISABLE = r.B("DISABLE");
  if (r.Has("NOINTRA")) x.NOINTRA = r.S("NOINTRA");
  if (r.Has("CODIVA")) x.CODIVA = r.S("CODIVA");
  if (r.Has("CODPAG")) x.CODPAG = r.S("CODPAG");
  if (r.Has("CONTROPARTITA")) x.CONTROPARTITA = r.S("CONTROPARTITA");
  if (x.STATO.isEmpty()) x.STATO = "IT";
}

// PERCRIT and PERCIMP are kept as double, not as Currency like the percentages of TReciva.
void FillWithholdingCode(const Row& r, TRecCodrit& x) {
  x.DES = r.S("DES");
  x.PERCRIT = r.D("PERCRIT");
  x.PERCIMP = r.D("PERCIMP");
  x.RITVERS = r.S("RITVERS");
  x.RITSUB = r.S("RITSUB");
}

}  // namespace

// The fill is a lambda because no *On routine shares it. The Currency members are converted from
// the double that Row reads.
bool LoadCurrentVatCode(const QString& code) {
  return LoadByCode("CODIVA", code, RecIva, [](const Row& r, TReciva& x) {
    x.DES = r.S("DES");
    x.DESIVA = r.S("DESIVA");
    x.TIVA = r.I("TIVA");
    x.PERCIVA = r.C("PERCIVA");
    x.VENTIVA = r.C("VENTIVA");
    x.OKAGR = r.I("OKAGR");
    x.PERCCOMP = r.C("PERCCOMP");
    x.ART = r.S("ART");
    x.COMMA = r.S("COMMA");
    x.LETTERA = r.S("LETTERA");
    x.NOALL = r.B("NOALL");
    x.NOIVAESP = r.B("NOIVAESP");
    x.OKREV = r.I("OKREV");
    x.OKMIN = r.B("OKMIN");
  });
}

bool LoadCurrentVatCausal(const QString& code) {
  return LoadByCode("CAUIVA", code, RecCauiva, FillVatCausal);
}

// Only ATECO2007 is treated as optional; the other columns are read without a Has test.
bool LoadCurrentActivity(const QString& code) {
  return LoadByCode("CODATT", code, RecCodatt, [](const Row& r, TRecCodatt& x) {
    x.DES = r.S("DES");
    x.TVENT = r.B("TVENT");
    x.PROFISC = r.D("PROFISC");
    x.PROSUCC = r.D("PROSUCC");
    x.CODGRP = r.S("CODGRP");
    x.CODSET = r.S("CODSET");
    x.TIPOATT = r.I("TIPOATT");
    x.TIPOLIQIVA = r.I("TIPOLIQIVA");
    x.CODISTAT = r.S("CODISTAT");
    x.ATECOFIN = r.S("ATECOFIN");
    if (r.Has("ATECO2007")) x.ATECO2007 = r.S("ATECO2007");
  });
}

// Keeps RecCodrit in step with RecCodFor. A supplier that is found loads its withholding row, and
// a cleared supplier clears it. When a read error leaves an earlier supplier in place with found
// still true, RecCodrit is left alone as well.
bool LoadCurrentSupplier(const QString& code) {
  bool found = LoadByCode("FORNITO", code, RecCodFor, FillSupplier);
  // The result is ignored because it says nothing about the supplier: an empty CODRIT just clears
  // RecCodrit.
  if (found) LoadCurrentWithholdingCode(RecCodFor.CODRIT);
  else if (!RecCodFor.found) RecCodrit = TRecCodrit();
  return found;
}

bool LoadCurrentCustomer(const QString& code) {
  return LoadByCode("CLIENTI", code, RecCodCli, FillCustomer);
}

bool LoadCurrentWithholdingCode(const QString& code) {
  return LoadByCode("CODRIT", code, RecCodrit, FillWithholdingCode);
}

// Fills the list with 99 empty entries before reading, so indexes 0 to 98 are valid after any
// return, even a 0. With 3 rows, entries 0 to 2 are set and 3 is returned; with 120 rows, the
// first 99 are kept and 99 is returned.
int LoadActivityCodes(bool ordered) {
  ActivityCodes = QStringList();
  for (int i = 0; i < 99; ++i) ActivityCodes << QString();
  PooledQuery q;
  if (!q) return 0;
  try {
    q->SetSql(ordered ? "SELECT COD FROM CODATT ORDER BY ORDIVA, COD" : "SELECT COD FROM CODATT");
    q->Open();
    const int count = std::min(q->RecordCount(), 99);
    for (int i = 0; i < count; ++i) {
      // The code is stored as read, without the trimming that Row applies to text.
      ActivityCodes[i] = q->FieldByName("COD")->AsString();
      q->Next();
    }
    return count;
  } catch (const std::exception&) {
    // Codes copied before the error stay in the list although the count returned is 0.
    return 0;
  }
}

// Writes only to the caller's record and leaves RecCauiva untouched, so an engine can use it
// without disturbing the windows' current row.
bool LoadVatCausalOn(TMAdoConnection& db, const QString& code, TRecCauiva& record) {
  return LoadByCodeOn(db, "CAUIVA", code, record, FillVatCausal);
}

bool LoadSupplierOn(TMAdoConnection& db, const QString& code, TRecCodFor& record) {
  return LoadByCodeOn(db, "FORNITO", code, record, FillSupplier);
}

bool LoadCustomerOn(TMAdoConnection& db, const QString& code, TRecCodCli& record) {
  return LoadByCodeOn(db, "CLIENTI", code, record, FillCustomer);
}

bool LoadWithholdingCodeOn(TMAdoConnection& db, const QString& code, TRecCodrit& record) {
  return LoadByCodeOn(db, "CODRIT", code, record, FillWithholdingCode);
}

}  // namespace crv
