#pragma once
// A model as a whole: its fields, page and printer settings, saved and
// loaded the way the designer does it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "common/outcome.h"
#include "invoicing/engine/model_records.h"
#include "invoicing/engine/model_settings.h"

namespace crv {

// A record of the model file that the designer does not show (one without
// "*", a picture whose file is missing): kept as it was read and written
// back among the fields where it stood, so that saving a model never loses
// what the file held.
struct THeldRecord {
  QByteArray bytes;         // as read
  ModelFieldRecord record;  // what they hold
  int after = 0;            // how many of the model's fields stand before it
  int position = 0;         // its place in the file as read (1-based)
};

struct TModelContent {
  QList<ModelFieldRecord> fields;  // in the designer's order
  QList<THeldRecord> held;         // in the file's order
  ModelPageRecord page;
  TDesignerPrintValues print;
  // The page file was missing or empty: the model got the "A4" page and
  // counts as changed.
  bool pageMissing = false;
};

// Saves the model at modelPath (the .SDF) with its .siz and .par. Each
// record is numbered by its place in the file (Nro n, Campo "Campo" + n);
// every kind but "C" and "E" stores 60 blanks as Contenuto; held records
// are written back as read (a stored one with its new number). The three
// files are written to temporary names first and replace the old ones only
// when all are written, so a failed save leaves the former model whole.
Outcome SaveModel(const QString& modelPath, const TModelContent& content);

// Which records of a model file the designer shows as fields; the others
// are held.
using ShownRecord = std::function<bool(const ModelFieldRecord& record)>;

// Loads a model for the designer: the page (a missing or empty .siz gives
// the "A4" page and pageMissing), the .par values, then every record: the
// stored ones ("*") that `shown` takes (by default all) as fields, the
// others held. A damaged record refuses the whole model, naming it.
Outcome LoadModel(const QString& modelPath, TModelContent* content, const ShownRecord& shown = {});

// The records of a stored model (kinds other than "C"/"E" get 60 blanks as
// Contenuto), numbered as SaveModel numbers them when nothing is held.
QList<ModelFieldRecord> NumberedForSaving(const QList<ModelFieldRecord>& fields);

}  // namespace crv
