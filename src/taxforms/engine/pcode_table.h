#pragma once
#include <QString>

#include <memory>

#include "common/outcome.h"
#include "taxforms/engine/conf_pcode.h"

namespace crv {

class TPCodeQuadro;

// A quadro read and written as a table: no program, screen or event, its
// fields by name. Changing the company, model or year closes it.
class TPCodeTable {
 public:
  explicit TPCodeTable(const TaxFormEnvironment& environment);
  ~TPCodeTable();

  const QString& CodDitta() const { return codDitta_; }
  const QString& ModName() const { return modName_; }
  const QString& AnnoFisc() const { return annoFisc_; }
  void SetCodDitta(const QString& value);
  void SetModName(const QString& value);
  void SetAnnoFisc(const QString& value);

  // A damaged quadro answers false with the model file's message.
  Outcome OpenTable(const QString& name);
  void CloseTable();
  bool IsOpen() const { return open_; }
  bool MultiRecord() const { return multiRecord_; }
  const QString& Name() const { return name_; }
  bool ReadRecord(int record);
  bool WriteRecord(int record);
  int LocateRecord(const QString& fieldName, const QString& value);
  double GetNum(const QString& fieldName);
  QString GetText(const QString& fieldName);
  void PutText(const QString& fieldName, const QString& text);
  TPCodeQuadro& Quadro() { return *quadro_; }

 private:
  TConfPCode conf_;
  std::unique_ptr<TPCodeQuadro> quadro_;
  QString codDitta_, modName_, annoFisc_, name_;
  bool open_ = false;
  bool multiRecord_ = false;
};

}  // namespace crv
