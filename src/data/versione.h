#pragma once
#include <QString>

namespace crv {

class TMAdoConnection;

// In-memory copies of the one-row VERSIONE table (key COD "01") of the
// company, global and common-registry databases.
struct TVersioneDitta {
  bool loaded = false;
  QString REL;
  bool OKMAG = false, OKPROD = false, OKCASSA = false, OKBANCA = false;
  bool OKAUX[9] = {};
  QString MODTERM;
};

struct TVersioneGlobal {
  bool loaded = false;
  QString REL;
  bool OKAUX[9] = {};
};

extern TVersioneDitta RecVersioneDitta;
extern TVersioneGlobal RecVersioneGlobal;
extern TVersioneGlobal RecVersioneRegistry;

// Read the row cod of VERSIONE on the company (DBDitta), global (DBGlobal)
// and registry (DBPennark) connections into the copies; false (copy cleared)
// when the row is missing or cannot be read.
bool ReadCompanyVersion(const QString& cod);
bool ReadGlobalVersion(const QString& cod);
bool ReadRegistryVersion(const QString& cod);
// Write a loaded copy back to its row; nothing happens when the copy is not
// loaded or the row is missing. False when the database refused the write.
bool WriteCompanyVersion(const QString& cod);
bool WriteGlobalVersion(const QString& cod);
bool WriteRegistryVersion(const QString& cod);

// The same on any connection (used by the three pairs above).
bool ReadVersioneRow(TMAdoConnection* connection, const QString& cod, TVersioneDitta* company,
                     TVersioneGlobal* other);
bool WriteVersioneRow(TMAdoConnection* connection, const QString& cod,
                      const TVersioneDitta* company, const TVersioneGlobal* other);

}  // namespace crv
