#pragma once
#include <QString>

namespace crv {

class TCustomMemDataSet;

// The rows of a company table with IDDOC = iddoc (or field = value). With a
// dataset they are copied into it (emptied first, positioned on its first
// row); without one DataControl->QuerySel stays open on them for the
// caller. False on a database error.
bool OpenRowsByIddoc(const QString& table, int iddoc, TCustomMemDataSet* dataSet);
bool OpenRowsByFieldValue(const QString& table, const QString& field, const QString& value,
                          TCustomMemDataSet* dataSet);

// Whether some row of the company table has field = value. A check that
// cannot run answers true ("in use"), so that it refuses a deletion.
bool FieldValueExists(const QString& table, const QString& field, const QString& value);

struct TRecParcTar {  // PARCTAR
  bool found = false;
  QString DES;
  int TIPORIGO = 0;
  double IMPORTO = 0;
  bool OKIRPEF = false, OKIVA = false, OKCPA = false;
};

struct TRecParcPar {  // PARCPAR
  bool found = false;
  bool okritMinusOne = false;  // OKRIT is -1
  bool okritOne = false;       // OKRIT is 1
  bool OKCASSA = false;
  QString CODCAUPAG, CODCAUCRE, CODIVAONO, CODIVARIMB, CODATT, NRSEZ, SERIE, MODPARC, MODPROF;
};

struct TRecAssetCategory {  // CESPCAT of the shared tables
  bool found = false;
  double ordinaryRate = 0, anticipatedRate = 0, reducedRate = 0;
};

extern TRecParcTar RecParcTar;
extern TRecParcPar RecParcPar;
extern TRecAssetCategory RecAssetCategory;

bool LoadParcTar(const QString& code);
bool LoadParcPar(const QString& code);
bool LoadAssetCategoryRate(const QString& group, const QString& sector, const QString& category);

}  // namespace crv
