/*
 * Works out where a quadro's programs, data and tables lie, and which slot holds a table. With a
 * configuration in conf_ the folder methods ask it for the path; without one they join names under
 * env_.programFolder, and most of them first create the tree through MakeOwnFolders. The flag
 * ownFoldersMade_ keeps that creation to one run until the year or model changes. Header loading,
 * table paths and the holiday file are built on these folder methods.
 */
#include <QDir>

#include "common/folders.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/pcode_quadro.h"

// The folders of a quadro: asked from its engine configuration, or built
// from its own year, model and company under the program folder.

namespace crv {
namespace {

QString Join(const QString& base, const QString& name) { return base + QLatin1Char('/') + name; }
bool RegistryModel(const QString& m) { return m == QLatin1String("ANACOM") || m == QLatin1String("ANADITT"); }

}  // namespace

QString TPCodeQuadro::OwnYear() const { return conf_ ? conf_->AnnoFisc() : annoFisc_; }

QString TPCodeQuadro::FolderOf(TVirtualPath kind, const QString& model, const QString& year) {
  return conf_ ? conf_->GetVirtualPath(kind, model, year) : QString();
}

void TPCodeQuadro::MakeOwnFolders() {
  if (!conf_ && !ownFoldersMade_) EnsureFolders();
}

// Only a real change of year clears the flag, so the next folder request creates the tree for the
// new year; setting the same year again costs nothing. SetModName does the same for the model.
void TPCodeQuadro::SetAnnoFisc(const QString& year) {
  if (year != annoFisc_) ownFoldersMade_ = false;
  annoFisc_ = year;
}

void TPCodeQuadro::SetModName(const QString& model) {
  if (model != modName_) ownFoldersMade_ = false;
  modName_ = model;
}

QString TPCodeQuadro::ProgramFolder() {
  if (conf_) return FolderOf(vPathProgram);
  return env_.programFolder;
}

QString TPCodeQuadro::AnacomFolder() {
  if (conf_) return FolderOf(vPathAnacom);
  MakeOwnFolders();
  return Join(env_.programFolder, QStringLiteral("ANACOM"));
}

QString TPCodeQuadro::AnaDittaFolder() {
  if (conf_) return FolderOf(vPathAnaDitta);
  MakeOwnFolders();
  // Without a company there is no company folder, and the empty result says so; EnsureFolders
  // tests the code before asking.
  if (companyCode_.isEmpty()) return {};
  return Join(env_.programFolder, QStringLiteral("ANACOM/DATI") + companyCode_);
}

QString TPCodeQuadro::FiscFolder(const QString& year) {
  if (conf_) return FolderOf(vPathFisc, {}, year);
  MakeOwnFolders();
  return Join(env_.programFolder, QStringLiteral("FISC") + annoFisc_);
}

QString TPCodeQuadro::BaseFiscFolder(const QString& year) {
  if (conf_) return FolderOf(vPathBaseFisc, {}, year);
  return Join(FiscFolder(), QStringLiteral("BASEFISC"));
}

// The model and year arguments count only with a configuration; otherwise the quadro's own pair
// names the folder. Both registry models share the ANACOM folder here, while DatiFolder and
// DatiComFolder send ANADITT to its own.
QString TPCodeQuadro::ModFolder(const QString& model, const QString& year) {
  if (conf_) return RegistryModel(model) ? FolderOf(vPathAnacom) : FolderOf(vPathMod, model, year);
  return Join(FiscFolder(), modName_ + QLatin1Char('-') + annoFisc_);
}

QString TPCodeQuadro::BinFolder(const QString& model, const QString& year) {
  if (conf_) {
    if (model.size() == 3) return FolderOf(vPathBinMod, model, year);
    if (RegistryModel(model)) return FolderOf(vPathBinAna);
    return FolderOf(virtualPathBin_, model, year);
  }
  MakeOwnFolders();
  // The programs sit as deep as the known values allow. With program folder P, year 2010 and model
  // ABC the result is P/FISC2010/ABC-2010/BIN; without a model it is P/FISC2010/BIN, and without a
  // year P/BIN.
  if (annoFisc_.isEmpty()) return Join(env_.programFolder, QStringLiteral("BIN"));
  if (!modName_.isEmpty()) return Join(ModFolder(), QStringLiteral("BIN"));
  return Join(FiscFolder(), QStringLiteral("BIN"));
}

QString TPCodeQuadro::DatiComFolder(const QString& model, const QString& year) {
  if (conf_) {
    if (model == QLatin1String("ANADITT")) return FolderOf(vPathAnaDitta);
    if (model == QLatin1String("ANACOM")) return FolderOf(vPathAnacom);
    return FolderOf(vPathDatiCom, model, year);
  }
  return Join(ModFolder(), QStringLiteral("DATICOM"));
}

QString TPCodeQuadro::DatiFolder(const QString& model, const QString& year) {
  if (conf_) {
    if (model == QLatin1String("ANADITT")) return FolderOf(vPathAnaDitta);
    if (model == QLatin1String("ANACOM")) return FolderOf(vPathAnacom);
    return FolderOf(vPathDati, model, year);
  }
  return Join(ModFolder(), QStringLiteral("DATI") + companyCode_);
}

bool TPCodeQuadro::EnsureFolders() {
  if (conf_) {
    annoFisc_ = conf_->AnnoFisc();
    modName_ = conf_->ModName();
    companyCode_ = conf_->CodDitta();
    linkedCompanyCode_ = conf_->CodDittaCon();
  }
  // Set before the first folder method is called: without a configuration those methods call
  // MakeOwnFolders, which would enter EnsureFolders again without end if the flag were still
  // false.
  ownFoldersMade_ = true;
  if (!EnsureFolder(AnacomFolder())) return false;
  if (!companyCode_.isEmpty() && !EnsureFolder(AnaDittaFolder())) return false;
  if (annoFisc_.isEmpty()) return EnsureFolder(BinFolder());
  if (!EnsureFolder(FiscFolder()) || !EnsureFolder(BaseFiscFolder())) return false;
  if (modName_.isEmpty()) return EnsureFolder(BinFolder());
  if (!EnsureFolder(ModFolder()) || !EnsureFolder(BinFolder()) || !EnsureFolder(DatiComFolder())) return false;
  if (!companyCode_.isEmpty() && !EnsureFolder(DatiFolder())) return false;
  return true;
}

// An empty model or DEFAULT means the quadro's own folders, chosen by the folder word alone. With
// a named model and a configuration, DATICOM and the fallback use that model and year. The result
// ends with a slash, so a file name can be appended directly.
QString TPCodeQuadro::TableFolder(const QString& folderWord, const QString& model, const QString& year) {
  QString folder;
  const QString& w = folderWord;
  if (!model.isEmpty() && model != QLatin1String("DEFAULT")) {
    if (!conf_) folder = DatiFolder();
    else if (w == QLatin1String("DATICOM")) folder = conf_->GetModelDatiComPath(model, year);
    else if (w == QLatin1String("ANACOM")) folder = AnacomFolder();
    else if (w == QLatin1String("ANADITT")) folder = AnaDittaFolder();
    else if (w == QLatin1String("BASEFIS")) folder = BaseFiscFolder();
    else folder = conf_->GetModelDatiPath(model, year);
  } else if (conf_) {
    folder = conf_->GetVirtualPath(VirtualPathFromName(w));
  } else if (w == QLatin1String("ANACOM")) {
    folder = AnacomFolder();
  } else if (w == QLatin1String("ANADITT")) {
    folder = AnaDittaFolder();
  } else if (w == QLatin1String("BASEFIS")) {
    folder = BaseFiscFolder();
  } else if (w == QLatin1String("DATICOM")) {
    folder = DatiComFolder();
  } else {
    folder = DatiFolder();
  }
  return folder + QLatin1Char('/');
}

// DataFileName applies the same addressing codes when the files are written; the two must change
// together, or the engine would look for a data file under another name.
QString TPCodeQuadro::DataFileExt(int addressingCode) const {
  if (addressingCode == 13) return QLatin1Char('.') + env_.operatorCode;
  if (addressingCode == 14) return QStringLiteral(".NTW");
  return QStringLiteral(".DAT");
}

TDefHeader TPCodeQuadro::LoadDefHeader(const QString& name, const QString& model, const QString& year) {
  const QString folder = (!model.isEmpty() && model != QLatin1String("DEFAULT") && conf_)
                             ? conf_->GetModelBinPath(model, year)
                             : BinFolder();
  return LoadDefHeaderFrom(folder, name);
}

// The first open slot with the name wins and ends the search, unless it is slot 1: then a match in
// slots 11 to 28 takes its place. Open in 1 and 13 gives 13, in 1 and 9 gives 1, and nowhere gives
// 0.
int TPCodeQuadro::TableSlotNamed(const QString& name) const {
  int found = 0;
  for (int s = 1; s <= kTableSlots && (found == 0 || found == 1); ++s)
    if (tables_[s].open && tables_[s].name == name) {
      // A quadro whose header names its own data file among its linked
      // tables reads and writes it there, through the fields it stores in
      // that slot: its own record (slot 1) is the operator's.
      if (found == 1 && (s < 11 || s > 28)) continue;
      found = s;
    }
  return found;
}

QString TPCodeQuadro::OwnModel() const { return conf_ ? conf_->ModName() : modName_; }

int TPCodeQuadro::FindLinkedTable(const QString& name) const {
  if (name.isEmpty()) return 0;
  // Linked table i of the header belongs to slot i + 10, so the third one gives slot 13.
  for (int i = 1; i <= TDefHeader::kLinkedTables; ++i)
    if (header_.LinkedTable(i) == name) return i + 10;
  return 0;
}

QList<QDate> TPCodeQuadro::HolidayDates() {
  const QString year = conf_ ? conf_->AnnoFisc() : annoFisc_;
  // The extension is the last two digits of the year: 2010 reads FESTE.10.
  return ReadHolidayFile(QuadroFilePath(BinFolder(), QStringLiteral("FESTE"), QLatin1Char('.') + year.right(2)));
}

}  // namespace crv
