#pragma once
#include <QString>

#include "common/currency.h"

namespace crv {

class TMAdoConnection;

// A municipality of the shared table NEWCOM.
struct TRecInfoComune {
  bool Found = false;
  QString Code, Name, PostCode, Province, RegionCode, AuthorityCode;
};

// A row of a fiscal code table of the shared tables database.
struct TRecInfoTabFisc {
  bool Found = false;
  QString Des, Cod740, Cod750, Cod760, Cod761, Cod770, OkConc;
  Currency Aliquota;
  qint32 TipoCdc = 0;
  QString OkSoci, OkAmm, OkColl, OkAss;
  QString Extra;  // the column the caller named
};

// The trimmed value of column (or COD) of the common-registry company with
// that tax code; empty for an empty tax code, a closed registry, no row or
// an error.
QString LookupRegistryCompany(const QString& taxCode, const QString& column);

// Copies the domicile of registry company code into every registry subject
// whose accounting records are kept at that company's address. All rows or
// none are changed; false when the copy failed (nothing to copy is a
// success). The first form works on the program's registry connection.
bool PropagateRecordsKeepingAddress(const QString& registryCode);
bool PropagateRecordsKeepingAddress(TMAdoConnection& registry, const QString& registryCode);

// The 2007 activity code replacing an old one (OLDCOD1..OLDCOD23 of
// ATT2007); empty when none.
QString FindAteco2007Code(const QString& oldCode);

// By code (byCode) or by name (upper case; the renamed municipalities
// JESOLO, REGGIO CALABRIA and REGGIO EMILIA are found under their table
// names).
void LookupMunicipality(const QString& nameOrCode, bool byCode, TRecInfoComune& record);

// The row COD = code of the shared table named table, with the value of
// extraColumn when one is named.
void LookupFiscalCodeTable(const QString& table, const QString& code, const QString& extraColumn,
                           TRecInfoTabFisc& record);

}  // namespace crv
