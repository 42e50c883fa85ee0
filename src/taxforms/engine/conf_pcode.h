#pragma once
#include <QString>

#include "taxforms/engine/pcode_types.h"
#include "taxforms/engine/taxform_environment.h"

namespace crv {

// The folder word of menus and program file references as a folder kind:
// "PROGRAM", "ANACOM", "ANADITT", "BINANA", "FISC", "BASEFIS", "BINFISC",
// "MOD", "BINMOD", "DATICOM", "DATI" (exact, upper case); any other word
// names vPathDati.
TVirtualPath VirtualPathFromName(const QString& name);

// Where the files of a tax-form workspace are: the keys fiscal year
// (AnnoFisc), tax-package company (CodDitta) and model (ModName) turned
// into folders under the engine root. The first folder asked for after a
// key changed creates the folder tree of the new keys (EnsureFolders).
// Getters that need a missing key answer an empty text. Paths are native,
// without a trailing separator.
class TConfPCode {
 public:
  explicit TConfPCode(TaxFormEnvironment environment = {});

  const TaxFormEnvironment& Environment() const { return env_; }
  void SetEnvironment(const TaxFormEnvironment& environment) { env_ = environment; }

  const QString& CodDitta() const { return codDitta_; }
  const QString& ModName() const { return modName_; }
  const QString& AnnoFisc() const { return annoFisc_; }
  const QString& CodDittaCon() const { return codDittaCon_; }
  bool ActiveTest() const { return activeTest_; }
  const QString& ActiveTestPath() const { return activeTestPath_; }
  // A different value clears the folders-checked flag; the same value
  // changes nothing.
  void SetCodDitta(const QString& value);
  void SetModName(const QString& value);
  void SetAnnoFisc(const QString& value);
  void SetCodDittaCon(const QString& value) { codDittaCon_ = value; }
  void SetActiveTest(bool value) { activeTest_ = value; }
  void SetActiveTestPath(const QString& value) { activeTestPath_ = value; }
  bool FoldersChecked() const { return foldersChecked_; }

  // The engine root: <data root>/FISCALI; in a build of kind "FISCALI" the
  // first line of PCODE.DIR in the program folder, or the program folder
  // without that file. Computed on every call, never created.
  QString GetProgramPath() const;
  QString GetAnacomPath();
  QString GetAnaDittaPath();
  QString GetModelliPath(const QString& year = {});
  QString GetModelliPDFPath(const QString& year = {});
  // The same folder as the PDF models.
  QString GetModelliRTFPath(const QString& year = {});
  QString GetFiscPath(const QString& year = {});
  QString GetBaseFiscPath(const QString& year = {});
  QString GetModPath(const QString& model = {}, const QString& year = {});
  QString GetBinAnaPath();
  QString GetBinFiscPath(const QString& year = {});
  QString GetBinModPath(const QString& model = {}, const QString& year = {});
  QString GetDatiComPath(const QString& model = {}, const QString& year = {});
  QString GetDatiPath(const QString& model = {}, const QString& year = {});
  // The folders of another model ("ANACOM": the registry area).
  QString GetModelBinPath(const QString& model, const QString& year);
  QString GetModelDatiPath(const QString& model, const QString& year);
  QString GetModelDatiComPath(const QString& model, const QString& year);
  QString GetVirtualPath(TVirtualPath kind, const QString& model = {}, const QString& year = {});

  // Creates the folder tree of the current keys, one level per step, in
  // order; the root is never created and the first failure ends the run.
  bool EnsureFolders();

 private:
  void CheckFolders();
  QString Root() const;
  QString FiscFolderOf(const QString& year) const;
  QString ModFolderOf(const QString& model, const QString& year) const;

  TaxFormEnvironment env_;
  QString codDitta_, modName_, annoFisc_, codDittaCon_;
  bool activeTest_ = false;
  QString activeTestPath_;
  bool foldersChecked_ = false;
};

}  // namespace crv
