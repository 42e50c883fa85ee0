#include "data/schema/base_schemas.h"

namespace crv {

// Appointments and deadlines share the one AGENDA table; no version row.
const SchemaDef& AgendaSchema() {
  static const SchemaDef tables = {
      // KEYFIELD numbered by the database; AGENDA is the operator code, "0000"
      // (shared) or "SCAD" (deadlines).
      {"AGENDA",
       "KEYFIELD,@;AGENDA,A,4;STARTTIME,D;ENDTIME,D;SUBJECT,A,255;NOTES,M;RESOURCE,%;"
       "COLOR,!;IMAGE,%;SHAPE,%",
       "KEYFIELD",
       {}},
  };
  return tables;
}

}  // namespace crv
