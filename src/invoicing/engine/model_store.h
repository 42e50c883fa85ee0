#pragma once
// A model as a whole: its fields, page and printer settings, saved and
// loaded the way the designer does it.
#include <QList>
#include <QString>

#include "common/outcome.h"
#include "invoicing/engine/model_records.h"
#include "invoicing/engine/model_settings.h"

namespace crv {

struct TModelContent {
  QList<ModelFieldRecord> fields;  // in the designer's order
  ModelPageRecord page;
  TDesignerPrintValues print;
  // The page file was missing or empty: the model got the "A4" page and
  // counts as changed.
  bool pageMissing = false;
};

// Saves the model at modelPath (the .SDF) with its .siz and .par. Fields are
// numbered 1..n in list order (Nro n, Campo "Campo" + n); every kind but "C"
// and "E" stores 60 blanks as Contenuto. The three files are written to
// temporary names first and replace the old ones only when all are written,
// so a failed save leaves the former model whole.
Outcome SaveModel(const QString& modelPath, const TModelContent& content);

// Loads a model for the designer: the page (a missing or empty .siz gives
// the "A4" page and pageMissing), the .par values, then the records up to
// the first one without "*", which ends the model.
Outcome LoadModel(const QString& modelPath, TModelContent* content);

// The records of a stored model (kinds other than "C"/"E" get 60 blanks as
// Contenuto), numbered as SaveModel numbers them.
QList<ModelFieldRecord> NumberedForSaving(const QList<ModelFieldRecord>& fields);

}  // namespace crv
