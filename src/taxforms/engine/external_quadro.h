#pragma once
#include <QString>

#include <memory>

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/field_values.h"
#include "taxforms/engine/quadri_menu.h"

namespace crv {

class QuadroHost;
class TMAdoTable;
class TPCodeObj;
class TPCodeQuadro;
struct TFieldAddress;

// A quadro opened inside another one: a whole engine of its own (its
// configuration, a list-only section menu and a quadro without screen) on
// which records are read, written and deleted and fields read and written.
class TExternalQuadro {
 public:
  explicit TExternalQuadro(const TaxFormEnvironment& environment);
  ~TExternalQuadro();

  QString AnnoFisc, ModName;
  QString CurrentQuadro, FileMnu, FileSet;
  TMAdoTable *TableDitte = nullptr, *TableCodAtt = nullptr, *TableComuni = nullptr;
  TPCodeObj* PCodeObj = nullptr;

  // Always true; IsOpen tells whether the quadro opened.
  bool OpenQuadro(const QString& name, const QString& model, const QString& year, const QString& company,
                  const QString& linkedCompany, const QString& menuFile, const QString& statusFile, int record,
                  bool show, QuadroHost* host = nullptr);
  void CloseQuadro();
  bool IsOpen() const { return open_; }
  bool GotoRecord(int record);
  bool DeleteRecord(int record);
  bool SaveRecord();
  // A field of the open quadro (the reference's storage taken as its own
  // record); empty and storage type 0 when closed.
  FieldValue GetFieldValue(const TFieldAddress& address, bool* found = nullptr);
  void PutFieldText(const QByteArray& operand, const QString& text, double number);
  void PutFieldNumbers(const QByteArray& operand, double added, double removed);
  QString GetVirtualPath(TVirtualPath kind);
  int CurrentNrRec() const { return currentNrRec_; }
  void SetCurrentNrRec(int record);
  const QString& CurrentCodDitta() const { return currentCodDitta_; }
  void SetCurrentCodDitta(const QString& company);

  TConfPCode& Conf() { return conf_; }
  TQuadriMnu& Menu() { return menu_; }
  TPCodeQuadro& Quadro() { return *quadro_; }

 private:
  TConfPCode conf_;
  TQuadriMnu menu_;
  std::unique_ptr<TPCodeQuadro> quadro_;
  bool open_ = false;
  int currentNrRec_ = 0;
  QString currentCodDitta_;
};

}  // namespace crv
