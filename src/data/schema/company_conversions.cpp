/*
 * Rewrites the rows of a company's database where a schema step needs more than new columns. Most
 * functions read the affected rows in full and write them back one by one through their rowid; the
 * rest send one statement for the whole table or leave structure changes to the session. The first
 * failed statement ends the function with false, and the writes already made rely on the caller's
 * transaction to be undone. Two lookups go outside the company data: instalment classes come from
 * a callback in the environment, activity codes from the shared tables connection.
 */
#include "data/schema/company_conversions.h"

#include "data/ado_connection.h"
#include "data/schema/column_types.h"
#include "data/schema/structure_routines.h"
#include "data/schema/update_protocol.h"

namespace crv {
namespace {

// The result can be null, so each conversion tests it before its first statement.
TMAdoConnection* Company(SchemaSession& s) { return s.ConnectionFor(kAliasCompany); }

// Without a callback the class is 0, which leaves the value date at the payment date and is stored
// as it is in CLASSE. A NULL payment type reaches the callback as 0.
int InstalmentClass(const UpdateEnvironment& env, const QVariant& paymentType) {
  return env.instalmentClassOfPaymentType ? env.instalmentClassOfPaymentType(paymentType.toInt())
                                          : 0;
}

bool Same(const QString& a, const char* b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The rows of the reclassification query shared by C8 and C10.
bool SelectReclassifiedAccounts(TMAdoConnection* db, QList<QVariantList>* rows) {
  // Callers read the columns by position (0 rowid to 4 RICAPLURI), so a change of order here must
  // be made in both of them. In SQL a comparison with NULL is not true, so a row whose two codes
  // are NULL or empty is not selected.
  return db->Select(
      "SELECT rowid, CODFISC, RICAFISCIND, PERCIND, RICAPLURI FROM SOTTOC "
      "WHERE CODFISC<>'' OR RICAFISCIND<>''",
      {}, rows);
}

}  // namespace

bool ConvertPaymentValueDates(SchemaSession& s, const UpdateEnvironment& env) {
  TMAdoConnection* db = Company(s);
  QList<QVariantList> rows;
  if (!db || !db->Select("SELECT rowid, IDDOCPART, NRRATA, DATPAG FROM NEWPAGRIG", {}, &rows))
    return false;
  for (const auto& row : rows) {
    QList<QVariantList> due;
    if (!db->Select("SELECT TIPORATA, DATSCAD FROM NEWSCAD WHERE IDDOC=? AND NRRATA=?",
                    {row[1], row[2]}, &due))
      return false;
    // The payment date is the fallback. With DATPAG 10 March and an instalment due 31 March, class
    // 1 or 2 gives DATVAL 31 March; another class, or no matching instalment, gives 10 March.
    QVariant valueDate = row[3];
    if (!due.isEmpty()) {
      const int cls = InstalmentClass(env, due.first()[0]);
      if (cls == 1 || cls == 2) valueDate = due.first()[1];
    }
    if (!db->Execute("UPDATE NEWPAGRIG SET DATVAL=? WHERE rowid=?", {valueDate, row[0]}))
      return false;
  }
  return true;
}

// Rows without the 'X' mark keep the class they have. CLASSE must already exist, since the step
// that calls this adds no column.
bool ConvertInstalmentClasses(SchemaSession& s, const UpdateEnvironment& env) {
  TMAdoConnection* db = Company(s);
  QList<QVariantList> rows;
  if (!db || !db->Select("SELECT rowid, TIPORATA FROM NEWSCAD WHERE OKIMPORT='X'", {}, &rows))
    return false;
  for (const auto& row : rows)
    if (!db->Execute("UPDATE NEWSCAD SET CLASSE=? WHERE rowid=?",
                     {InstalmentClass(env, row[1]), row[0]}))
      return false;
  return true;
}

bool ConvertProformaFlagToText(SchemaSession& s) {
  const auto columns = s.Columns("PARCFAT");
  const ColumnInfo* proforma = nullptr;
  for (const ColumnInfo& c : columns)
    if (c.name.compare("PROFORMA", Qt::CaseInsensitive) == 0) proforma = &c;
  // A missing column fails the step, while a column that is no longer Short counts as converted,
  // so a repeated call changes nothing.
  if (!proforma) return false;
  if (ColumnKindFromDeclaredType(proforma->declaredType) != ColumnKind::Short) return true;
  // The index covers PROFORMA, so it is dropped before the column changes type and built again
  // afterwards.
  return s.DropIndexIfPresent("PARCFAT", "PrimaryKey") &&
         s.ChangeFieldTypes("PARCFAT", "PROFORMA,PROFORMA,A,1") &&
         s.CreateIndexWithOptions("PARCFAT", "PrimaryKey", "PROFORMA,IDDOC", true, false);
}

bool RecodeAssetStatus(SchemaSession& s) {
  // One statement inside the step's transaction: either every row is
  // recoded together with the version, or none is.
  TMAdoConnection* db = Company(s);
  // CASE looks at the value before the update, so each row moves once: 1 becomes 2 and stays 2.
  // Separate updates could carry it on from 2 to 5. The recoding must not run twice, because a 3
  // would become 0 and then 5.
  return db && db->Execute(
                   "UPDATE CESPITINEW SET OKCOM = CASE OKCOM WHEN 0 THEN 5 WHEN 1 THEN 2 "
                   "WHEN 2 THEN 5 WHEN 3 THEN 0 ELSE OKCOM END");
}

bool CopyIndirectDepreciationAccount(SchemaSession& s) {
  TMAdoConnection* db = Company(s);
  QList<QVariantList> rows;
  if (!db || !db->Select("SELECT AMMIND FROM PARACON WHERE COD='01'", {}, &rows)) return false;
  // No settings row means there is nothing to copy, which is a success. Otherwise the one value
  // overwrites AMMIND on every asset.
  if (rows.isEmpty()) return true;
  return db->Execute("UPDATE CESPITINEW SET AMMIND=?", {rows.first()[0].toString()});
}

QString FindAteco2007Code(SchemaSession& s, const QString& oldCode) {
  const QString code = oldCode.trimmed();
  TMAdoConnection* tables = s.ConnectionFor(kAliasTables);
  if (code.isEmpty() || !tables || !tables->Connected()) return QString();
  // OLDCOD1 to OLDCOD23 are searched in turn, and the lowest numbered column with a match wins.
  // The number is put into the text because SQL cannot bind a column name; the code itself is
  // bound. A failed query ends the search with the same empty result as no match.
  for (int n = 1; n <= 23; ++n) {
    QList<QVariantList> rows;
    if (!tables->Select(QString("SELECT COD FROM ATT2007 WHERE OLDCOD%1=? AND NRIG=0").arg(n),
                        {code}, &rows))
      return QString();
    if (!rows.isEmpty()) return rows.first()[0].toString();
  }
  return QString();
}

// A code with no successor is stored as an empty string and does not fail the step. Each row can
// cost up to 23 lookups.
bool FillAteco2007Codes(SchemaSession& s) {
  TMAdoConnection* db = Company(s);
  QList<QVariantList> rows;
  if (!db || !db->Select("SELECT rowid, ATECOFIN FROM CODATT", {}, &rows)) return false;
  for (const auto& row : rows)
    if (!db->Execute("UPDATE CODATT SET ATECO2007=? WHERE rowid=?",
                     {FindAteco2007Code(s, row[1].toString()), row[0]}))
      return false;
  return true;
}

bool RecalculateDepreciationFundsStep(const UpdateEnvironment& env) {
  if (env.recalculateDepreciationFunds) env.recalculateDepreciationFunds();
  return true;  // the run's own result is not looked at; an exception fails the step
}

bool ConvertFiscalCodes2009(SchemaSession& s) {
  TMAdoConnection* db = Company(s);
  QList<QVariantList> rows;
  if (!db || !SelectReclassifiedAccounts(db, &rows)) return false;
  struct Rule { const char* old; const char* replacement; };
  // Table order matters when the two codes of an account match different rules: K299.07 with K283
  // as its indirect code becomes K280.1, because the K283 rule comes first and clears the other
  // code.
  static const Rule rules[] = {{"K283", "K280.1"}, {"K284", "K280.1"}, {"K299.05", ""},
                               {"K299.06", ""},    {"K299.07", "K220.01"}, {"K299.46", ""},
                               {"K299.47", ""}};
  for (const auto& row : rows) {
    QString codfisc = row[1].toString(), ricafiscind = row[2].toString(),
            ricapluri = row[4].toString();
    QVariant percind = row[3];
    // Each rule reads the values the earlier ones left.
    for (const Rule& r : rules) {
      // A match in either column puts the replacement in CODFISC. For example, CODFISC K100 with
      // RICAFISCIND K299.07 at 50 percent becomes K220.01, no indirect code and 0 percent.
      if (Same(codfisc, r.old) || Same(ricafiscind, r.old)) {
        codfisc = r.replacement;
        ricafiscind.clear();
        percind = 0;
      }
    }
    // This comes after the table so that it overrides whatever a rule has put in CODFISC.
    if (Same(ricapluri, "PLU-20")) {
      codfisc = "K231.02";
      ricapluri.clear();
      ricafiscind.clear();
      percind = 0;
    }
    // An unchanged RICAPLURI is bound as the value that was read, so a NULL stays NULL and does
    // not turn into an empty string.
    if (!db->Execute(
            "UPDATE SOTTOC SET CODFISC=?, RICAFISCIND=?, PERCIND=?, RICAPLURI=? WHERE rowid=?",
            {codfisc, ricafiscind, percind,
             ricapluri == row[4].toString() ? row[4] : QVariant(ricapluri), row[0]}))
      return false;
  }
  return true;
}

bool ConvertAssetCategories(SchemaSession& s) {
  TMAdoConnection* db = Company(s);
  return db && db->Execute("UPDATE CESPITINEW SET AMMANT='', AMMFDOANT=''") &&
         s.CreateTableFromFieldList("CESPITICAT", "COD,A,4;DES,A,50", "COD") &&
         s.AddFieldsFromFieldList("CESPITINEW", "CODCATEGORIA,A,4;CODRIFCESP,A,4");
}

bool ConvertFiscalCodes2010(SchemaSession& s) {
  TMAdoConnection* db = Company(s);
  QList<QVariantList> rows;
  if (!db || !SelectReclassifiedAccounts(db, &rows)) return false;
  static const char* const pairs[][2] = {
      {"K250.1", "K250B"}, {"K251.1", "K251B"}, {"K150.1", "K150B"}, {"K151.1", "K151B"}};
  for (const auto& row : rows) {
    const QString codfisc = row[1].toString();
    for (const auto& p : pairs) {
      // Here only CODFISC is compared, unlike in the 2009 conversion, and rows without a match are
      // not written. The old codes are distinct, so the search can stop at the first hit.
      if (Same(codfisc, p[0])) {
        if (!db->Execute("UPDATE SOTTOC SET CODFISC=?, RICAFISCIND='', PERCIND=0 WHERE rowid=?",
                         {QString(p[1]), row[0]}))
          return false;
        break;
      }
    }
  }
  return true;
}

bool ConvertBalanceSchemeItem(SchemaSession& s) {
  TMAdoConnection* db = Company(s);
  // The two columns are updated separately because an account may hold the old item in just one of
  // them.
  return db &&
         db->Execute("UPDATE SOTTOC SET RICADARE='2.A.VII.99' WHERE RICADARE='2.A.VII.14'") &&
         db->Execute("UPDATE SOTTOC SET RICAAVERE='2.A.VII.99' WHERE RICAAVERE='2.A.VII.14'");
}

}  // namespace crv
