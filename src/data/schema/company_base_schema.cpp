#include "data/schema/base_schemas.h"

namespace crv {

// Empty company database at version "1.0". Text flags hold "X" or empty,
// yes/no columns -1/0; ids and protocol numbers are integers, a supplier's
// document number (NRDOC) is text 8. Every table that the transfer copies
// carries HEADER (its FLAGTRASF selects the rows); the technical tables
// (generators, number pool, versions, import maps) do not.
const SchemaDef& CompanyBaseSchema() {
  static const SchemaDef tables = {
      // Agents of the invoicing module; kept in the company next to NEWPART.CODAG.
      {"AGENTI",
       "HEADER;COD,A,6;AGENT,A,30",
       "COD",
       {}},
      // PIVA 12 wide as in the registers. PF is yes/no: -1 natural person, 0 not
      // (the registry import reads any non-zero value as a person).
      {"ANADITTA",
       "HEADER;COD,A,2;RAGSOC,A,61;INDANA,A,30;CAP,A,5;CITTA,A,21;PR,A,2;STATO,A,2;"
       "PIVA,A,12;CODFISC,A,16;PF,%;NATGIU,A,2;COGNOME,A,35;NOME,A,30;SESSO,%;DATNASC,D;"
       "COMNASC,A,40;PRNASC,A,2;CAPNASC,A,5;PREFTEL,A,4;NUMTEL,A,10",
       "COD",
       {}},
      // Goods-movement and sales causals of the invoicing module: only the columns
      // the document prints join on are known; the rest of the layout is not needed yet.
      {"AUTOMAG",
       "HEADER;COD,A,6;DES,A,30",
       "COD",
       {}},
      {"AUTONUM",
       "IDGROUP,A,20;ID,!;USATO,A,1",
       "IDGROUP,ID",
       {{"IDGROUP", "IDGROUP"}}},
      {"AUTOVEN",
       "HEADER;COD,A,6;DES,A,30;CAUMAG,A,6",
       "COD",
       {}},
      {"CATMAG",
       "HEADER;COD,A,4;DES,A,30;CODSETT,A,8",
       "COD",
       {}},
      {"CAUCON",
       "HEADER;COD,A,4;DES,A,50",
       "COD",
       {}},
      {"CAUCONRIG",
       "HEADER;CODCAU,A,4;NRIG,%;KEYCONTO,A,8;SEGNO,A,1;NOTE,A,30;ANNOTAZIONI,A,20",
       "CODCAU,NRIG",
       {}},
      // TIPOREG is the digit as text ("1", "2", "3"), compared quoted everywhere.
      // IVASOSP holds 1-3 and OKCESP -1..3: integers, not yes/no.
      {"CAUIVA",
       "HEADER;COD,A,4;DES,A,30;DESIVA,A,16;TIPOREG,A,1;SEGNO,%;TIPODOC,%;TIPOOPE,%;"
       "MESEINC,%;DETCOSTI,#;DETIVA,#;IVASOSP,%;OKRIT,%;OKCESP,%;OKBENI,%;OKMERCE,%;"
       "MODAGGPART,%;NOVOLAFF,%;OKAUTOFT,%;TIPOAUTOFT,%;AUTOFTCOD,A,6;AUTOFTSEZ,A,1;"
       "ULTANA,A,6;KEYCONTO1,A,8;KEYCONTO2,A,8;KEYCONTO3,A,8",
       "COD",
       {}},
      {"CENTRI",
       "HEADER;COD,A,4;DES,A,30",
       "COD",
       {}},
      // Increments of an asset bought with a document; only opened by the transfer.
      // Layout from the increment record; key (IDDOC, COD).
      {"CESPITIINC",
       "HEADER;IDDOC,!;COD,A,4;DATACQ,D;DES,A,30;INC,#",
       "IDDOC,COD",
       {}},
      // NRPROT is a protocol number (integer); NRDOC the supplier's text number.
      {"CESPITILEASING",
       "HEADER;IDDOC,!;COD,A,4;DATREG,D;NRPROT,!;DATDOC,D;NRDOC,A,8;SERIE,A,1;TOTIMP,#;"
       "TOTIVADET,#;TOTIVAIND,#;OKMAXCANONE,%",
       "IDDOC",
       {{"COD", "COD"}}},
      // NRDOC, NRDOCVEN text 8 so a supplier's number copied from MOVIVA fits;
      // NRPROT integer.
      {"CESPITINEW",
       "HEADER;COD,A,4;DES,A,30;NOTE,A,48;CODGRP,A,2;CODSET,A,2;CODCAT,A,2;CODCENTRO,A,4;"
       "UNIPRO,A,2;UBICAZ,A,20;NRPROT,!;DATREG,D;NRDOC,A,8;SERIE,A,1;DATACQ,D;CODFOR,A,6;"
       "IDDOC,!;DATINI,D;TOTACQ,#;PNOR,#;PANT,#;PRID,#;AMMANNO,%;TIPODED,A,2;PERCDED,#;"
       "NOAMM,#;TETTOMAX,#;TITUTI,%;ESCREG,%;OKCOM,%;OKPARA,%;OKUSATO,%;L388,%;PERCSPESE,%;"
       "CONTOPATR,A,8;AMMNOR,A,8;AMMFDONOR,A,8;RISCLEASING,A,8;QUOTALEASING,A,8;AMMANT,A,8;"
       "AMMFDOANT,A,8;RIPTOTINC,#;RIPQUOTEAMM,#;RIPQUOTENOAMM,#;TOTINC,#;VALBENE,#;"
       "QUOTEAMM,#;QUOTENOAMM,#;RESIDUO,#;LCODIVA,A,2;LPERCIND,#;LVALACQ,#;LVALACQIVAIND,#;"
       "LDATINI,D;LDATEND,D;LTOTGG,%;LMAXCANONE,#;LMAXCANONEIVAIND,#;LRATE,%;LIMPRATA,#;"
       "LIMPRATAIVAIND,#;LRISCATTO,#;LRISCATTOIVAIND,#;LCOSTOCIVILE,#;LRAPPIND,#;DATVEN,D;"
       "NRDOCVEN,A,8;SERIEVEN,A,1;TOTVEN,#;CODCLI,A,6;MINUS,#;PLUS,#;DATEND,D",
       "COD",
       {}},
      // PIVA 12 and CITTA 21 as the register window binds them; RAGSOC is the name
      // of the index on DES, not a column.
      {"CLIENTI",
       "HEADER;COD,A,6;DES,A,30;RAGAUX,A,30;INDANA,A,30;CAP,A,5;CITTA,A,21;PR,A,2;STATO,A,2;"
       "PIVA,A,12;CODFISC,A,16;PFISICA,%;KEYCONTO,A,8;CONTORIEP,A,8;ANTICIPI,#;DISABLE,%;"
       "CODIVA,A,4;CODPAG,A,4;CONTROPARTITA,A,8;NOINTRA,A,1;CONDOMINIO,%",
       "COD",
       {{"RAGSOC", "DES"}, {"PIVA", "PIVA"}}},
      {"CODATT",
       "HEADER;COD,A,5;DES,A,50;TVENT,%;TIPOLIQIVA,%;TIPOATT,%;CODGRP,A,2;CODSET,A,2;"
       "PROFISC,#;PROSUCC,#;CODISTAT,A,6;ATECOFIN,A,6",
       "COD",
       {}},
      {"CODIVA",
       "HEADER;COD,A,2;DES,A,30;DESIVA,A,10;TIVA,%;PERCIVA,#;VENTIVA,#;OKAGR,%;PERCCOMP,#;"
       "ART,A,4;COMMA,A,4;LETTERA,A,4",
       "COD",
       {}},
      {"CODRIT",
       "HEADER;COD,A,6;DES,A,30;PERCRIT,#;PERCIMP,#;RITVERS,A,8;RITSUB,A,8",
       "COD",
       {}},
      // NRDOC text (supplier's number), NRPROT integer.
      {"COMPTER",
       "HEADER;IDDOC,!;OKMOVIVA,%;OKGIOCON,%;TIPOMOV,A,1;CODANA,A,8;DATREG,D;DES,A,30;"
       "DATDOC,D;NRDOC,A,8;SERIE,A,1;NRPROT,!;ONORARI,#;IVA,#;RIMBORSI,#;TOTFATT,#;NETTO,#;"
       "IMPIRPEF,#;IMPENASARCO,#;CPA,#;IMPCPA,#;INPS1,#;INPS2,#;INPSAZ,#;TOTRIT,#;"
       "ENASARCO,#;ENPALS,#;ENPALSDITTA,#;IMPENPALS,#;TOTPAG,#;TOTTRATT,#;DATPAG,D;"
       "CODRIT,A,6;PERCIMP,#;PERCRIT,#;PERCCPA,#;PERCENASARCO,#;PERCINPS,#;PERCENPALS,#;"
       "MESEENASARCO,A,3;ANNOENASARCO,A,4;TIPOPREV,%;CONTOECO,A,8;DATVERS,D;TOTRITVER,#",
       "IDDOC",
       {}},
      // Key COD "MM-CC"; FindKey serves seeks by (MASTRO, CONTO).
      {"CONTI",
       "HEADER;COD,A,5;MASTRO,A,2;CONTO,A,2;DES,A,30",
       "COD",
       {{"FindKey", "MASTRO,CONTO"}}},
      {"CORDEF",
       "HEADER;COD,A,2;CODIVA1,A,2;CODIVA2,A,2;CODIVA3,A,2;CODIVA4,A,2;CODIVA5,A,2;"
       "CODCAU1,A,4;CODCAU2,A,4;CODCAU3,A,4;CODCAU4,A,4;CODCAU5,A,4;CONTO1,A,8;CONTO2,A,8;"
       "CONTO3,A,8;CONTO4,A,8;CONTO5,A,8",
       "COD",
       {}},
      // No COD column: the bank test reads the key KEYCONTO.
      {"DESCONTI",
       "HEADER;KEYCONTO,A,8;DES,A,30;TIPOCONTO,%;CONTORIEP,A,8",
       "KEYCONTO",
       {}},
      // Invoicing documents: only the columns the prints and payments name; print
      // models may add their own reads, which fail cleanly on a missing column.
      {"DOCFATT",
       "HEADER;IDDOC,!;TIPODOC,%;CODOP,A,6;TPTRASP,%;PORTO,%;TCODPAG,A,4",
       "IDDOC",
       {}},
      {"EFFDIST",
       "HEADER;COD,A,6;DES,A,30;OKCONT,%;DATCONT,D;STATDIST,%;TIPOEFF,%;TIPOPRES,%",
       "COD",
       {}},
      // Key ID proposed (bills are read ORDER BY DATSCAD, ID).
      {"EFFETTI",
       "HEADER;ID,!;CODDIST,A,6;IDDOC,!;NRRATA,%;DATSCAD,D;MASTER,A,1",
       "ID",
       {{"KeyScad", "IDDOC,NRRATA"}}},
      // DATNASC a real date (the loader converts the text of the record).
      {"FORNITO",
       "HEADER;COD,A,6;DES,A,30;RAGAUX,A,30;INDANA,A,30;CAP,A,5;CITTA,A,21;PR,A,2;STATO,A,2;"
       "PIVA,A,12;CODFISC,A,16;PFISICA,%;KEYCONTO,A,8;CONTORIEP,A,8;ANTICIPI,#;DISABLE,%;"
       "CODIVA,A,4;CODPAG,A,4;CONTROPARTITA,A,8;NOINTRA,A,1;NOAUTOFT,A,1;COGNOME,A,30;"
       "NOME,A,20;SESSO,%;DATNASC,D;COMNASC,A,30;PRNASC,A,2;CODRIT,A,6;PERCCPA,#;TIPOPREV,%",
       "COD",
       {{"RAGSOC", "DES"}, {"PIVA", "PIVA"}}},
      // CODWIZAR integer; DESMOV 75 as the entry window binds it.
      {"GIOCON",
       "HEADER;IDDOC,!;DATREG,D;ANNO,A,4;MESE,A,2;DESMOV,A,75;CODCAU,A,4;TIPOOPE,A,2;"
       "CODCENTRO,A,4;UNIPRO,A,2;OKFISC,%;OKINI,%;OKPROVV,%;OKBOLL,%;OKIVA,%;OKWIZAR,%;"
       "IDWIZAR,!;CODWIZAR,%;OKRATEI,%;OKCOMPTER,%;OKPAGAME,%;OKPAGF24,%;OKRATE,%;"
       "RATRISC,A,1;OKIMPORT,A,1",
       "IDDOC",
       {{"DATREG", "DATREG"}, {"IDWIZAR", "IDWIZAR"}}},
      {"IDAUTO",
       "HEADER;ANNO,A,4;IDOPENRISCATT,!;IDOPENRISCPAS,!;IDOPENCLI,!;IDOPENFOR,!;IDOPENATT,!;"
       "IDOPENPAS,!;IDCLOSERISCATT,!;IDCLOSERISCPAS,!;IDCLOSERATEIATT,!;IDCLOSERATEIPAS,!;"
       "IDCLOSECLI,!;IDCLOSEFOR,!;IDCLOSEATT,!;IDCLOSEPAS,!;IDCLOSECOS,!;IDCLOSERIC,!;"
       "IDCLOSEUTI,!;IDCLOSEAMM,!;IDCLOSERIM,!",
       "ANNO",
       {}},
      // Generator: a row is appended and its autonumber read.
      {"IDDOC",
       "ID,@",
       "ID",
       {}},
      {"IDWIZ",
       "ID,@",
       "ID",
       {}},
      // Code map of imported transfers; in the template so every company has it.
      // NRTRASF of IMP_CODICI and IMP_IDDOC and DATAORA of IMP_DISCH are the
      // program's own (upkeep_columns.h).
      {"IMP_CODICI",
       "FILIALE,A,2;TABNAME,A,10;ORIGCOD,A,16;DESTCOD,A,16;VARDAT,D;NOTIMPORT,%;NRTRASF,!",
       "FILIALE,TABNAME,ORIGCOD",
       {{"DESTCOD", "DESTCOD"}}},
      {"IMP_DISCH",
       "DISCNAME,A,60;VARDAT,D;DATAORA,D",
       "DISCNAME",
       {}},
      {"IMP_IDDOC",
       "FILIALE,A,2;TABNAME,A,5;ORIGID,!;DESTID,!;VARDAT,D;NOTIMPORT,%;NRTRASF,!",
       "FILIALE,TABNAME,ORIGID",
       {{"DESTID", "DESTID"}}},
      // ME, MI text 2 as the step adds them, holding one letter.
      {"INTRAACQ",
       "HEADER;IDDOC,!;IDRIG,%;CODFOR,A,6;DATREG,D;ANNO,A,4;MESE,A,2;TOT,#;TOTVAL,#;"
       "NOMENC,A,8;MASSA,#;UNIT,#;VALSTAT,#;NAT,A,2;COD,A,2;TRASP,A,1;PROV,A,2;ORIG,A,2;"
       "DEST,A,2",
       "IDDOC,IDRIG",
       {}},
      {"INTRAVEN",
       "HEADER;IDDOC,!;IDRIG,%;CODCLI,A,6;DATREG,D;ANNO,A,4;MESE,A,2;TOT,#;TOTVAL,#;"
       "NOMENC,A,8;MASSA,#;UNIT,#;VALSTAT,#;NAT,A,2;COD,A,2;TRASP,A,1;PROV,A,2;ORIG,A,2;"
       "DEST,A,2",
       "IDDOC,IDRIG",
       {}},
      {"IVA_CONSOLIDATA",
       "HEADER;ANNO,A,4;DEF01,%;DEF02,%;DEF03,%;DEF04,%;DEF05,%;DEF06,%;DEF07,%;DEF08,%;"
       "DEF09,%;DEF10,%;DEF11,%;DEF12,%",
       "ANNO",
       {}},
      // No layout is given anywhere: widths from the settlement's own values
      // (activity 5, period names 11, one-letter marks, 4-digit payment codes).
      {"IVA_LIQUIDAZIONE",
       "HEADER;ANNO,A,4;CODATT,A,5;PERIODO,%;DESPER,A,11;OKPER,A,1;OKANN,A,1;OKTRIM,A,1;"
       "OKDEF,A,1;CODVERS,A,4;P1_CRE,#;P1_CREPREC,#;P2_CRE,#;P2_CREPREC,#;ATT_IVACRE,#;"
       "ATT_IVADEB,#;ANN_CRERIMB,#;ANN_CREDIMP,#;ANN_INTTRIM,#;ANN_TOTVERS,#;LIQ_COMPF24,#;"
       "LIQ_COMPTRIMF24,#;LIQ_DEBPREC,#;LIQ_TOTDEB,#;LIQ_TPDEB,#;LIQ_CREPREC,#;"
       "LIQ_REVRIMB,#;LIQ_TOTCRE,#;LIQ_TPCRE,#;LIQ_CREDITO,#;LIQ_CRERIMB,#;LIQ_CRESUCC,#;"
       "LIQ_DEBITO,#;LIQ_CREDIMP,#;LIQ_UTICRED,#;LIQ_DEBSUCC,#;LIQ_DEBPER,#;LIQ_INTTRIM,#;"
       "LIQ_DAVERS,#;LIQ_UTIF24,#",
       "ANNO,CODATT,PERIODO",
       {}},
      {"IVA_PARAMETRI",
       "HEADER;ANNO,A,4;CREDIVA,#;PLAINI,#;PLA01,#;PLA02,#;PLA03,#;PLA04,#;PLA05,#;PLA06,#;"
       "PLA07,#;PLA08,#;PLA09,#;PLA10,#;PLA11,#;PLA12,#;PLATOT,#;UTI01,#;UTI02,#;UTI03,#;"
       "UTI04,#;UTI05,#;UTI06,#;UTI07,#;UTI08,#;UTI09,#;UTI10,#;UTI11,#;UTI12,#;UTI01_IMP,#;"
       "UTI02_IMP,#;UTI03_IMP,#;UTI04_IMP,#;UTI05_IMP,#;UTI06_IMP,#;UTI07_IMP,#;UTI08_IMP,#;"
       "UTI09_IMP,#;UTI10_IMP,#;UTI11_IMP,#;UTI12_IMP,#;PLAUTI,#;PLARES,#;OKDEF,A,1",
       "ANNO",
       {}},
      {"MASTRI",
       "HEADER;COD,A,2;DES,A,30;TIPO,%",
       "COD",
       {}},
      // TIPO is the kind as text "1".."7"; writers store the digit as text.
      {"MOVCESPNEW",
       "HEADER;COD,A,4;ANNO,A,4;NRIG,%;TIPO,A,1;DES,A,30;PERC,#;INC,#;AMM,#;NOAMM,#;OKSTP,%;"
       "OKAUTOCREATE,%",
       "COD,ANNO,NRIG",
       {}},
      // IDDOCRIF is the program's own (upkeep_columns.h): no package carries it.
      {"MOVCON",
       "HEADER;IDDOC,!;IDRIG,%;DATREG,D;ANNO,A,4;MESE,A,2;KEYCONTO,A,8;DESCONTO,A,30;DARE,#;"
       "AVERE,#;CODCENTRO,A,4;UNIPRO,A,2;NOTE,A,20;OKFISC,%;OKINI,%;OKPROVV,%;OKSPUNTA,A,1;IDDOCRIF,!",
       "IDDOC,IDRIG",
       {}},
      // NRDOC is the supplier's document number: text 8 (letters allowed); numeric
      // ordering and the duplicate check CAST it. NRPROT integer. CR holds "C"/"P" on
      // purchases and "R"/"I" on sales in the same column. CODCAU 5 and CODCENTRO 6
      // as the windows bind them. CODVAL holds an ISO currency code (text 3).
      {"MOVIVA",
       "HEADER;IDDOC,!;TIPOREG,A,1;CODATT,A,5;NRSEZ,A,1;ANNO,A,4;MESE,A,2;DATREG,D;NRPROT,!;"
       "CODCAU,A,5;DESIVA,A,16;TIPOOPE,%;SEGNOOPE,#;DATDOC,D;NRDOC,A,8;SERIE,A,1;CODANA,A,8;"
       "CODCLI,A,6;CODFOR,A,6;TOTFATT,#;TOTVAL,#;CODVAL,A,3;NOTE,A,30;CODCENTRO,A,6;"
       "UNIPRO,A,2;NRPART,A,12;IVASOSP,%;REGIMEBENIUSATI,%;MODAGGPART,%;DETIVA,#;DETCOSTI,#;"
       "CR,A,1;CODRIT,A,6;IMPIRPEF,#;TOTRIT,#;PAGONLINE,%;PAGATA,%;CONTOPAG,A,8;NRRATE,%;"
       "NRGG,%;RIFPAG,A,30;IDTABPAG,!;IDDOCAUTOFT,!;OKAUTOFT,%;TIPOAUTOFT,%;OKLINKAUTOFT,%;"
       "OKIVA,%;OKGIOCON,%;OKCESP,%;OKINTRA,%;OKCOMPTER,%;OKRATEI,%;OKRATE,%;OKSTORNI,%;"
       "OKTABPAG,%;OKMAXCAN,%;OKRATALEASING,%;OKPAGAME,%;OKBENIUSATI,%;OKBOLL,%;NRPAGUNI,!;"
       "NRRIGUNI,%;RATRISC,A,1;OKIMPORT,A,1",
       "IDDOC",
       {{"DATREG", "DATREG"}}},
      {"MOVIVAMARG",
       "HEADER;IDDOC,!;TIPOREG,A,1;CODATT,A,5;NRSEZ,A,1;NRPROT,!;DATREG,D;ANNOIVA,A,4;"
       "MESEIVA,A,2;SEGNOOPE,#;NRDOC,A,8;SERIE,A,1;DATDOC,D;TOTFATT,#;ANATOT,#;ANA4,#;"
       "ANA10,#;ANA20,#;ANANOIMP,#;GLOBACQ,#;GLOB4,#;GLOB10,#;GLOB20,#;GLOBNOIMP,#;"
       "GLOBMARGNOIMP,#;FORF25NOIMP,#;FORF50NOIMP,#;FORF60NOIMP,#;FORF25ALIQ4,#;"
       "FORF50ALIQ4,#;FORF60ALIQ4,#;FORF25ALIQ10,#;FORF50ALIQ10,#;FORF60ALIQ10,#;"
       "FORF25ALIQ20,#;FORF50ALIQ20,#;FORF60ALIQ20,#;FORFNOIMP,#;FORFTOTNOIMP,#;TOTALE,#",
       "IDDOC",
       {}},
      // CHECKRIF holds the state 1 "Versato", 2 "Girato", 3 "Insoluto" (0 none).
      // OKINSOLUTO is an "X" flag here, yes/no in NEWPART.
      {"NEWPAG",
       "HEADER;IDDOC,!;OKMOVIVA,%;OKGIOCON,%;DATPAG,D;TIPOOPE,%;CODCENTRO,A,4;CONTOPAG,A,8;"
       "KEYCONTO,A,8;TOTINC,#;TOTPAG,#;TOTINSOLUTO,#;ANTICIPO,#;TOTSTORNI,#;CODRIF,A,4;"
       "DATVERS,D;NOTERIF,A,30;CHECKRIF,%;CONTOVERS,A,8;CODATT,A,5;NRSEZ,A,1;DATDOC,D;"
       "NRDOC,A,8;SERIE,A,1;NRPROT,!;TOTDOC,#;OKINSOLUTO,A,1",
       "IDDOC",
       {}},
      {"NEWPAGRIG",
       "HEADER;IDDOC,!;NRRIG,%;IDDOCPART,!;NRRATA,%;KEYCONTO,A,8;DATPAG,D;NOTE,A,30;"
       "PAGAMENTI,#;STORNI,#;ABBUONI,#;INSOLUTI,#",
       "IDDOC,NRRIG",
       {}},
      // OKINSOLUTO yes/no (-1/0) here, "X" in NEWPAG, as their writers do.
      {"NEWPART",
       "HEADER;IDDOC,!;OKMOVIVA,%;OKGIOCON,%;TIPOPART,A,1;KEYCONTO,A,8;CODAG,A,6;"
       "NRPART,A,12;DATDOC,D;NRDOC,A,8;SERIE,A,1;NRPROT,!;CODATT,A,5;NRSEZ,A,1;"
       "CODCENTRO,A,4;TOTFATT,#;TOTIMP,#;TOTIVA,#;TOTRIT,#;TRATTENUTE,#;SPESEBOLLI,#;"
       "SPESEINCASSO,#;SPESETRASPORTO,#;SPESEVARIE,#;SPESEIMBALLO,#;SPESECONTRASSEGNO,#;"
       "TOTPART,#;ACCONTO,#;ANTICIPO,#;ABBUONO,#;AUTORIP,#;TOTPAGAMENTI,#;TOTSTORNI,#;"
       "TOTABBUONI,#;TOTINSOLUTI,#;SALDO,#;CODPAG,A,4;NRRATE,%;BANCA,A,8",
       "IDDOC",
       {}},
      {"NEWSCAD",
       "HEADER;IDDOC,!;NRRATA,%;KEYCONTO,A,8;TIPOPART,A,1;TIPORATA,%;CLASSE,%;DATSCAD,D;"
       "TOTRATA,#;NOTE,A,30;PAGAMENTI,#;STORNI,#;ABBUONI,#;INSOLUTI,#;SALDORATA,#;OKSTP,%;"
       "OKRAG,%;BANCA,A,8;OKIMPORT,A,1",
       "IDDOC,NRRATA",
       {}},
      // The excluded months between ESCLGEN and ESCLDIC take the Italian month
      // abbreviations.
      {"PAGAME",
       "HEADER;COD,A,4;DES,A,30;TIPO,%;NRRATE,%;BASE,%;SPESE,%;IVA,%;GGPRIMA,%;PERIODO,%;"
       "GGFIX,%;FINEMESE,%;ESCLGEN,%;ESCLFEB,%;ESCLMAR,%;ESCLAPR,%;ESCLMAG,%;ESCLGIU,%;"
       "ESCLLUG,%;ESCLAGO,%;ESCLSET,%;ESCLOTT,%;ESCLNOV,%;ESCLDIC,%;SPESEINC,#;SCONTOPAG,#;"
       "BOLLIFT,%;DISATTIVA,%",
       "COD",
       {{"FindKey", "DES"}}},
      // Account keys text 8; the VAT-code columns (IVAINTCEE ... IVAES10) text 2.
      // OKINTFISC/OKINTSUCC are three-valued integers.
      {"PARACON",
       "HEADER;COD,A,2;ANNOFISCALE,%;MESECHIUSURA,%;TIPOSTPGIO,%;MONETABASE,A,10;"
       "NRDECBASE,%;NRDECLIST,%;NRDECQTA,%;DIVISA,A,10;CAMBIO,#;NRDECDIVISA,%;TIPOIVAFISC,%;"
       "OKINTFISC,%;OKTERZIFISC,%;TIPOIVASUCC,%;OKINTSUCC,%;OKTERZISUCC,%;OKFORF,%;"
       "FORFIVA,#;FORFRED,#;LIMFORF,#;IVAES10,A,2;IVAINTCEE,A,2;IVAFUORICEE,A,2;"
       "IVAMISTICEE,A,2;IVAMISTIFUORICEE,A,2;IVACORRMISTI,A,2;CASSA,A,8;CLIENTI,A,8;"
       "FORNITORI,A,8;IVAACQ,A,8;IVAVEN,A,8;IVASOSP,A,8;IVAIND,A,8;COSTIIND,A,8;ERARIO,A,8;"
       "FATRIC,A,8;FATEME,A,8;RATEIATT,A,8;RATEIPAS,A,8;RISCATT,A,8;RISCPAS,A,8;"
       "SPESERAP,A,8;CREDIMP,A,8;AMMFDONOR,A,8;AMMFDOANT,A,8;AMMNOR,A,8;AMMANT,A,8;"
       "AMMIND,A,8;PROFITTI,A,8;UTILE,A,8;PERDITA,A,8;UTILEPREC,A,8;PERDITAPREC,A,8;"
       "PATRINI,A,8;PATREND,A,8;ARRATT,A,8;ARRPAS,A,8;ABBATT,A,8;ABBPAS,A,8;DEBCPA,A,8;"
       "ENAVERS,A,8;ENASUB,A,8;ENACOSTO,A,8;INPSVERS1,A,8;INPSVERS2,A,8;INPSCOSTO,A,8;"
       "ENPVERS,A,8;ENPSUB,A,8;ENPCOSTO,A,8;RIMBSPESE,A,8;COSTISOSP,A,8;COMPSOSP,A,8;"
       "PERCCPA,#;PERCENASARCO,#;PERCINPS1,#;PERCINPS2,#;PERCENPALS,#;PERCENPALSDITTA,#;"
       "CODRIT,A,8;TIPOPREV,%;OKMULTIAZ,%;OKIVAINDCOSTI,%;OKANA,%;OKMULTIAZIVA,%;OKREGUNI,%;"
       "OKUNIPRO,%;OKSAVEFISC,%;OKAUX1,%;OKAUX2,%;OKAUX3,%;OKAUX4,%",
       "COD",
       {}},
      // PROFORMA is a small integer in the template; the update to 2.8 turns it
      // into text 1 and keys the table on (PROFORMA, IDDOC).
      {"PARCFAT",
       "HEADER;PROFORMA,%;IDDOC,!;CODCLI,A,6;ANNO,A,4;SERIE,A,1;NRDOC,!;DATDOC,D;ONORARI,#;"
       "RIMBORSI,#;CPA,#;IVA,#;TOTFATT,#;IMPIRPEF,#;TOTRIT,#;NETTO,#;PAGATA,%;OKCLIRIT,%;"
       "PERCRIT,#;OKCLICPA,%;PERCCPA,#;PERCIVA,#;IMPENASARCO,#;ENASARCO,#;INPS,#",
       "PROFORMA,IDDOC",
       {}},
      {"PARCFATRIG",
       "HEADER;IDDOC,!;IDRIG,%;CODTAR,A,4;DES,A,50;IMPORTO,#",
       "IDDOC,IDRIG",
       {}},
      {"PARCPAR",
       "HEADER;COD,A,2;CODRIT,A,6;OKRIT,%;OKCASSA,%;CODCAUPAG,A,4;CODCAUCRE,A,4;"
       "CODIVAONO,A,2;CODIVARIMB,A,2;CODATT,A,5;NRSEZ,A,1;SERIE,A,1;MODPROF,A,35;"
       "MODPARC,A,35",
       "COD",
       {}},
      {"PARCSCHEDE",
       "HEADER;CODCLI,A,6;CATFAT,A,4;OKRIT,%;OK01,%;OK02,%;OK03,%;OK04,%;OK05,%;OK06,%;"
       "OK07,%;OK08,%;OK09,%;OK10,%;OK11,%;OK12,%",
       "CODCLI",
       {}},
      {"PARCSCHEDEMOV",
       "HEADER;CODCLI,A,6;NRRIG,%;CODTAR,A,4;DES,A,50;IMPORTO,#;OKMEM,A,1",
       "CODCLI,NRRIG",
       {}},
      {"PARCTAR",
       "HEADER;COD,A,4;DES,A,40;TIPORIGO,%;IMPORTO,#;OKIRPEF,%;OKIVA,%;OKCPA,%",
       "COD",
       {}},
      {"PRODOTTI",
       "HEADER;COD,A,20;DES,A,40;CODIVA,A,2;CATMAG,A,4;UM,A,2;PREZZO,#;PREZZOIVATO,#;"
       "NOMENC,A,8",
       "COD",
       {}},
      // The section column is SEZ, as in SEZIONALI.
      {"PROGSEZ",
       "HEADER;CODATT,A,5;TIPOREG,A,1;SEZ,A,1;ANNO,A,4;NRPROT,!;DATULTREG,D;STPNRPAG,!;"
       "STPDATREG,D;STPNRDOC,!;STPSERIE,A,3",
       "CODATT,TIPOREG,SEZ,ANNO",
       {}},
      {"PROSEM",
       "HEADER;ANNO,A,4;MESE,A,2;DES,A,75;IDDOC,!",
       "ANNO,MESE",
       {}},
      {"PROSEMRIG",
       "HEADER;ANNO,A,4;MESE,A,2;IDRIG,%;KEYCONTO,A,8;COSTI,#;RICAVI,#;ANNOTAZIONI,A,40",
       "ANNO,MESE,IDRIG",
       {}},
      {"RATEI",
       "HEADER;IDDOC,!;DES,A,30;TIPO,%;DATINI,D;DATEND,D;IMPORTO,#;CONTO,A,8;DURATA,%;"
       "TOTFISC,#;TOTSUCC,#;ANNOINI,A,4",
       "IDDOC",
       {{"DES", "DES"}}},
      {"RIGIVA",
       "HEADER;IDDOC,!;IDRIG,%;CODATT,A,5;TIPOREG,A,1;ANNO,A,4;MESE,A,2;DATREG,D;CODIVA,A,2;"
       "DESIVA,A,10;TIVA,%;PERCIVA,#;TVENT,A,1;TIPOAUTOFT,%;IMP,#;IVA,#;DET,#;IMPDET,#;"
       "IVADET,#;IMPIND,#;IVAIND,#;SEGNOOPE,#;SOLOALL,%",
       "IDDOC,IDRIG",
       {}},
      // Columns of the row buffer; writers do not pad text with a trailing blank.
      {"RIGMAG",
       "HEADER;IDDOC,!;IDRIG,%;CODANA,A,8;DATREG,D;ANNO,A,4;MESE,A,2;OKGIAINI,%;CODART,A,20;"
       "DES,A,40;OKIVATO,%;PREZZO,#;QTA,#;UM,A,2;CODIVA,A,2;SCONTO,#;SCONTATO,#;TOTALE,#;"
       "QTACAR,#;QTASCA,#;VALMAG,#;VALTOT,#",
       "IDDOC,IDRIG",
       {}},
      {"RORDCLI",
       "HEADER;IDORD,!;IDRIG,%",
       "IDORD,IDRIG",
       {}},
      {"RORDFOR",
       "HEADER;IDORD,!;IDRIG,%",
       "IDORD,IDRIG",
       {}},
      {"SALDI",
       "HEADER;KEYCONTO,A,8;TIPOCONTO,%;DAREINI,#;AVEREINI,#;DAREFISC,#;AVEREFISC,#;"
       "DAREPROG,#;AVEREPROG,#;D01,#;D02,#;D03,#;D04,#;D05,#;D06,#;D07,#;D08,#;D09,#;D10,#;"
       "D11,#;D12,#;A01,#;A02,#;A03,#;A04,#;A05,#;A06,#;A07,#;A08,#;A09,#;A10,#;A11,#;A12,#;"
       "DPROG01,#;DPROG02,#;DPROG03,#;DPROG04,#;DPROG05,#;DPROG06,#;DPROG07,#;DPROG08,#;"
       "DPROG09,#;DPROG10,#;DPROG11,#;DPROG12,#;APROG01,#;APROG02,#;APROG03,#;APROG04,#;"
       "APROG05,#;APROG06,#;APROG07,#;APROG08,#;APROG09,#;APROG10,#;APROG11,#;APROG12,#",
       "KEYCONTO",
       {}},
      {"SALDICENTRO",
       "HEADER;CODCENTRO,A,4;KEYCONTO,A,8;TIPOCONTO,%;DAREINI,#;AVEREINI,#;DAREFISC,#;"
       "AVEREFISC,#;DAREPROG,#;AVEREPROG,#;D01,#;D02,#;D03,#;D04,#;D05,#;D06,#;D07,#;D08,#;"
       "D09,#;D10,#;D11,#;D12,#;A01,#;A02,#;A03,#;A04,#;A05,#;A06,#;A07,#;A08,#;A09,#;A10,#;"
       "A11,#;A12,#;DPROG01,#;DPROG02,#;DPROG03,#;DPROG04,#;DPROG05,#;DPROG06,#;DPROG07,#;"
       "DPROG08,#;DPROG09,#;DPROG10,#;DPROG11,#;DPROG12,#;APROG01,#;APROG02,#;APROG03,#;"
       "APROG04,#;APROG05,#;APROG06,#;APROG07,#;APROG08,#;APROG09,#;APROG10,#;APROG11,#;"
       "APROG12,#",
       "CODCENTRO,KEYCONTO",
       {}},
      {"SALDIFISC",
       "HEADER;ANNO,A,4;KEYCONTO,A,8;TIPOCONTO,%;DAREINI,#;AVEREINI,#;DAREFISC,#;"
       "AVEREFISC,#",
       "ANNO,KEYCONTO",
       {}},
      {"SALDIFISCCENTRO",
       "HEADER;ANNO,A,4;CODCENTRO,A,4;KEYCONTO,A,8;TIPOCONTO,%;DAREINI,#;AVEREINI,#;"
       "DAREFISC,#;AVEREFISC,#",
       "ANNO,CODCENTRO,KEYCONTO",
       {}},
      {"SEZIONALI",
       "HEADER;CODATT,A,5;TIPOREG,A,1;SEZ,A,1;DES,A,30;KEYLINK,A,9",
       "CODATT,TIPOREG,SEZ",
       {}},
      {"SOTTOC",
       "HEADER;COD,A,8;MASTRO,A,2;CONTO,A,2;SOTTOCONTO,A,2;DES,A,30;TIPO,%;"
       "CLASSIFICAZIONE,%;CLASSE,A,6;CIN,A,3;ABI,A,5;CAB,A,5;NRCONTO,A,16;FIDO,#;"
       "RICADARE,A,16;RICAAVERE,A,16",
       "COD",
       {{"FindKey", "MASTRO,CONTO,SOTTOCONTO"}}},
      // CIVAn text 3, DIVAn text 30; writers do not pad with a trailing blank.
      {"TMAG",
       "HEADER;IDDOC,!;TIPOREG,A,1;DATREG,D;ANNO,A,4;MESE,A,2;OKIVATI,%;TOTIMP,#;TOTIVA,#;"
       "NRALI,%;CIVA1,A,3;CIVA2,A,3;CIVA3,A,3;CIVA4,A,3;CIVA5,A,3;CIVA6,A,3;DIVA1,A,30;"
       "DIVA2,A,30;DIVA3,A,30;DIVA4,A,30;DIVA5,A,30;DIVA6,A,30;TOTIMP1,#;TOTIMP2,#;"
       "TOTIMP3,#;TOTIMP4,#;TOTIMP5,#;TOTIMP6,#;TOTIVA1,#;TOTIVA2,#;TOTIVA3,#;TOTIVA4,#;"
       "TOTIVA5,#;TOTIVA6,#;DATVAL,D",
       "IDDOC",
       {{"DATREG", "DATREG"}}},
      {"TORDCLI",
       "HEADER;IDORD,!;CODCLI,A,6;TCODPAG,A,4",
       "IDORD",
       {}},
      {"TORDFOR",
       "HEADER;IDORD,!;TCODPAG,A,4",
       "IDORD",
       {}},
      {"UNIPRO",
       "HEADER;COD,A,2;DES,A,30",
       "COD",
       {}},
      // One row per operator (CODOP); the window prefixes ACQ and VEN.
      {"USERTMP",
       "CODOP,A,3;ACQCODATT,A,5;ACQNRSEZ,A,1;ACQANNO,A,4;VENCODATT,A,5;VENNRSEZ,A,1;"
       "VENANNO,A,4",
       "CODOP",
       {}},
      // REL is compared as text.
      {"VERSIONE",
       "COD,A,2;REL,A,10;OKMAG,%;OKPROD,%;OKCASSA,%;OKBANCA,%;OKAUX1,%;OKAUX2,%;OKAUX3,%;"
       "OKAUX4,%;OKAUX5,%;OKAUX6,%;OKAUX7,%;OKAUX8,%;OKAUX9,%;MODTERM,A,10",
       "COD",
       {}},
      {"VERSTRIB",
       "HEADER;COD,A,4;DES,A,50;DATSCAD,D;OKAUTO,A,1;CODTRIB,A,4;DAVERS,#;INTERESSI,#;"
       "INTTRIM,#;INTRAVV,#;INTREGO,#;TOTVERS,#;TIPOVERS,%;ANNO,A,4;PERIODO,%;CODF24,A,12;"
       "DATVERS,D;DATREG,D;IDDOC,!",
       "COD",
       {{"DATSCAD", "DATSCAD"}}},
      {"WIZPAG",
       "HEADER;IDWIZ,!;DATREG,D;PERIODO,A,13;CODCENTRO,A,4;UNIPRO,A,2;LORDO,#;ASSFAM,#;"
       "TRASFERTE,#;TFRANNOPRE,#;TFRANNO,#;INPSVER,#;CASEDVER,#;SOCIALIVER,#;SOCIALIVER2,#;"
       "INPSDIP,#;CASEDDIP,#;SOCIALIDIP,#;SOCIALIDIP2,#;INPSDIT,#;CASEDDIT,#;SOCIALIDIT,#;"
       "SOCIALIDIT2,#;RIT1001VER,#;RIT1012VER,#;FISCALIVER,#;FISCALIVER2,#;FISCALIVER3,#;"
       "RIMB730,#;ACCONTI,#;NETTODAPAGARE,#;NETTO,#;ARRTOT,#",
       "IDWIZ",
       {{"DATREG", "DATREG"}}},
      {"WIZPAGCG",
       "HEADER;COD,A,2;CSALARI,A,8;CTRASFERTE,A,8;CONERIDEB,A,8;CONERICRE,A,8;"
       "CDIPENDENTI,A,8;CACCONTI,A,8;CARRATT,A,8;CARRPAS,A,8;CDM10DEB,A,8;CDM10CRE,A,8;"
       "CEDILE,A,8;CSOCIALI,A,8;CSOCIALI2,A,8;C1001,A,8;C1012,A,8;CFISCALI,A,8;"
       "CFISCALI2,A,8;CFISCALI3,A,8;CTFR,A,8;CFDOTFR,A,8;LABSOCIALI,A,12;LABSOCIALI2,A,12;"
       "LABFISCALI,A,12;LABFISCALI2,A,12;LABCASED,A,12",
       "COD",
       {}},
  };
  return tables;
}

}  // namespace crv
