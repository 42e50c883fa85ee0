#include "data/schema/base_schemas.h"

namespace crv {

// Common registry at version "1.0": the update steps create every other
// table.
const SchemaDef& RegistryBaseSchema() {
  static const SchemaDef tables = {
      // REL is compared as text.
      {"VERSIONE",
       "COD,A,2;REL,A,10;OKAUX1,%;OKAUX2,%;OKAUX3,%;OKAUX4,%;OKAUX5,%;OKAUX6,%;OKAUX7,%;"
       "OKAUX8,%;OKAUX9,%",
       "COD",
       {}},
  };
  return tables;
}

}  // namespace crv
