#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"

namespace crv {

// The records of a document's side data (open item, payment, withholding,
// accrual, used goods, Intrastat, assets): plain values the caller owns and
// hands to the engine's loaders and writers, which keep no record of their
// own. Amounts are Currency, an empty QDate is "no date". Field names are
// the column names of the tables the records are written to.

// The totals of the VAT lines of a document, in their fixed
// order (VAT kind = the line's TIVA: 1 taxable, 2 not taxable, 3 exempt,
// 4 excluded, 5 not taxable under a declaration of intent, 6 not taxable
// counting for the plafond).
struct TVatLineTotals {
  static constexpr int kCount = 10;
  Currency TOTIMP;            // sum of IMP
  Currency TOTIVA;            // sum of IVA
  Currency TOTIMPONIBILE;     // taxable amount of kind 1
  Currency TOTIVADET;         // deductible VAT of each line
  Currency TOTIVAIND;         // non-deductible VAT of each line
  Currency TOTNONIMPONIBILE;  // taxable amount of kinds 2, 5 and 6
  Currency TOTESCLUSO;        // kind 4
  Currency TOTESENTE;         // kind 3
  Currency TOTNONIMP;         // kind 2
  Currency TOTNONIMPDICH;     // kind 5
  // The i-th total in the order above (0-based).
  Currency& At(int i);
  Currency At(int i) const;
};

// An open item (NEWPART row; the columns of the same names).
struct TRecNewPart {
  qint64 IDDOC = 0;
  bool OKMOVIVA = false, OKGIOCON = false;
  QString TIPOPART, KEYCONTO, CODAG, NRPART;
  QDate DATDOC;
  QString NRDOC, SERIE, NRPROT, CODATT, NRSEZ, CODCENTRO;
  Currency TOTFATT, TOTRIT, TRATTENUTE, SPESEBOLLI, SPESEINCASSO, SPESETRASPORTO, SPESEVARIE,
      SPESEIMBALLO, SPESECONTRASSEGNO, TOTPART, ACCONTO, ABBUONO, ANTICIPO, TOTPAGAMENTI,
      TOTSTORNI, TOTABBUONI, TOTINSOLUTI, SALDO;
  QString CODPAG;
  qint64 NRRATE = 0;
  QString BANCA;
  Currency TOTIMP, TOTIVA, AUTORIP;
  bool OKNOTACRED = false, OKINSOLUTO = false;
};

// A payment (NEWPAG row).
struct TRecNewPag {
  qint64 IDDOC = 0;
  bool OKMOVIVA = false, OKGIOCON = false;
  QDate DATPAG;
  QString CODCENTRO;
  qint64 TIPOOPE = 0;
  QString CONTOPAG;
  Currency TOTINC, TOTPAG, TOTINSOLUTO, ANTICIPO, TOTSTORNI;
  QString KEYCONTO, CODRIF;
  QDate DATVERS;
  QString NOTERIF;
  bool CHECKRIF = false;
  QString CODATT, NRSEZ;
  QDate DATDOC;
  QString NRDOC, SERIE, NRPROT;
  Currency TOTDOC;
  QString CONTOVERS, OKINSOLUTO;
  bool OKNOTACRED = false;
  Currency RESTO;
};

// The used-goods (margin scheme) figures of a VAT document (MOVIVAMARG).
struct TRecMovivaMarg {
  qint64 IDDOC = 0;
  QString TIPOREG, CODATT, NRSEZ, NRPROT;
  QDate DATREG;
  QString MESEIVA, ANNOIVA;
  Currency SEGNOOPE;
  QString NRDOC, SERIE;
  QDate DATDOC;
  Currency TOTFATT;
  Currency ANATOT, ANA4, ANA10, ANA20, ANANOIMP;
  Currency GLOBACQ, GLOB4, GLOB10, GLOB20, GLOBNOIMP, GLOBMARGNOIMP;
  Currency FORF25NOIMP, FORF50NOIMP, FORF60NOIMP;
  Currency FORF25ALIQ4, FORF50ALIQ4, FORF60ALIQ4;
  Currency FORF25ALIQ10, FORF50ALIQ10, FORF60ALIQ10;
  Currency FORF25ALIQ20, FORF50ALIQ20, FORF60ALIQ20;
  Currency FORFNOIMP, FORFTOTNOIMP, TOTALE;
};

// The header data of a document's Intrastat lines.
struct TRecIntra {
  QString CODANA;  // CODFOR of a purchase, CODCLI of a sale
  QDate DATREG;
  QString NAT, COD, TRASP, PROV, ORIG, DEST, OKSERVIZI, NRFATT;
  QDate DATFATT;
  QString ME, MI, PP;
};

// The accrual or deferral of a document (RATEI; its IDDOC is the
// operations' argument).
struct TRecRatei {
  QString DES;
  int TIPO = 0;
  QDate DATINI, DATEND;
  Currency IMPORTO;
  QString CONTO;
  Currency TOTFISC, TOTSUCC;
  int DURATA = 0;
  QString ANNOINI;
};

// A leasing instalment of an asset paid with a purchase (CESPITILEASING).
struct TRecCespLeasing {
  QString COD;
  QDate DATREG;
  QString NRPROT;
  QDate DATDOC;
  QString NRDOC, SERIE;
  Currency TOTIMP, TOTIVADET, TOTIVAIND;
  bool OKMAXCANONE = false;
};

// An increment of an asset's value.
struct TRecCespIncr {
  QString COD;
  QDate DATACQ;
  Currency INC;
  QString DES;
};

// The fees and withholding of an invoice from or to a professional
// (COMPTER, one field per column). Percentages are Currency too.
struct TRecCompter {
  qint64 IDDOC = 0;
  bool OKMOVIVA = false, OKGIOCON = false;
  QString TIPOMOV;  // "F" applied on a supplier's fees, "C" suffered on own fees
  QString CODANA;
  QDate DATREG;
  QString DES;
  Currency ONORARI, IVA, RIMBORSI, TOTFATT, NETTO, IMPIRPEF, IMPENASARCO, CPA, INPS1, INPS2,
      TOTRIT, ENASARCO, TOTPAG;
  QDate DATPAG, DATDOC;
  QString NRDOC, SERIE, NRPROT, CODRIT;
  QDate DATVERS;
  Currency TOTRITVER, PERCIMP, PERCRIT, PERCCPA, PERCENASARCO, PERCINPS, IMPENPALS, PERCENPALS,
      ENPALS;
  QString MESEENASARCO, ANNOENASARCO;
  int TIPOPREV = 0;
  Currency TOTTRATT, ENPALSDITTA, INPSAZ, IMPCPA;
  QString CONTOECO;
  QString CODVERS;  // the VERSTRIB row kept for this withholding
};

}  // namespace crv
