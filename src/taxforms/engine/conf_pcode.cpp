/*
 * Builds folder paths as text from a root, a fiscal year, a model and a company. The key setters
 * clear one shared flag, and the next getter that goes through CheckFolders runs EnsureFolders,
 * which sets the flag again and calls those same getters to learn what to create. The private
 * helpers only join text, so the getters add the folder check and the tests for missing keys.
 */
#include "taxforms/engine/conf_pcode.h"

#include <QFile>

#include "common/folders.h"
#include "platform/paths.h"

namespace crv {
namespace {

QString Join(const QString& base, const QString& name) { return base + QLatin1Char('/') + name; }
QString Or(const QString& given, const QString& fallback) { return given.isEmpty() ? fallback : given; }
// An empty model and the word "DEFAULT" both stand for the model set in the object.
bool NoModel(const QString& model) { return model.isEmpty() || model == QLatin1String("DEFAULT"); }

// The first line of the redirection file, without its line end; empty when
// it cannot be read.
QString FirstLineOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Only the first line counts. The loop below strips both "\r\n" and "\n", since a line end left
  // on would become part of every path built on this root.
  QByteArray line = file.readLine();
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return NativePath(QString::fromLocal8Bit(line));
}

}  // namespace

TVirtualPath VirtualPathFromName(const QString& name) {
  // The models folders (vPathModelli and its PDF and RTF kinds) have no word here, so no name
  // leads to them.
  static const struct { const char* word; TVirtualPath kind; } kWords[] = {
      {"PROGRAM", vPathProgram}, {"ANACOM", vPathAnacom}, {"ANADITT", vPathAnaDitta},
      {"BINANA", vPathBinAna},   {"FISC", vPathFisc},     {"BASEFIS", vPathBaseFisc},
      {"BINFISC", vPathBinFisc}, {"MOD", vPathMod},       {"BINMOD", vPathBinMod},
      {"DATICOM", vPathDatiCom}, {"DATI", vPathDati}};
  for (const auto& w : kWords)
    if (name == QLatin1String(w.word)) return w.kind;
  return vPathDati;
}

TConfPCode::TConfPCode(TaxFormEnvironment environment) : env_(std::move(environment)) {}

// Nothing is created here. The tree is made at the next checked getter, so several keys can be set
// in a row without creating folders for the combinations in between.
void TConfPCode::SetCodDitta(const QString& value) {
  if (value == codDitta_) return;
  codDitta_ = value;
  foldersChecked_ = false;
}

void TConfPCode::SetModName(const QString& value) {
  if (value == modName_) return;
  modName_ = value;
  foldersChecked_ = false;
}

void TConfPCode::SetAnnoFisc(const QString& value) {
  if (value == annoFisc_) return;
  annoFisc_ = value;
  foldersChecked_ = false;
}

QString TConfPCode::GetProgramPath() const { return Root(); }

// The redirection file is looked up and read again on each call, so a change to it shows in the
// next path, but it does not clear foldersChecked_.
QString TConfPCode::Root() const {
  if (env_.programKind != QLatin1String("FISCALI")) return Join(env_.dataRoot, QStringLiteral("FISCALI"));
  const QString redirection = FindInFolder(env_.programFolder, QStringLiteral("PCODE.DIR"));
  if (redirection.isEmpty()) return env_.programFolder;
  return FirstLineOf(redirection);
}

// The result of EnsureFolders is dropped: a getter answers its path even when creating the tree
// failed, and no further try is made until a key changes or EnsureFolders is called directly.
void TConfPCode::CheckFolders() {
  if (!foldersChecked_) EnsureFolders();
}

QString TConfPCode::FiscFolderOf(const QString& year) const {
  return Root() + QStringLiteral("/FISC") + Or(year, annoFisc_);
}

// With modName_ "ABC" and annoFisc_ "2020", empty arguments give <root>/FISC2020/ABC-2020. A year
// passed in replaces both places where the year appears.
QString TConfPCode::ModFolderOf(const QString& model, const QString& year) const {
  const QString m = NoModel(model) ? modName_ : model;
  return Join(FiscFolderOf(year), m + QLatin1Char('-') + Or(year, annoFisc_));
}

QString TConfPCode::GetAnacomPath() {
  CheckFolders();
  return Join(Root(), QStringLiteral("ANACOM"));
}

QString TConfPCode::GetAnaDittaPath() {
  CheckFolders();
  if (codDitta_.isEmpty()) return {};
  return Join(Root(), QStringLiteral("ANACOM/DATI") + codDitta_);
}

QString TConfPCode::GetModelliPath(const QString& year) {
  CheckFolders();
  // The object's own year is tested, not the argument: passing a year does not make up for an
  // empty annoFisc_.
  if (codDitta_.isEmpty() || annoFisc_.isEmpty()) return {};
  return Join(Root(), QStringLiteral("ANACOM/DATI") + codDitta_ + QStringLiteral("/MOD") + Or(year, annoFisc_));
}

QString TConfPCode::GetModelliPDFPath(const QString& year) {
  const QString models = GetModelliPath(year);
  // An empty answer is passed on as it is, because joining it would give "/PDF", a path at the
  // file system's root.
  return models.isEmpty() ? QString() : Join(models, QStringLiteral("PDF"));
}

QString TConfPCode::GetModelliRTFPath(const QString& year) { return GetModelliPDFPath(year); }

QString TConfPCode::GetFiscPath(const QString& year) {
  CheckFolders();
  return FiscFolderOf(year);
}

QString TConfPCode::GetBaseFiscPath(const QString& year) {
  return Join(GetFiscPath(year), QStringLiteral("BASEFISC"));
}

QString TConfPCode::GetModPath(const QString& model, const QString& year) {
  CheckFolders();
  return ModFolderOf(model, year);
}

QString TConfPCode::GetBinAnaPath() {
  CheckFolders();
  return Join(Root(), QStringLiteral("BIN"));
}

QString TConfPCode::GetBinFiscPath(const QString& year) {
  CheckFolders();
  if (annoFisc_.isEmpty()) return {};
  return Join(FiscFolderOf(year), QStringLiteral("BIN"));
}

QString TConfPCode::GetBinModPath(const QString& model, const QString& year) {
  CheckFolders();
  if (annoFisc_.isEmpty() || modName_.isEmpty()) return {};
  return Join(ModFolderOf(model, year), QStringLiteral("BIN"));
}

QString TConfPCode::GetDatiComPath(const QString& model, const QString& year) {
  return Join(GetModPath(model, year), QStringLiteral("DATICOM"));
}

QString TConfPCode::GetDatiPath(const QString& model, const QString& year) {
  CheckFolders();
  // Without a current model the company's folder under ANACOM serves as the data folder, whatever
  // model is passed.
  if (modName_.isEmpty()) return GetAnaDittaPath();
  return Join(ModFolderOf(model, year), QStringLiteral("DATI") + codDitta_);
}

QString TConfPCode::GetModelBinPath(const QString& model, const QString& year) {
  // Without a model of its own the answer is for the current model and year, and the year passed
  // is not used.
  if (NoModel(model)) return GetBinModPath();
  if (model == QLatin1String("ANACOM")) return GetBinAnaPath();
  CheckFolders();
  // Built directly instead of through GetBinModPath, which answers empty while no current model is
  // set.
  return Join(FiscFolderOf(year), model + QLatin1Char('-') + Or(year, annoFisc_) + QStringLiteral("/BIN"));
}

QString TConfPCode::GetModelDatiPath(const QString& model, const QString& year) {
  if (NoModel(model)) return GetDatiPath();
  if (model == QLatin1String("ANACOM")) return GetAnaDittaPath();
  CheckFolders();
  return Join(FiscFolderOf(year),
              model + QLatin1Char('-') + Or(year, annoFisc_) + QStringLiteral("/DATI") + codDitta_);
}

QString TConfPCode::GetModelDatiComPath(const QString& model, const QString& year) {
  if (NoModel(model)) return GetDatiComPath();
  if (model == QLatin1String("ANACOM")) return GetAnacomPath();
  CheckFolders();
  return Join(FiscFolderOf(year), model + QLatin1Char('-') + Or(year, annoFisc_) + QStringLiteral("/DATICOM"));
}

QString TConfPCode::GetVirtualPath(TVirtualPath kind, const QString& model, const QString& year) {
  switch (kind) {
    case vPathProgram: return GetProgramPath();
    case vPathAnacom: return GetAnacomPath();
    case vPathFisc: return GetFiscPath(year);
    case vPathBaseFisc: return GetBaseFiscPath(year);
    case vPathMod: return GetModPath(model, year);
    case vPathBinAna: return GetBinAnaPath();
    case vPathBinFisc: return GetBinFiscPath(year);
    case vPathBinMod: return GetBinModPath(model, year);
    case vPathDatiCom: return GetDatiComPath(model, year);
    case vPathDati: return GetDatiPath(model, year);
    case vPathAnaDitta: return GetAnaDittaPath();
    case vPathModelli: return GetModelliPath(year);
    case vPathModelliPDF: return GetModelliPDFPath(year);
    case vPathModelliRTF: return GetModelliRTFPath(year);
  }
  // Reached for a kind that has no case above. Leaving out a default label lets compilers warn
  // when an enumerator is not handled.
  return GetDatiPath();
}

bool TConfPCode::EnsureFolders() {
  // Set before any getter is called: each one below goes through CheckFolders, which would
  // otherwise start EnsureFolders again without end.
  foldersChecked_ = true;
  auto ensure = [](const QString& path) { return EnsureFolder(path); };
  if (!ensure(GetAnacomPath())) return false;
  if (!codDitta_.isEmpty() && !ensure(GetAnaDittaPath())) return false;
  // The BIN folder is made only at the level where the keys stop: under the root without a year,
  // under the year without a model, otherwise under the model.
  if (annoFisc_.isEmpty()) return ensure(GetBinAnaPath());
  // Parents stand before their children in this list, since each step adds one level: the models
  // folder before its PDF folder, the year's folder before BASEFISC.
  for (const QString& folder : {GetModelliPath(), GetModelliPDFPath(), GetModelliRTFPath(), GetFiscPath(),
                                GetBaseFiscPath()})
    if (!ensure(folder)) return false;
  if (modName_.isEmpty()) return ensure(GetBinFiscPath());
  for (const QString& folder : {GetModPath(), GetBinModPath(), GetDatiComPath()})
    if (!ensure(folder)) return false;
  // Comes last because it lies inside the model folder made just above. Without a company its name
  // would be a bare "DATI", so it is left out.
  if (!codDitta_.isEmpty() && !ensure(GetDatiPath())) return false;
  return true;
}

}  // namespace crv
