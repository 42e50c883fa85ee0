/*
 * Takes a company's database from version 1.0 to 6.8 one version at a time, then completes its
 * structure. Steps only builds a list of version pairs, each with a caption, an amount and a
 * callable; the database is touched when a callable runs. UpdateDatabase passes that list to the
 * chain runner with the lock name, the connection and two upkeep callbacks. The callables stop at
 * their first failure and refer to the session and environment held by this object, so they must
 * run while it is alive.
 */
#include "data/ado_connection.h"
#include "data/schema/company_conversions.h"
#include "data/schema/id_columns.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/structure_routines.h"
#include "data/schema/upkeep_columns.h"
#include "data/schema/upkeep_indexes.h"
#include "data/schema/upkeep_tables.h"

namespace crv {
namespace {

// Tables the company steps create: field list and primary key. Document
// ids and document and protocol numbers are 32-bit wherever a step adds them.
struct Created { const char* table; const char* fields; const char* key; };
// These lists describe a table as its creating step leaves it. Steps 3.5 to 3.7 and 4.5 to 4.6 add
// more columns to BILFISC, so the full layout is the sum of the steps.
const Created kBilfisc = {"BILFISC", "ANNO,A,4;COD,A,10;SALDO,#;SALDOPREC,#", "ANNO,COD"};
// HEADER stands for eight columns, which with the 13 named ones makes 21. The adjacent literals
// join into one list, so a piece that is followed by another must end with a semicolon, or two
// fields would run together.
const Created kArcdoc = {
    "ARCDOC",
    "HEADER;IDDOC,!;ANNO,A,4;FILENAME,A,20;KEYANA,A,8;TIPOARCDOC,%;DES,A,40;NRDOC,!;SERIE,A,1;"
    "DATDOC,D;NRPROT,!;DATREG,D;CODATT,A,5;NRSEZ,A,1",
    "IDDOC"};
const Created kParavent = {"PARAVENT", "ANNO,A,4;NRIG,%;CODIVA,A,2;TOTACQ,#", "ANNO,NRIG"};
// VSTR starts at width 5 and step 4.6 to 4.7 widens it to 16. A change made here would reach only
// databases that have not yet passed step 2.2 to 2.3.
const Created kIvaAnn = {"IVA_ANN", "ANNO,A,4;NRATT,%;CAMPO,A,20;VNUM,#;VSTR,A,5",
                         "ANNO,NRATT,CAMPO"};
const Created kSaldiue = {"SALDIUE", "ANNO,A,4;CAMPOPCODE,A,20;SALDOINI,#;SALDOFISC,#",
                          "ANNO,CAMPOPCODE"};
const Created kAllcli = {
    "ALLCLI",
    "ANNO,A,4;COD,A,6;DITTA,A,30;TOTIMP,#;TOTIVA,#;TOTNOIMP,#;TOTESE,#;TOTNOIVA,#;TOTIMP_V,#;"
    "TOTIVA_V,#;TOTNOIMP_V,#;TOTESE_V,#;TOTNOIVA_V,#",
    "ANNO,COD"};
const Created kAllfor = {
    "ALLFOR",
    "ANNO,A,4;COD,A,6;DITTA,A,30;TOTIMP,#;TOTIVA,#;TOTIVACOMP,#;TOTNOIMP,#;TOTESE,#;TOTNOIVA,#;"
    "TOTIMP_V,#;TOTIVA_V,#;TOTIVACOMP_V,#;TOTNOIMP_V,#;TOTESE_V,#;TOTNOIVA_V,#",
    "ANNO,COD"};
const Created kNotefisc = {
    "NOTEFISC",
    "ANNO,A,4;IDRIG,%;DATINS,D;CODOP,A,3;KEYCONTO,A,8;DES,A,50;DARE,#;AVERE,#;OKAUTO,A,1;"
    "OKAMM,A,1;OKRATEI,A,1",
    "ANNO,IDRIG"};
const Created kFlagvalue = {
    "FLAGVALUE",
    "ANNO,A,4;FLAGNAME,A,30;TIPO,A,1;VALNUM,#;VALDATA,D;VALSTR,A,60;DATULTAGG,D;CODOP,A,3",
    "ANNO,FLAGNAME"};

// HEADER; COD; CONTO01-15, CONTOS1-6, TRIB01-18, TRIBCONTO01-18, CCBANCACONTO
// (text 8); CCBANCA01-05 (text 16); CCBANCACONTO01-05 (text 8).
QString Paraf24Fields() {
  QStringList f{"HEADER", "COD,A,2"};
  // Appends a numbered series of text fields: CONTO with 15 and two digits gives CONTO01,A,8 to
  // CONTO15,A,8, while CONTOS with 6 and one digit gives CONTOS1,A,8 to CONTOS6,A,8. Each arg call
  // fills the lowest marker left, so prefix, number and width must come in this order.
  auto run = [&](const QString& prefix, int count, bool twoDigits, int width) {
    for (int i = 1; i <= count; ++i)
      f << QString("%1%2,A,%3").arg(prefix).arg(i, twoDigits ? 2 : 1, 10, QChar('0')).arg(width);
  };
  run("CONTO", 15, true, 8);
  run("CONTOS", 6, false, 8);
  run("TRIB", 18, true, 8);
  run("TRIBCONTO", 18, true, 8);
  f << "CCBANCACONTO,A,8";
  run("CCBANCA", 5, true, 16);
  run("CCBANCACONTO", 5, true, 8);
  // The list has 70 items, or 77 columns once HEADER is expanded to its eight.
  return f.join(';');
}

}  // namespace

TDataUpdateCo::TDataUpdateCo(SchemaSession& session, UpdateEnvironment environment)
    : session_(session), env_(std::move(environment)) {}

// The callables outlive this call, so they copy the small helpers below, and the helpers hold the
// session by reference. A callable that uses the session directly captures it with an explicit &s,
// because a plain [=] would try to copy the session itself.
std::vector<SchemaStep> TDataUpdateCo::Steps() {
  SchemaSession& s = session_;
  const UpdateEnvironment& env = env_;
  auto add = [&s](const char* t, const char* list) { return s.AddFieldsFromFieldList(t, list); };
  auto create = [&s](const Created& c) { return s.CreateTableFromFieldList(c.table, c.fields, c.key); };
  // Without a column the index takes the name of the column it covers. A third argument separates
  // the two, as with KEYCONTO2 on KEYCONTO.
  auto index = [&s](const char* t, const char* name, const char* column = nullptr) {
    return s.CreateIndexIfMissing(t, name, column ? column : name);
  };
  // The connection is looked up when the step runs, not when the list is built, and a null one
  // fails the step.
  auto sql = [&s](const char* statement) {
    TMAdoConnection* db = s.ConnectionFor(kAliasCompany);
    return db && db->Execute(statement);
  };
  // The flag only decides on the space before the dots: "1.7 ... " with it, "1.8... " without.
  auto title = [](const char* to, bool blank = true) {
    return QString("Aggiornamento alla versione ") + to + (blank ? " ... " : "... ");
  };
  std::vector<SchemaStep> steps;
  auto step = [&](const char* from, const char* to, std::function<bool()> run, int amount = 20,
                  bool blank = true) {
    steps.push_back({from, to, title(to, blank), amount, std::move(run)});
  };

  // Each step starts at the version where the one before it ends. A new step therefore goes at the
  // end, with the last target version as its start.
  step("1.0", "1.1", [=] { return add("MOVIVA", "IDDOCFATPAG,!"); });
  step("1.1", "1.2", [=] { return add("PARACON", "OKPARTITE,%"); });
  step("1.2", "1.3", [=] {
    for (const char* c : {"DATDOC", "NRDOC", "SERIE", "CODANA", "TIPOREG", "CODCLI", "CODFOR"})
      if (!index("MOVIVA", c)) return false;
    if (!index("MOVCON", "DATREG") || !index("MOVCON", "KEYCONTO2", "KEYCONTO")) return false;
    for (const char* c : {"CODATT", "CODIVA", "TIPOREG", "TVENT", "TIPOAUTOFT"})
      if (!index("RIGIVA", c)) return false;
    return true;
  });
  // Nothing changes in this version, but the entry keeps the chain from 1.3 to 1.4 unbroken.
  step("1.3", "1.4", [] { return true; });
  step("1.4", "1.5", [=] { return add("SOTTOC", "CODFISC,A,6") && create(kBilfisc); });
  step("1.5", "1.6", [=] {
    return add("NEWPART", "OKNOTACRED,%;OKINSOLUTO,%") && add("NEWSCAD", "OKNOTACRED,%") &&
           add("NEWPAG", "OKNOTACRED,%") && add("NEWPAGRIG", "OKNOTACRED,%");
  });
  // The && chain runs left to right, and the order counts: ARCDOC must exist before its indexes,
  // and DATVAL before ConvertPaymentValueDates writes to it.
  step("1.6", "1.7", [=, &s, &env] {
    return add("PAGAME", "TIPORATESUC,%") && create(kArcdoc) && index("ARCDOC", "KEYANA") &&
           index("ARCDOC", "DATREG") && index("ARCDOC", "DATDOC") &&
           add("MOVIVA", "OKARCDOC,A,1") && add("TMAG", "OKARCDOC,A,1") &&
           add("NEWPAGRIG", "DATVAL,D") && ConvertPaymentValueDates(s, env);
  }, 2);
  step("1.7", "1.8", [&s, &env] { return ConvertInstalmentClasses(s, env); }, 2, false);
  step("1.8", "1.9", [=] {
    return add("CLIENTI", "APPUNTI,M;OKNOTE,A,1") && add("FORNITO", "APPUNTI,M;OKNOTE,A,1");
  }, 2);
  // Names the same CODFISC field as step 1.4 to 1.5. It calls the session directly because the add
  // helper has no way to pass the third argument.
  step("1.9", "2.0", [&s] { return s.AddFieldsFromFieldList("SOTTOC", "CODFISC,A,6", true); });
  // With LIQ_DAVERS 1010 and LIQ_INTTRIM 10, LIQ_DEBPER becomes 1000. If either operand is NULL,
  // the result is NULL.
  step("2.0", "2.1",
       [=] { return sql("UPDATE IVA_LIQUIDAZIONE SET LIQ_DEBPER = LIQ_DAVERS - LIQ_INTTRIM"); });
  step("2.1", "2.2", [=] { return create(kParavent); });
  step("2.2", "2.3", [=] { return create(kIvaAnn); });
  step("2.3", "2.4", [=] { return create(kSaldiue); });
  step("2.4", "2.5", [=] {
    return add("CLIENTI", "NOALL,%") && add("FORNITO", "NOALL,%") && add("CAUIVA", "NOALL,%") &&
           add("CODIVA", "NOALL,%;NOIVAESP,%") && add("MOVIVA", "OKVARPREC,A,1") &&
           create(kAllcli) && create(kAllfor);
  });
  // Overwrites any document date already present, but only in rows with register type 3.
  step("2.5", "2.6", [=] { return sql("UPDATE MOVIVA SET DATDOC = DATREG WHERE TIPOREG='3'"); });
  // Extends the two tables created in step 2.4 to 2.5, whose field lists do not have these
  // columns.
  step("2.6", "2.7", [=] {
    return add("ALLCLI", "PIVA,A,12;CODFISC,A,16;PF,A,1") &&
           add("ALLFOR", "PIVA,A,12;CODFISC,A,16;PF,A,1");
  });
  step("2.7", "2.8", [&s] { return ConvertProformaFlagToText(s); });
  step("2.8", "2.9",
       [=] { return add("COMPTER", "CODVERS,A,4") && add("VERSTRIB", "IDCOMPTER,!"); });
  step("2.9", "3.0", [=] { return add("IVA_LIQUIDAZIONE", "OK_MODUTIF24,%"); });
  step("3.0", "3.1", [=] { return add("CODIVA", "OKREV,%") && add("FORNITO", "OKDOGANA,%"); });
  step("3.1", "3.2", [=] {
    return add("CESPITINEW", "IDDOCVEN,!") && add("MOVIVA", "OKINCRCESP,%;OKVENCESP,%") &&
           add("MOVCESPNEW", "IDDOC,!;DATACQ,D");
  }, 20, false);
  step("3.2", "3.3", [=] { return add("PARACON", "CONTOMINUS,A,8;CONTOPLUS,A,8"); }, 20, false);
  step("3.3", "3.4",
       [=] { return add("SOTTOC", "RICACOMODO,A,6;RICACAPITALE,A,6;RICAFISCIND,A,6;PERCIND,#"); },
       20, false);
  step("3.4", "3.5", [&s] { return RecodeAssetStatus(s); }, 20, false);
  step("3.5", "3.6", [=] { return add("BILFISC", "PSALDOPREC,#;PDARE,#;PAVERE,#;PSALDOFISC,#"); },
       20, false);
  step("3.6", "3.7", [=] { return add("BILFISC", "SALDOPAR,#;SALDOSET,#"); }, 20, false);
  // Codes such as K220.01, which step 5.1 to 5.2 writes, have seven characters, one more than the
  // width CODFISC was added with.
  step("3.7", "3.8", [=, &s] {
    return s.ChangeFieldTypes("SOTTOC", "CODFISC,CODFISC,A,7") && add("SOTTOC", "RICAPLURI,A,6");
  }, 20, false);
  step("3.8", "3.9", [&s] { return s.ChangeFieldTypes("SOTTOC", "RICAFISCIND,RICAFISCIND,A,7"); },
       20, false);
  // The column has to be in place before the next step fills it from the settings.
  step("3.9", "4.0", [=] { return add("CESPITINEW", "AMMIND,A,8"); });
  step("4.0", "4.1", [&s] { return CopyIndirectDepreciationAccount(s); });
  step("4.1", "4.2", [=, &s] {
    return add("GIOCON", "IDKEYF24,A,12") && s.CreateTableFromFieldList("PARAF24", Paraf24Fields(), "COD");
  });
  step("4.2", "4.3", [=] { return add("CODATT", "ATECO2007,A,6"); });
  // Depends on the step before it, which adds the ATECO2007 column that is filled here.
  step("4.3", "4.4", [&s] { return FillAteco2007Codes(s); });
  step("4.4", "4.5", [=] {
    return add("CAUIVA", "SOLOALL,%") && add("MOVIVA", "SOLOALL,%") && add("RIGIVA", "SOLOALL,%");
  });
  step("4.5", "4.6", [=] { return add("BILFISC", "PQUOTAIND,#;PQUOTAESCOR,#;PQUOTAESSUC,#"); },
       20, false);
  step("4.6", "4.7", [&s] { return s.ChangeFieldTypes("IVA_ANN", "VSTR,VSTR,A,16"); }, 20, false);
  step("4.7", "4.8", [=] { return add("MOVIVA", "SOSPPREC,A,1"); }, 20, false);
  // Pushed directly because the step helper would build a caption; this entry has an empty one and
  // an amount of 0.
  steps.push_back({"4.8", "4.9", QString(), 0, [&env] { return RecalculateDepreciationFundsStep(env); }});
  step("4.9", "5.0", [=] { return add("CODIVA", "OKMIN,%"); });
  step("5.0", "5.1", [=] { return add("CODATT", "ORDIVA,A,2"); });
  step("5.1", "5.2", [&s] { return ConvertFiscalCodes2009(s); });
  step("5.2", "5.3", [=] { return add("SALDI", "DARENOTE,#;AVERENOTE,#") && create(kNotefisc); });
  // The columns added by the previous step carry no default, so existing rows hold NULL in them
  // until this sets both to 0.
  step("5.3", "5.4", [=] { return sql("UPDATE SALDI SET DARENOTE = 0, AVERENOTE = 0"); });
  step("5.4", "5.5", [=] { return create(kFlagvalue); });
  step("5.5", "5.6", [&s] { return ConvertAssetCategories(s); });
  step("5.6", "5.7", [=] { return add("PARACON", "NOREGACQ,%;NOREGVEN,%;NOREGCOR,%"); });
  step("5.7", "5.8", [=] { return index("MOVIVA", "FASTDATREG", "DATREG"); });
  step("5.8", "5.9", [=] {
    return index("IVA_LIQUIDAZIONE", "ANNO") && index("IVA_LIQUIDAZIONE", "CODATT") &&
           index("IVA_LIQUIDAZIONE", "PERIODO");
  });
  step("5.9", "6.0", [=] {
    return index("VERSTRIB", "ANNO") && index("VERSTRIB", "PERIODO") &&
           index("VERSTRIB", "TIPOVERS") && index("VERSTRIB", "FASTDATSCAD", "DATSCAD") &&
           index("RIGIVA", "ANNO") && index("RIGIVA", "MESE") && index("RIGIVA", "IDDOC") &&
           index("MOVIVA", "IVASOSP");
  });
  step("6.0", "6.1", [=, &s] {
    return index("MOVCON", "IDDOC") && index("MOVCON", "ANNO") && index("MOVCON", "MESE") &&
           // The account index of version 1.3 serves: no second copy.
           (s.IndexExists("MOVCON", "KEYCONTO2") || index("MOVCON", "FASTKEYCONTO", "KEYCONTO"));
  });
  step("6.1", "6.2", [=] { return add("CAUIVA", "OKIVADIFF,%"); });
  step("6.2", "6.3", [=] {
    // One list serves both tables, so that they receive identical columns.
    const char* list = "OKSERVIZI,A,1;NRFATT,A,15;DATFATT,D;ME,A,2;MI,A,2;PP,A,2";
    return add("INTRAACQ", list) && add("INTRAVEN", list);
  });
  step("6.3", "6.4", [&s] { return ConvertFiscalCodes2010(s); });
  step("6.4", "6.5", [=] { return add("NEWPAG", "RESTO,#"); });
  step("6.5", "6.6", [=] {
    return add("VERSTRIB", "METCALCACC,%") && add("CLIENTI", "OKBLACKLIST,A,1") &&
           add("FORNITO", "OKBLACKLIST,A,1");
  });
  step("6.6", "6.7", [&s] { return ConvertBalanceSchemeItem(s); });
  step("6.7", "6.8", [=] { return add("CESPITINEW", "TOTNOSOGG,#"); });
  return steps;
}

void TDataUpdateCo::UpdateDatabase(bool& changed, QString& version) {
  ChainRun run;
  // The company code is part of the lock name, so updates of different companies take different
  // locks.
  run.lockName = "UPDATEDITTA" + env_.companyCode;
  run.companyExclusive = true;
  run.database = session_.ConnectionFor(kAliasCompany);
  run.session = &session_;
  run.environment = &env_;
  // Looks for the same four kinds of gap that the upkeep callback closes, from the same lists, and
  // stops at the first one found. A new kind of upkeep needs its test here as well, or it would
  // not make upkeep pending.
  run.upkeepPending = [this] {
    return HasNarrowIdColumns(session_, CompanyIdColumns()) || HasMissingTables(session_, CompanyUpkeepTables()) ||
           HasMissingColumns(session_, CompanyUpkeepColumns()) || HasMissingIndexes(session_, CompanyUpkeepIndexes());
  };
  // Indexes come after tables and columns because they may cover ones that have just been added.
  // Surplus indexes are dropped last, and only when there is a connection; their presence alone
  // does not make upkeep pending.
  run.upkeep = [this] {
    TMAdoConnection* db = session_.ConnectionFor(kAliasCompany);
    return WidenIdColumns(session_, CompanyIdColumns()) && CreateMissingTables(session_, CompanyUpkeepTables()) &&
           AddMissingColumns(session_, CompanyUpkeepColumns()) &&
           CreateMissingIndexes(session_, CompanyUpkeepIndexes()) && (!db || DropSurplusCompanyIndexes(*db));
  };
  // The temporary list and the callbacks that capture this object stay valid until the call
  // returns.
  RunSchemaChain(run, Steps(), changed, version);
}

}  // namespace crv
