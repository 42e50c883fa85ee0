#pragma once
// Reading and writing the record files of a print model. One model is
// designed or printed at a time by whoever owns a TModelSession (the
// designer, each printer): the session holds the records the routines read
// into. Each routine opens its file, works and closes it again.
#include <QString>

#include "common/outcome.h"
#include "invoicing/engine/model_records.h"

namespace crv {

// The companion of a model file: the path with the extension of its file
// name replaced by ext ("siz", "par", "SDF"); a name without extension gets
// one; an empty path gives an empty result. An existing companion whose name
// differs only in letter case is the one returned.
QString ReplaceModelExt(const QString& path, const QString& ext);

// "Il modello <name> è danneggiato". A file whose size is not a whole
// number of records, or a record whose text is longer than its capacity,
// is refused with it and the record: ": Errore nel record <n>", its field
// name in brackets where it has one, and what is wrong.
QString DamagedModelMessage(const QString& path);

// A field as the printers read it back once it is saved: its texts in the
// file's code page and cut to what the file holds (a font name to 20
// characters), a stored record's texts trimmed. The designer judges and
// keeps its fields so, so that it judges what the printers will print.
ModelFieldRecord ModelFieldAsRead(const ModelFieldRecord& record);

class TModelSession {
 public:
  ModelFieldRecord CurrentModelField;
  ModelPageRecord CurrentModelPage;
  FieldListRecord CurrentFieldListEntry;

  // *count receives the number of records; for 1 <= n <= count record n is
  // read into CurrentModelField and, when stored ("*"), its Tabella,
  // NomeCampo, Contenuto, Campo and FontTipo are trimmed. n = 0 only counts.
  // A missing file is created empty.
  Outcome ReadModelField(const QString& path, int n, int* count = nullptr);
  // Writes the record at position n (1-based); count + 1 appends. The file
  // is created when missing.
  static Outcome WriteModelField(const QString& path, const ModelFieldRecord& record, int n);
  // The same for the page file and CurrentModelPage.
  Outcome ReadModelPage(const QString& path, int n, int* count = nullptr);
  Outcome WriteModelPage(const QString& path, int n) const;
  // Empties CurrentModelField as a new field starts (see ResetModelRecord).
  void ResetModelField() { ResetModelRecord(CurrentModelField); }
  // The count of the designer's scratch list and, for 1 <= n <= count,
  // entry n into CurrentFieldListEntry.
  Outcome ReadFieldListEntry(const QString& path, int n, int* count = nullptr);

  // RecFlag, TipoRec, Sez and Valuta a blank; numbers, colours, font size,
  // styles, size, position, alignment and frame flags 0; Campo, Contenuto,
  // FontTipo and NomeImg empty; FrameWidth 1. Other members keep their
  // values.
  static void ResetModelRecord(ModelFieldRecord& record);
};

// Record n of a model file from its bytes, a stored record's texts trimmed;
// a damaged one is refused naming it (DamagedModelMessage).
Outcome DecodeModelRecord(const QString& path, int n, const QByteArray& bytes, ModelFieldRecord* record);

// Reads record n of a file of fixed records of `size` bytes (n = 0 only
// counts). A missing file is created empty.
Outcome ReadFixedRecord(const QString& path, int size, int n, QByteArray* bytes, int* count);
Outcome WriteFixedRecord(const QString& path, const QByteArray& bytes, int n);

}  // namespace crv
