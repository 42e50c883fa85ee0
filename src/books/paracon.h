#pragma once
#include <QDate>
#include <QString>

#include "common/outcome.h"

namespace crv {

// The accounting parameters of the open company (PARACON row, with the
// registry data of ANADITTA row "01" and the last consolidated VAT month).
struct TRecParacon {
  bool found = false;
  QString CASSA, CLIENTI, FORNITORI, IVAACQ, IVAVEN, IVASOSP, IVAIND, COSTIIND, FATRIC, FATEME,
      RATEIATT, RATEIPAS, RISCATT, RISCPAS, SPESERAP, CREDIMP, ERARIO, AMMFDONOR, AMMFDOANT,
      AMMNOR, AMMANT, DEBCPA, ENAVERS, ENASUB, ENACOSTO, INPSVERS1, INPSVERS2, INPSCOSTO;
  bool OKMULTIAZ = false, OKIVAINDCOSTI = false, OKANA = false, OKMULTIAZIVA = false,
       OKREGUNI = false, OKAUX1 = false, OKAUX2 = false, OKAUX3 = false, OKAUX4 = false;
  int ANNOFISCALE = 2002;
  int MESECHIUSURA = 12;
  QDate yearStart, yearEnd, nextYearStart;
  QString IVAES10;
  int TIPOSTPGIO = 0;
  int accountingType = 0;
  QString IVAINTCEE, IVAFUORICEE, IVAMISTICEE, IVAMISTIFUORICEE, IVACORRMISTI;
  QString MONETABASE = "Lire";
  int NRDECBASE = 0;
  QString DIVISA = "Euro";
  double CAMBIO = 1936.27;
  int NRDECDIVISA = 2;
  int NRDECLIST = 0, NRDECQTA = 0;
  double PERCCPA = 0, PERCENASARCO = 0, PERCINPS1 = 0, PERCINPS2 = 0;
  QString CODRIT;
  int TIPOPREV = 0;
  QString COSTISOSP, COMPSOSP;
  bool OKFORF = false;
  double FORFIVA = 0, FORFRED = 0;
  QString RIMBSPESE, PATRINI, PATREND, AMMIND, PROFITTI, UTILE, PERDITA, UTILEPREC, PERDITAPREC;
  bool OKSAVEFISC = false;
  QString CODFISC, COGNOME, NOME;
  QDate DATNASC;
  QString sex;
  QString COMNASC, PRNASC, CITTA, PR, INDANA, CAP;
  double PERCENPALS = 0, PERCENPALSDITTA = 0, enpalsDifference = 0;
  QString ENPVERS, ENPSUB, ENPCOSTO, ABBATT, ABBPAS;
  bool OKUNIPRO = false;
  int TIPOIVAFISC = 0;
  int OKINTFISC = 0;
  bool tipoIvaFisc2 = false;
  bool OKTERZIFISC = false;
  int TIPOIVASUCC = 0;
  int OKINTSUCC = 0;
  bool tipoIvaSucc2 = false;
  bool OKTERZISUCC = false;
  bool openItemsOff = false;
  QDate lastConsolidatedVat;
  QString CONTOPLUS, CONTOMINUS;
  bool NOREGACQ = false, NOREGVEN = false, NOREGCOR = false;
};

// The F24 posting parameters (PARAF24), all texts trimmed.
struct TRecParaF24 {
  bool found = false;
  QString CONTO[16];        // CONTO01 .. CONTO15 at 1..15
  QString CONTOS[7];        // CONTOS1 .. CONTOS6 at 1..6
  QString TRIB[19];         // TRIB01 .. TRIB18 at 1..18
  QString TRIBCONTO[19];    // TRIBCONTO01 .. TRIBCONTO18 at 1..18
  QString CCBANCACONTO;
  QString CCBANCA[6];       // CCBANCA01 .. CCBANCA05 at 1..5
  QString CCBANCACONTOn[6]; // CCBANCACONTO01 .. CCBANCACONTO05 at 1..5
};

extern TRecParacon RecParacon;
extern TRecParaF24 RecParaF24;

class TMAdoConnection;

// Reads PARACON row code of db with its fiscal-year bounds and the last
// consolidated VAT month of the fiscal year, touching no global and showing
// no box; false when the row or the consolidated months cannot be read.
bool ReadParacon(TMAdoConnection& db, const QString& code, TRecParacon* out);

// The one rule of the consolidated VAT months, which both readers above
// apply: the last day of the last month of the year marked consolidated in
// IVA_CONSOLIDATA (DEF12 down to DEF01 at -1); everything registered up to
// it belongs to consolidated periods. Null when no month of the year is.
// A failure when the table cannot be read.
Outcome ReadLastConsolidatedVat(TMAdoConnection& db, int year, QDate* last);

// Loads PARACON row code of the company database with its derived values
// (fiscal year bounds, company decimals, euro flag, CurrentYearText,
// registry values). A failure says "Tabella parametri contabili vuota" when
// no row is read, and nothing when no company database is open; the caller
// shows it.
Outcome LoadParacon(const QString& code);
// Loads PARAF24 row code; a failure says "Tabella parametri registrazione
// Mod.F24 vuota" when no row is read, nothing without a company database.
Outcome LoadParaF24(const QString& code);

}  // namespace crv
