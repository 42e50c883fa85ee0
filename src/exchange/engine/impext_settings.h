#pragma once
#include <QString>
#include <QStringList>

#include <array>

namespace crv {

// The parameters of the import of external VAT documents, kept as
// name=value lines (Windows-1252) in IMPEXT.TXT of the company folder: the
// folder the file dialog starts in, the external company whose records
// are imported, the activity that receives them, six causal pairs (the
// external causal, this company's VAT causal, the register section) and
// six VAT pairs (the external code, this company's VAT code).
struct ImportCausalPair {
  QString CAUORIG, CAUDEST, SEZ;
};
struct ImportVatPair {
  QString IVAORIG, IVADEST;
};
struct ImportSettings {
  QString CARTELLA, CODDITTA_ORIG, CODATT;
  std::array<ImportCausalPair, 6> causals;
  std::array<ImportVatPair, 6> vatCodes;

  // The 33 values in the file's key order, and back.
  QStringList Keys() const;
  QString Value(const QString& key) const;
  bool SetValue(const QString& key, const QString& value);
};

inline constexpr char kImportSettingsFile[] = "IMPEXT.TXT";

// What a company without IMPEXT.TXT starts from: causals 001, 011, 012,
// VAT code 020, and its first activity.
ImportSettings DefaultImportSettings(const QString& firstActivity);

// Reads the file over settings (keys missing stay empty; a missing file
// gives the defaults and is not written). False with error naming the
// file and the line when a line does not parse (no "=", an unknown key).
bool LoadImportSettings(const QString& path, const QString& firstActivity, ImportSettings* settings,
                        QString* error);
// Writes every value in the key order. False when it cannot be written.
bool SaveImportSettings(const QString& path, const ImportSettings& settings);

// The mapping. A causal maps through the first pair with its code (exact
// comparison), and only when that pair has a destination: a later pair
// with the same code is never reached. Blank or all-zero codes: no causal,
// no section; VAT codes likewise map to nothing.
QString MapCausal(const ImportSettings& s, const QString& code);
// The first pair's section, "A" when it is empty; empty when no pair matches.
QString MapSection(const ImportSettings& s, const QString& code);
QString MapVatCode(const ImportSettings& s, const QString& code);
bool IsCausalMapped(const ImportSettings& s, const QString& code);
// A blank or all-zero code is mapped (a line without amounts needs none).
bool IsVatCodeMapped(const ImportSettings& s, const QString& code);

}  // namespace crv
