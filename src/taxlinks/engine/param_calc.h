#pragma once
#include <QString>

namespace crv {

class TPCodeQuadro;

// The parameters of the quadro's activity through the government's
// calculator: the quadro's fields written into DATIPAR.TXT by the model
// ("740", "750", "760", "761..."), the kind (1 fees, 2 revenues; 0 counts
// as 2) and the model year, the calculator run, its results read back into
// the quadro (euro quadri converted both ways with 1.93627). True when the
// outcome was consistent and the results were stored. Messages and the
// calculator's error list go through the quadro's host.
bool CalcParametri(TPCodeQuadro& quadro, const QString& taxCode, const QString& activityCode, int kind,
                   const QString& model, const QString& amount);

// The 600-character input record CalcParametri writes (false, with no
// record, for a model it does not know).
bool BuildParamRecord(TPCodeQuadro& quadro, const QString& taxCode, const QString& activityCode, int kind,
                      const QString& model, const QString& amount, QString* record);

}  // namespace crv
