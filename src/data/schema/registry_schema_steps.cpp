/*
 * Brings the common registry from version 1.0 to 3.9 by working through a table of structure
 * changes. Steps() turns each table entry into a SchemaStep whose action applies the entry's
 * operations through the session, and UpdateDatabase() passes the resulting list to
 * RunSchemaChain. Each entry starts at the version where the previous one ends, and later entries
 * extend tables that earlier ones create, so their order is part of the data. The actions keep
 * references to the static table and to the session, and the session must therefore outlive them.
 */
#include "data/ado_connection.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/structure_routines.h"

namespace crv {
namespace {

// The list holds fields separated by semicolons, each as name, type and, for A, a width; HEADER is
// an entry of its own without a type. For 't' the field name comes twice, as in
// "IRAPCODAGE,IRAPCODAGE,A,6". The key joins its columns with commas and is null for 'a' and 't',
// which do not use it. The pointers are not owned and must refer to text that lasts as long as the
// step table.
struct Op { char kind; const char* table; const char* list; const char* key; };
// kind: 'c' create (list, key), 'a' add fields, 't' change field types.
struct RegistryStep { const char* from; const char* to; std::vector<Op> ops; };

// The table as it stands at version 1.1, not its final layout. Columns that came later, such as
// INDCORTIPO at 1.4 or OKCONT at 2.8, are added by their own steps. A new column belongs in a new
// step too: a registry already past 1.1 does not run this list again and would never receive it.
const char* const kAnaditte =
    "HEADER;COD,A,6;DES,A,60;TIPOSOG,%;CODFISC,A,16;PIVA,A,11;COGNOME,A,24;NOME,A,20;NASCCOD,A,4;"
    "NASCCITTA,A,37;NASCPR,A,2;DATNASC,D;SESSO,%;STATCIV,%;RAGSOC,A,60;DATCOST,D;NATGIU,A,2;"
    "LEGDATVAR,D;LEGCOD,A,4;LEGCAP,A,5;LEGCITTA,A,37;LEGPR,A,2;LEGTIPOLOGIA,A,10;LEGVIA,A,31;"
    "LEGNUMCIV,A,8;LEGFRAZIONE,A,13;DOMDIV,A,1;DOMDATVAR,D;DOMCOD,A,4;DOMCAP,A,5;DOMCITTA,A,37;"
    "DOMPR,A,2;DOMTIPOLOGIA,A,10;DOMVIA,A,31;DOMNUMCIV,A,8;DOMFRAZIONE,A,13;CODREG,A,2;"
    "CODENTE,A,2;TEL,A,13;FAX,A,13;EMAIL,A,60";
// Shared by DOMATTI and ANAATTI, which put their own leading columns in front. It neither begins
// nor ends with a semicolon, so each prefix has to supply the one that joins them.
const char* const kAttiFields =
    "ATTICODFISC,A,16;ATTICOGNOME,A,42;ATTINOME,A,22;ATTICODCOM,A,4;ATTICAP,A,5;ATTICITTA,A,37;"
    "ATTIPR,A,2;ATTITIPOLOGIA,A,10;ATTIVIA,A,31;ATTINUMCIV,A,8;ATTIFRAZIONE,A,13;ATTISTATO,A,25;"
    "ATTISTATOCOD,A,6;ATTISTATODES,A,32;ATTISTATOLOC,A,25;ATTISTATOIND,A,39";

// To add a version, append an entry that starts at "3.9"; changing an existing entry does not
// reach registries that have already passed it. The table is built on the first call and lives
// until the program ends, which is what lets the actions made in Steps() refer to its entries.
const std::vector<RegistryStep>& RegistrySteps() {
  // Static because the steps below store the raw constData() pointer. A local array would be gone
  // after the first call, leaving the table pointing at freed text. Both arrays must also be
  // declared before the table that reads them.
  static const QByteArray domatti = QByteArray("HEADER;COD,A,2;") + kAttiFields;
  static const QByteArray anaatti = QByteArray("IKANA,A,6;ATTICOD,A,2;") + kAttiFields;
  // A registry at 1.0 goes through all 29 entries, intermediate layouts included: IRAPCODAGE is
  // added with width 2 on the way to 2.8 and changed to 6 on the way to 3.9. Operations within an
  // entry run from first to last.
  static const std::vector<RegistryStep> steps = {
      {"1.0", "1.1",
       {{'c', "ANADITTE", kAnaditte, "COD"},
        {'c', "DOMATTI", domatti.constData(), "COD"},
        {'c', "ANAATTI", anaatti.constData(), "IKANA"}}},
      {"1.1", "1.2",
       {{'c', "ANARED", "IKANA,A,6;DEST8MILLE,%;DEST5MILLE,%", "IKANA"},
        {'a', "ANADITTE",
         "NAZIONALITA,%;ESTCODFISC,A,25;ESTSTATO,A,25;ESTSTATOCOD,A,6;ESTSTATODES,A,32;"
         "ESTSTATOLOC,A,25;ESTSTATOIND,A,39", nullptr}}},
      {"1.2", "1.3", {{'a', "ANARED", "RAPCOD,A,6;RAPDATCAR,D;RAPCODCAR,A,2", nullptr}}},
      {"1.3", "1.4",
       {{'a', "ANADITTE",
         "INDCORTIPO,%;INDCORCOD,A,4;INDCORCITTA,A,37;INDCORCAP,A,5;INDCORPR,A,2;INDCORIND,A,50;"
         "INDCORTIT,%;INDCORPRESSO,A,50;INDCORCPOSTA,A,8", nullptr}}},
      {"1.4", "1.5",
       {{'c', "ANAREC", "IKANA,A,6;IKRIG,%;TIPO,%;DES,A,25;RECAPITO,A,50", "IKANA,IKRIG"}}},
      {"1.5", "1.6",
       {{'c', "ANAINAIL",
         "IKANA,A,6;IKRIG,%;CODAZ,A,9;CCDITTA,A,2;POSASS,A,8;CCPOSASS,A,2;SEDE,A,5;DATAISCR,D;"
         "ANNOTAZIONI,A,30", "IKANA,IKRIG"},
        {'c', "ANAISCR",
         "IKANA,A,6;REGIMPCITTA,A,40;REGIMPNUM,A,16;REGIMPDATA,D;REANUM,A,16;READATA,D;PIVADATA,D;"
         "AGENTRATE,A,40;CODFISCDATA,D;INPSTIPO,%;INPSDATA,D;INPSCODAZ,A,16;INPSSEDE,A,5;"
         "INPSNOANZ,A,1;INPSATTPART,%;INPSARTNUM,A,10;INPSARTDATA,D;INPSARTSEDE,A,40;INPSSTRA,%;"
         "INPSSTRADATA,D;INPSCODSOC,A,6", "IKANA"}}},
      {"1.6", "1.7",
       {{'c', "ANASCRI",
         "IKANA,A,6;SCRCONTIPO,%;SCRCONSOGG,A,6;SCRCONDATA,D;SCRCONCOD,A,4;SCRCONCITTA,A,37;"
         "SCRCONCAP,A,5;SCRCONPR,A,2;SCRCONTIPOLOGIA,A,10;SCRCONVIA,A,31;SCRCONNUMCIV,A,8;"
         "SCRCONFRAZIONE,A,13;SCRCONTEL,A,13;SCRCONFAX,A,13;SCRCONDATVAR,D;SCRCONUNILOC,A,4;"
         "SCRCONNOTE,A,80", "IKANA"},
        {'a', "ANAISCR", "TIPOCDC,%;TIPOSEDE,%", nullptr}}},
      {"1.7", "1.8",
       {{'a', "ANASCRI", "SCRCONDATAATT,D", nullptr}, {'a', "ANAISCR", "PIVADATCESS,D", nullptr}}},
      {"1.8", "1.9",
       {{'c', "ANAALTREISCR", "IKANA,A,6;IKRIG,%;DATAINI,D;DATAEND,D;NUMERO,A,16;DES,A,50",
         "IKANA,IKRIG"},
        {'c', "ANALICENZE",
         "IKANA,A,6;UNILOC,A,4;IKRIG,%;DATAINI,D;DATAEND,D;NUMERO,A,16;DES,A,50",
         "IKANA,UNILOC,IKRIG"}}},
      {"1.9", "2.0",
       {{'a', "ANAISCR", "ATT2007,A,6;DESATT,A,60;ATT2004,A,5;ATT2002,A,5;ATTDATINI,D;ATTDATEND,D",
         nullptr},
        {'c', "ANAATT",
         "IKANA,A,6;UNILOC,A,4;IKRIG,%;ATT2007,A,6;DESATT,A,60;ATT2004,A,5;ATT2002,A,5;"
         "ATTDATINI,D;ATTDATEND,D", "IKANA,UNILOC,IKRIG"}}},
      {"2.0", "2.1",
       {{'a', "ANAISCR", "IVSRID,%;IVSNOTE,A,60;IVSRIDDATINI,D;IVSRIDDATEND,D", nullptr}}},
      {"2.1", "2.2",
       {{'a', "ANASCRI", "SCRCONOK,A,1", nullptr},
        {'c', "ANASOC",
         "IKANA,A,6;SIGLA,A,60;ATTONUM,A,16;ATTODATA,D;ATTONOTAIO,A,60;ATTOTEL,A,13;DURATAEND,D;"
         "DURATANOLIM,A,1;PROROGAIND,A,1;PROROGAOGNI,A,1;PROROGAANNI,A,2;CAPSOCDAL,D;CAPSOCDEL,#;"
         "CAPSOCSOTT,#;CAPSOCVERS,#;OKCONC,A,1;CONFDAL,D;TOTCONF,#", "IKANA"}}},
      {"2.2", "2.3",
       {{'c', "ANALOC",
         "IKANA,A,6;COD,A,4;DES,A,40;TIPOSEDE,%;SCRCONOK,A,1;DATAOPEN,D;DATACLOSE,D;NOCDC,A,1;"
         "SEDEEST,A,1;REGIMPCITTA,A,37;REANUM,A,16;READATA,D;LEGDATVAR,D;LEGCOD,A,4;LEGCAP,A,5;"
         "LEGCITTA,A,37;LEGPR,A,2;LEGTIPOLOGIA,A,10;LEGVIA,A,31;LEGNUMCIV,A,8;LEGFRAZIONE,A,13;"
         "TEL,A,13;FAX,A,13;ANNOTAZIONI,A,83", "IKANA,COD"}}},
      {"2.3", "2.4",
       {{'a', "ANASOC", "CONVMOD,A,40;CONVQUORUM,A,30;CONVARBITRATO,A,1;CONVNOTE1,A,53;CONVNOTE2,A,53",
         nullptr},
        {'c', "ANASOCI",
         "IKANA,A,6;COD,A,6;NRSTO,A,2;QUALIFICA,A,2;OCCPREV,A,1;OCCPREVMESI,A,2;DETLAV,A,1;"
         "IVS740,A,1;PARTEDAL,D;PARTEAL,D;QUOTAPERC,#;QUOTAEURO,#;QUOTAUTILI,#;QUOTAPERD,#",
         "IKANA,COD,NRSTO"}}},
      {"2.4", "2.5", {{'a', "ANASOC", "QUOTATIT,#;IMPRFAM,A,1;IMPRCON,A,1", nullptr}}},
      {"2.5", "2.6",
       {{'a', "ANASOCI", "OKSOCI,A,1;OKAMM,A,1;OKCOLL,A,1;CODCAR,A,2;DATCAR,D;SCADCAR,D;NOSCADCAR,A,1",
         nullptr}}},
      {"2.6", "2.7",
       {{'a', "ANASOCI",
         "OKASS,A,1;CONTRDATA,D;CONTRNUM,A,16;CONTRREG,A,40;CONTRDATINI,D;CONTRDATEND,D;"
         "CONTRPERC,#;CONTRQUOTA,#;CONTRMENS,A,1;CONTRANNO,A,1;ANNOTAZIONI,M", nullptr}}},
      {"2.7", "2.8",
       {{'a', "ANASOC",
         "STATSOC,A,2;STATSOCDAL,D;SITSOC,A,2;SITSOCDAL,D;FUSIONECODFISC,A,16;ONLUS,A,2;"
         "ONLUSATT,A,2", nullptr},
        {'a', "ANARED",
         "DEST5CODFISC,A,16;ICIACCT1,A,1;ICIACCT2,A,1;ICIACCT3,A,1;GRUPPOCESDATA,D;OKNI,A,1;"
         "MODNIDATA,D;TIPOCALCIMP,%;TRASPDATRIC,D;TRASPDATINI,D;TRASPDATEND,D;CONTRA,A,1;"
         "CONTRB,A,1;CONTRC,A,1;SOCOPCAUSEESC,A,2;SOCOPTRASFORMAZIONE,A,1;SOCOPINTERPELLO,A,1;"
         "IRAPCODAGE,A,2;IRAPAGEDES,A,80", nullptr},
        {'a', "ANAISCR", "CASSFISCDAL,D;CASSFISCAL,D;CASSFISCNOTE,A,80", nullptr},
        {'a', "ANADITTE", "NOTEDITTA,M;OKCONT,A,1;OKFISC,A,1;OKPAGHE,A,1", nullptr}}},
      {"2.8", "2.9", {{'a', "ANARED", "NOICICCP,A,1;NOICIDIC,A,1", nullptr}}},
      {"2.9", "3.0",
       {{'c', "STOLEG",
         "HEADER;IKANA,A,6;FINOAL,D;LEGDATVAR,D;LEGCOD,A,4;LEGCAP,A,5;LEGCITTA,A,37;LEGPR,A,2;"
         "LEGTIPOLOGIA,A,10;LEGVIA,A,31;LEGNUMCIV,A,8;LEGFRAZIONE,A,13", "IKANA,FINOAL"},
        {'c', "STODOM",
         "HEADER;IKANA,A,6;FINOAL,D;DOMDATVAR,D;DOMDIV,A,1;DOMCOD,A,4;DOMCAP,A,5;DOMCITTA,A,37;"
         "DOMPR,A,2;DOMTIPOLOGIA,A,10;DOMVIA,A,31;DOMNUMCIV,A,8;DOMFRAZIONE,A,13;CODREG,A,2;"
         "CODENTE,A,2", "IKANA,FINOAL"},
        {'c', "STORAP", "HEADER;IKANA,A,6;FINOAL,D;RAPCOD,A,6;RAPDATCAR,D;RAPCODCAR,A,2",
         "IKANA,FINOAL"}}},
      {"3.0", "3.1",
       {{'c', "ANAIDE",
         "IKANA,A,6;MODALITA,%;CODPROF,A,6;DATAIDE,D;ATTIDE,A,80;IDEPOTERI,A,80;TIPODOC,%;"
         "IDETERZO,A,6;IDEPRESTAZIONE,#;DOCDES,A,60;DOCNUM,A,16;DOCDATA,D;DOCDATASCAD,D;"
         "DOCAUTORITA,A,60", "IKANA"}}},
      {"3.1", "3.2",
       {{'a', "ANADITTE", "OKCLIENTE,A,1;OKIMPSTUDIO,A,1;OKIMPFISC,A,1;OKIMPTEL,A,1;OKIMPEXT,A,1",
         nullptr}}},
      {"3.2", "3.3",
       {{'a', "ANADITTE", "OKAZIENDA,A,1;OKPROF,A,1", nullptr},
        {'a', "ANARED", "TIPOCONTAZIENDA,A,2;SCADCONTAZIENDA,D;TIPOCONTPROF,A,2;SCADCONTPROF,D",
         nullptr}}},
      {"3.3", "3.4",
       {{'a', "ANARED", "ANNODIV,A,1;OKTERZI,A,1;TIPOLIQ,%;OKMENS,A,1;OKTRIM,A,1;OKMENSPRE,A,1;OKTRIMPRE,A,1",
         nullptr}}},
      {"3.4", "3.5",
       {{'a', "ANAISCR",
         "SEDETIPO,%;SEDECOD,A,4;SEDECAP,A,5;SEDECITTA,A,37;SEDEPR,A,2;SEDETIPOLOGIA,A,10;"
         "SEDEVIA,A,31;SEDENUMCIV,A,8;SEDEFRAZIONE,A,13;SEDEDATVAR,D", nullptr}}},
      {"3.5", "3.6", {{'a', "ANARED", "IRAPESC,A,1;IRAPS2,A,1;IRAPS2SCAD,A,4", nullptr}}},
      {"3.6", "3.7", {{'a', "ANASOCI", "INPSCODSOG,A,2", nullptr}}},
      {"3.7", "3.8", {{'a', "ANARED", "OKINTRA,A,1;DATAINTRA,D", nullptr}}},
      {"3.8", "3.9",
       {{'t', "ANARED", "IRAPCODAGE,IRAPCODAGE,A,6", nullptr},
        {'a', "ANASOC", "SOCUNICO,A,1;ALTRUIDIROK,A,1;ALTRUIDIRDES,A,60", nullptr}}},
  };
  return steps;
}

}  // namespace

// Only a reference to the session is kept, while the environment is taken over by value.
TDataUpdateAnagra::TDataUpdateAnagra(SchemaSession& session, UpdateEnvironment environment)
    : session_(session), env_(std::move(environment)) {}

// Builds a new list at each call and touches no database; the changes happen when the runner
// invokes an action.
std::vector<SchemaStep> TDataUpdateAnagra::Steps() {
  std::vector<SchemaStep> steps;
  // Lets the action capture the session itself and not this object, so the steps remain usable
  // after the updater is gone.
  SchemaSession& s = session_;
  for (const RegistryStep& rs : RegistrySteps()) {
    const QString title = QString("Aggiornamento Anagrafica comune versione ") + rs.to + " ... ";
    steps.push_back({rs.from, rs.to, title, 1, [&s, &rs] {
                       // Stops at the first operation that fails and reports the step as failed,
                       // leaving the remaining operations unrun.
                       for (const Op& op : rs.ops) {
                         // The prefix selects the registry among the session's connections; the
                         // table names in the entries carry none.
                         const QString target = QString("DATI_PENNARK:") + op.table;
                         // Starts as false so that a kind without a case fails the step and does
                         // not pass as done.
                         bool ok = false;
                         switch (op.kind) {
                           case 'c': ok = s.CreateTableFromFieldList(target, op.list, op.key); break;
                           case 'a': ok = s.AddFieldsFromFieldList(target, op.list); break;
                           case 't': ok = s.ChangeFieldTypes(target, op.list); break;
                         }
                         if (!ok) return false;
                       }
                       return true;
                     }});
  }
  return steps;
}

// When the registry is not open this returns quietly, with changed false and version as the caller
// passed it. Otherwise both are handed to the chain runner by reference.
void TDataUpdateAnagra::UpdateDatabase(bool& changed, QString& version) {
  changed = false;
  TMAdoConnection* registry = session_.ConnectionFor(kAliasRegistry);
  if (!registry || !registry->Connected()) return;
  // Holds addresses of the session and of this object's environment, so it is meant to live no
  // longer than this call.
  ChainRun run;
  run.lockName = "UPDATEPENNARK";
  run.advanceProgress = false;
  run.database = registry;
  run.session = &session_;
  run.environment = &env_;
  RunSchemaChain(run, Steps(), changed, version);
}

}  // namespace crv
