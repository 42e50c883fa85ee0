/*
 * Holds the version chain of the global database, from "1.0" to "1.6", and the upkeep that goes
 * with it. UpdateDatabase packs the lock name, connection, session, environment and two upkeep
 * callbacks into a ChainRun and gives it to RunSchemaChain with the steps and the caller's changed
 * and version. Each step names the version it starts from and the one it reaches, so the pairs
 * must join without a gap, and its action reports success as a bool.
 */
#include "data/ado_connection.h"
#include "data/schema/id_columns.h"
#include "data/schema/registry_import.h"
#include "data/schema/schema_updaters.h"
#include "data/schema/structure_routines.h"
#include "data/schema/upkeep_indexes.h"

namespace crv {

TDataUpdateGlobal::TDataUpdateGlobal(SchemaSession& session, UpdateEnvironment environment)
    : session_(session), env_(std::move(environment)) {}

// The actions hold the session by reference and one also holds this, so the list must not outlive
// the updater or its session. UpdateInstallationDatabases compares the version reached with
// GlobalSchemaVersion, so a step added at the end means moving that constant too.
std::vector<SchemaStep> TDataUpdateGlobal::Steps() {
  SchemaSession& s = session_;
  std::vector<SchemaStep> steps;
  // Adds the column only when missing: a plain ALTER would fail for ever on
  // a database that already has it.
  steps.push_back({"1.0", "1.1", "Aggiornamento global versione 1.1 ... ", 1, [&s] {
                     return s.AddFieldsFromFieldList("DATI_GLOBAL:[USER]", "NOMENUFISC,CHAR,1");
                   }});
  // Fills the common registry from the company databases; without a
  // registry there is nothing to fill and the chain goes on.
  steps.push_back({"1.1", "1.2", QString(), 0, [this, &s] {
                     if (env_.progressIsOpen && env_.progressIsOpen() && env_.progressClose)
                       env_.progressClose();
                     TMAdoConnection* registry = s.ConnectionFor(kAliasRegistry);
                     if (!registry || !registry->Connected()) return true;
                     TWinConvAnaCorvela conversion(s);
                     conversion.ImportCompanyRegistries();
                     return true;
                   }});
  // The column must exist before the UPDATE names it, and && keeps that order: a failed add or a
  // null connection ends the step as false. The UPDATE has no WHERE, so every user gets NOOPENIVA
  // equal to NOCLOSEIVA.
  steps.push_back({"1.2", "1.3", "Aggiornamento global versione 1.3 ... ", 1, [&s] {
                     TMAdoConnection* db = s.ConnectionFor(kAliasGlobal);
                     return s.AddFieldsFromFieldList("DATI_GLOBAL:[USER]",
                                                "AUXAGE01,A,3;AUXAGE02,A,3;AUXAGE03,A,3;NOOPENIVA,A,1") &&
                            db && db->Execute("UPDATE \"USER\" SET NOOPENIVA = NOCLOSEIVA");
                   }});
  steps.push_back({"1.3", "1.4", "Aggiornamento alla versione 1.4 ... ", 20, [&s] {
                     return s.CreateTableFromFieldList("DATI_GLOBAL:LASDITTE", "CODOP,A,3;CODDITTA,A,4;DATACC,D",
                                                  "CODOP,CODDITTA") &&
                            s.CreateTableFromFieldList("DATI_GLOBAL:IDRIF", "ID,@", "ID") &&
                            // IDRIF takes its value from the IDRIF generator: 32-bit.
                            s.CreateTableFromFieldList(
                                "DATI_GLOBAL:NOTIFICHE",
                                "IDRIF,!;OKAUTO,A,1;TIPO,%;STATUS,%;DES,A,30;DATGEN,D;CODOP,A,3;"
                                "CODDITTA,A,4;VISDAL,D;VISAL,D;CLASSE,A,4;APPUNTI,M;CODF24,A,12",
                                "IDRIF");
                   }});
  steps.push_back({"1.4", "1.5", "Aggiornamento alla versione 1.5 ... ", 1, [&s] {
                     return s.AddFieldsFromFieldList("DATI_GLOBAL:DITTE",
                                                "LASTBACKUP,D;LASTRESTORE,D;OKREADONLY,A,1");
                   }});
  steps.push_back({"1.5", "1.6", "Aggiornamento alla versione 1.6 ... ", 1, [&s] {
                     return s.CreateTableFromFieldList(
                         "DATI_GLOBAL:ARCINFO",
                         "ANNO,A,4;CODDITTA,A,4;PERIODO,A,30;CALCDATA,D;CALCOP,A,3;IVA_OKTRIM,%;"
                         "IVA_CREDITO,#;IVA_DEBITO,#;IVA_OKDEF,%;IVA_OKSAVEFISC,%;RED_IMPCIVILE,#;"
                         "RED_VARAUM,#;RED_VARDIM,#;RED_IMPFISC,#;RED_IMPIRA1,#;RED_IMPIRA2,#;"
                         "RED_OKSAVEFISC,%;APPUNTI,A,50",
                         "ANNO, CODDITTA, PERIODO");
                   }});
  return steps;
}

void TDataUpdateGlobal::UpdateDatabase(bool& changed, QString& version) {
  ChainRun run;
  run.lockName = "UPDATEGLOBAL";
  run.database = session_.ConnectionFor(kAliasGlobal);
  run.session = &session_;
  run.environment = &env_;
  // One narrow column or one missing index is enough to make upkeep pending. The upkeep itself
  // must succeed at both, and it widens first because widening rebuilds tables, so the indexes are
  // then checked on their final form.
  run.upkeepPending = [this] {
    return HasNarrowIdColumns(session_, GlobalIdColumns()) || HasMissingIndexes(session_, GlobalUpkeepIndexes());
  };
  run.upkeep = [this] {
    return WidenIdColumns(session_, GlobalIdColumns()) && CreateMissingIndexes(session_, GlobalUpkeepIndexes());
  };
  RunSchemaChain(run, Steps(), changed, version);
}

}  // namespace crv
