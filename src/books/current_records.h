#pragma once
#include <QString>
#include <QStringList>

#include "common/currency.h"

namespace crv {

// One row of a company register, loaded by its Load* routine into the one
// process-wide instance that the caller and the routines it calls share.

struct TReciva {  // CODIVA
  bool found = false;
  QString DES, DESIVA;
  int TIVA = 0;
  Currency PERCIVA, VENTIVA;
  int OKAGR = 0;
  Currency PERCCOMP;
  QString ART, COMMA, LETTERA;
  bool NOALL = false, NOIVAESP = false;
  int OKREV = 0;
  bool OKMIN = false;
};

struct TRecCauiva {  // CAUIVA
  bool found = false;
  QString DES, DESIVA;
  int TIPOREG = 0, SEGNO = 0;
  double signFactor = 0;
  int MESEINC = 0;
  double DETCOSTI = 0, DETIVA = 0;
  int TIPOOPE = 0;
  // -1 assets bought, 1 maximum leasing fee, 2 leasing instalment, 3 asset
  // increment, 0 none.
  int OKCESP = 0;
  bool OKRIT = false, OKMERCE = false;
  int IVASOSP = 1;
  bool OKAUTOFT = false;
  int TIPOAUTOFT = 0;
  QString AUTOFTCOD, AUTOFTSEZ, ULTANA;
  QString KEYCONTO1, KEYCONTO2, KEYCONTO3;
  int MODAGGPART = 0, OKBENI = 0, TIPODOC = 0;
  bool SOLOALL = false;
};

struct TRecCodatt {  // CODATT
  bool found = false;
  QString DES;
  bool TVENT = false;
  double PROFISC = 0, PROSUCC = 0;
  QString CODGRP, CODSET;
  int TIPOATT = 0, TIPOLIQIVA = 0;
  QString CODISTAT, ATECOFIN, ATECO2007;
};

struct TRecCodFor {  // FORNITO
  bool found = false;
  QString DES, RAGAUX, STATO = "IT", KEYCONTO, CONTORIEP, CODRIT;
  int TIPOPREV = 0;
  QString CODFISC, PIVA, COGNOME, NOME, DATNASC, COMNASC, INDANA, CAP, CITTA, PR;
  Currency ANTICIPI;
  bool DISABLE = false;
  QString NOINTRA, NOAUTOFT, CODIVA, CODPAG, CONTROPARTITA;
};

struct TRecCodCli {  // CLIENTI
  bool found = false;
  QString DES, RAGAUX, STATO = "IT", KEYCONTO, CONTORIEP, CODFISC, PIVA, INDANA, CAP, CITTA, PR;
  Currency ANTICIPI;
  bool DISABLE = false;
  // The defaults proposed on the customer's documents and the opt-out of
  // Intrastat ("X").
  QString NOINTRA, CODIVA, CODPAG, CONTROPARTITA;
};

struct TRecCodrit {  // CODRIT
  bool found = false;
  QString DES;
  double PERCRIT = 0, PERCIMP = 0;
  QString RITVERS, RITSUB;
};

extern TReciva RecIva;
extern TRecCauiva RecCauiva;
extern TRecCodatt RecCodatt;
extern TRecCodFor RecCodFor;
extern TRecCodCli RecCodCli;
extern TRecCodrit RecCodrit;

// Each loads the row of its code (true when found); an empty code, no free
// pooled query or a missing row clear the instance.
bool LoadCurrentVatCode(const QString& code);
bool LoadCurrentVatCausal(const QString& code);
bool LoadCurrentActivity(const QString& code);
bool LoadCurrentSupplier(const QString& code);
bool LoadCurrentCustomer(const QString& code);
bool LoadCurrentWithholdingCode(const QString& code);

class TMAdoConnection;

// The same rows read on a given connection into a given record (the
// posting engine reads them on its company context, inside the caller's
// transaction). The supplier's withholding code is not loaded with it.
// False also when the row could not be read: the connection's LastError
// then says why (it is empty for a missing row).
bool LoadVatCausalOn(TMAdoConnection& db, const QString& code, TRecCauiva& record);
bool LoadSupplierOn(TMAdoConnection& db, const QString& code, TRecCodFor& record);
bool LoadCustomerOn(TMAdoConnection& db, const QString& code, TRecCodCli& record);
bool LoadWithholdingCodeOn(TMAdoConnection& db, const QString& code, TRecCodrit& record);

// The activity codes (at most 99), in ORDIVA, COD order when ordered.
extern QStringList ActivityCodes;
int LoadActivityCodes(bool ordered);

}  // namespace crv
