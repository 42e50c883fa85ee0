#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "common/outcome.h"

namespace crv {

class QuadroHost;
class TPCodeQuadro;
class TelematicReader;
struct LinkRun;

// What the operator picked in the import dialog: the file and the byte
// offset of the return, and the two-digit year shown.
struct TelematicChoice {
  QString file;
  qint64 position = 0;
  QString yy;
};

// The import dialog as the engine reaches it: given the tax code, model
// code and two-digit year to show, true on "&Elabora" with the choice. The
// windows library gives the real dialog to the links of a session; without
// one every import is cancelled.
using TelematicChooser = std::function<bool(const QString& taxCode, const QString& model, const QString& yy,
                                            TelematicChoice* choice)>;

// The study engine folder of an import: the program folder's gerico.dir's
// first line (or a fixed default) + "\geri20" + yy ("\geri2000" for 1999),
// drive letters mapped. A gerico.dir whose first line holds control bytes
// is damaged.
Outcome TelematicEngineFolder(const QString& year, const QString& yy, const LinkRun& run, QString* folder);

// The model code of a model type: 1 "UNI", 2 "U50", 3 "U60", 4 "U61".
QString TelematicModelCode(int modelType);

// Fills the quadro from a return the office already sent: the operator
// picks it, then by kind the frontispiece ("ANA"), values by field code
// through the struct folder's map named by kind, or parameters and sector
// studies recomputed from it ("PAR"). True when a return was read and
// written. The run works on its own copy of the engine folders: the import's
// engine and exchange folder are its alone.
bool ImportFromTelematico(TPCodeQuadro& quadro, const TelematicChooser& chooser, const QString& taxCode,
                          int modelType, const QString& year, const QString& kind, bool conversion);

struct TelematicLists {
  QStringList values;       // VAL: the code map, then FIELD=value lines
  QStringList frontispiece; // name=value of the B record
  QStringList studies;      // the sector studies' entries
  QStringList params;       // the parameters' entries
};

// Reads the return of taxCode from file (searched from position): kind
// "VAL", "ANA", "PAR", "ALL" or empty. True when the return was found and
// read to its end; a damaged file is shown through host and reads false.
bool ReadTelematicReturn(TelematicReader& reader, const QString& taxCode, const QString& model, const QString& yy,
                         const QString& file, const QString& structFolder, const QString& kind, qint64 position,
                         TelematicLists& lists, const QString& statusCode, const QString& pa183, QuadroHost& host,
                         const LinkRun& run);

// The results into the quadro by kind; y is the income year (fields of
// "PAR" end in "." + group + "." + y).
void WriteTelematicValues(TPCodeQuadro& quadro, const QStringList& values, bool conversion);
void WriteTelematicFrontispiece(TPCodeQuadro& quadro, const QStringList& frontispiece);
void WriteTelematicParams(TPCodeQuadro& quadro, const TelematicLists& lists, const QString& yy, const QString& y);

}  // namespace crv
