#include "data/schema/base_schemas.h"

namespace crv {

// Global office database at version "1.0".
const SchemaDef& GlobalBaseSchema() {
  static const SchemaDef tables = {
      // Common customer/supplier register; widths as CLIENTI/FORNITO.
      {"ANACOM",
       "HEADER;ID,@;DES,A,30;RAGAUX,A,30;INDANA,A,30;CAP,A,5;CITTA,A,21;PR,A,2;STATO,A,2;"
       "PIVA,A,12;CODFISC,A,16;PFISICA,%;COGNOME,A,30;NOME,A,20;SESSO,%;DATNASC,D;"
       "COMNASC,A,30;PRNASC,A,2;PERCCPA,#;TIPOPREV,%",
       "ID",
       {{"DES", "DES"}}},
      // COD text 4, as the log-in and every CODDITTA. GRUPPO text 4.
      {"DITTE",
       "HEADER;COD,A,4;DES,A,50;GRUPPO,A,4;TIPOCONT,%;OKARCSTD,%;CODFISC,A,16;PIVA,A,12;"
       "DISABLE,A,1;AUTOFLAG10,A,1;TELEFONO,A,20;FAX,A,20;MODIVP,A,1;MODIVA,A,1;MODBIL,A,1;"
       "MOD740,A,1;MOD750,A,1;MOD760,A,1;MOD770,A,1;MODSET,A,1;MODICI,A,1;MOD730,A,1;"
       "MODAGR,A,1;FLAG01,A,1;FLAG02,A,1;FLAG03,A,1;FLAG04,A,1;FLAG05,A,1;FISCEURO,A,1",
       "COD",
       {{"DES", "DES"}}},
      // Only opened around the global update: one key column so it opens.
      {"FLAG",
       "COD,A,10",
       "COD",
       {}},
      {"GRUPPI",
       "HEADER;COD,A,3;DES,A,30",
       "COD",
       {}},
      // Movements of the multi-company books; key (COD, IDRIG).
      {"MOVMULTIAZ",
       "HEADER;COD,A,4;IDRIG,!;CODDITTA,A,4;TIPOREG,A,1;UTIPAG1,!;UTIPAG2,!;STPPAG1,!;"
       "STPPAG2,!;NOTE,A,50;OKBOLL,%",
       "COD,IDRIG",
       {}},
      {"MULTIAZ",
       "HEADER;COD,A,4;DES,A,30;DATVID,D;PRESSO,A,50;TOTPAG,!;TOTUTI,!",
       "COD",
       {}},
      // Written [USER] in statements. DES kept and written equal to USERNAME.
      // NOCLOSEIVA is in the template: the update to 1.3 copies it to NOOPENIVA;
      // NOMENUFISC is not (the update to 1.1 adds it).
      {"USER",
       "HEADER;COD,A,3;USERNAME,A,30;DES,A,30;PASSWORD,A,10;CONFPASS,A,10;GRUPPO,A,4;"
       "CODAZ,A,4;ULTDATCON,D;NOAUTOSTP,A,1;NOCAUCON,A,1;NOCAUIVA,A,1;NOCLOSEIVA,A,1;"
       "NOCORDEF,A,1;NODITTEDEL,A,1;NODITTENEW,A,1;NODITTEVAR,A,1;NOFATTDES,A,1;"
       "NOGENSTO,A,1;NOMULTIDITTA,A,1;NONEWANNO,A,1;NOOPENCLOSE,A,1;NOPARACON,A,1;"
       "NOPROSPAMM,A,1;NOSAVEFISC,A,1;NOTRASFCONT,A,1;NOUTICONT,A,1;NOWIZPAGCF,A,1",
       "COD",
       {}},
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
