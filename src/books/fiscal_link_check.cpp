/*
 * Decides whether an operator and company may work with the tax-return package of a given year and
 * module, and on success fills a record describing the link. The tests run in a fixed order
 * because later ones use what earlier ones fetched: program file, database, linked company, user
 * row, company row, group, module flags. The first test that fails ends the check with its text in
 * the Outcome. The caller's identity arrives as a struct, which CurrentFiscalLinkCaller builds
 * from the run values.
 */
#include "books/fiscal_link_check.h"

#include <QList>
#include <QVariant>

#include "books/company_values.h"
#include "books/fiscal_database.h"
#include "books/fiscal_files.h"
#include "common/folders.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "platform/paths.h"

namespace crv {

TRecLinkFiscali RecLinkFiscali;

namespace {

// Modules whose use is not switched on per company in the package.
bool ModuleWithoutCompanyFlag(const QString& module) {
  return module == QLatin1String("F24") || module == QLatin1String("DOC") || module == QLatin1String("ANA");
}

// The return model of "RED" follows the company's kind of taxpayer.
QString ResolveModule(const QString& module, const FiscalRow& company) {
  QString resolved = module;
  if (module != QLatin1String("RED")) return resolved;
  // The loop does not stop at the first hit, so the last flagged model wins: with MOD740 and
  // MOD760 both set the result is "760". With none set "RED" itself remains.
  for (const char* model : {"740", "750", "760"})
    if (company.Flag(QStringLiteral("MOD") + QLatin1String(model))) resolved = QLatin1String(model);
  return resolved;
}

// An F24 form is handed over by its file name and record in the archive.
void ResolveF24Form(const QString& year, const QString& fiscalCompany, QString& key, QString& recordNumber) {
  // The key goes in as the IDKEY to find and comes back as the FILENAME of the row.
  QList<QVariantList> rows;
  QStringList columns;
  const bool read = DataControl->DBFiscali.Select(
      QStringLiteral("SELECT FILENAME, NRREC FROM ARCF24 WHERE ANNO = ? AND CODDITTA = ? AND IDKEY = ?"),
      {year, fiscalCompany, key}, &rows, &columns);
  if (read && !rows.isEmpty()) {
    key = rows.first().value(0).toString().trimmed();
    recordNumber = rows.first().value(1).toString();
  } else {
    // A failed read ends like a missing row: the key is emptied and recordNumber keeps what the
    // caller passed.
    key.clear();
  }
}

// Text that is not a whole number, empty text included, counts as record 0; " 12 " gives 12.
qint32 RecordNumberOf(const QString& text) {
  bool ok = false;
  const qint32 n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

TFiscalLinkCaller CurrentFiscalLinkCaller() {
  return {OperatorCode, OperatorPassword, CurrentCompanyCode, CompanyDatabasePath};
}

Outcome CheckFiscalLink(const TFiscalLinkCaller& caller, const QString& year, const QString& module,
                        const QString& key, const QString& recordNumber, const QString& fileName,
                        TRecLinkFiscali* out) {
  *out = TRecLinkFiscali{};
  if (!PathExistsNoCase(FiscalProgramPath(year)))
    return Outcome::Failure(QStringLiteral("Procedura fiscali ") + year + QStringLiteral(" non installata"));
  // Must be noted before OpenFiscalDatabase, so that a refusal closes only a database this call
  // opened.
  const bool wasOpen = DataControl && DataControl->DBFiscali.Connected();
  auto refuse = [wasOpen](const QString& message) {
    if (!wasOpen) CloseFiscalDatabase();
    return Outcome::Failure(message);
  };
  if (!OpenFiscalDatabase())
    return refuse(QStringLiteral("Modulo fiscali non installato nella cartella: ") + DataRoot);

  // The package has its own company codes; from here on its tables are read with this one, not
  // with caller.CompanyCode.
  const QString fiscalCompany = FindFiscalCompany(caller.CompanyCode);
  if (fiscalCompany.isEmpty())
    return refuse(QStringLiteral("Nessuna ditta presente in fiscali con codice collegamento Corvela = ") +
                  caller.CompanyCode);

  const std::optional<FiscalRow> user = FiscalRow::Read(QStringLiteral("USER"), QStringLiteral("COD"),
                                                        caller.OperatorCode);
  if (!user || user->Text(QStringLiteral("PASSWORD")) != caller.OperatorPassword)
    return refuse(QStringLiteral("Codice utente corrente non presente in Fiscali o password diversa"));

  const std::optional<FiscalRow> company =
      FiscalRow::Read(QStringLiteral("DITTE"), QStringLiteral("COD"), fiscalCompany);
  if (!company) return refuse(QStringLiteral("Ditta ") + fiscalCompany + QStringLiteral(" non accessibile in fiscali"));

  const QString userGroup = user->Text(QStringLiteral("GRUPPO")).trimmed();
  // A user without a group may reach every company, and the operator SYS is exempt from the
  // comparison.
  if (!userGroup.isEmpty() && caller.OperatorCode != QLatin1String("SYS") &&
      company->Text(QStringLiteral("GRUPPO")).trimmed() != userGroup)
    return refuse(QStringLiteral("L'utente corrente non ha diritti di accesso in fiscali alla ditta ") + fiscalCompany);

  // The resolved name serves the flags and the key only. For "RED" with MOD750 set, MOD750 and
  // NO750 are tested, while out->Module stays "RED".
  const QString resolved = ResolveModule(module, *company);
  if (!ModuleWithoutCompanyFlag(resolved) && !company->Flag(QStringLiteral("MOD") + resolved))
    return refuse(QStringLiteral("Modulo ") + resolved + QStringLiteral(" non previsto in fiscali") +
                  QLatin1Char('\r') + QStringLiteral(" per la ditta ") + fiscalCompany);
  if (user->Flag(QStringLiteral("NO") + resolved))
    return refuse(QStringLiteral("L'utente corrente non ha diritti di accesso in fiscali al modulo ") + resolved);

  // A leading "@" stands for the resolved module: "@A1" becomes "750A1" when "RED" resolved to
  // "750".
  QString linkKey = key.startsWith(QLatin1Char('@')) ? resolved + key.mid(1) : key;
  QString linkRecord = recordNumber;
  if (module == QLatin1String("F24") && year >= QLatin1String("2007") && linkKey.size() == 12)
    ResolveF24Form(year, fiscalCompany, linkKey, linkRecord);

  // Filled only after the last test, so a refused call leaves the defaults set on entry.
  out->Linked = true;
  out->FiscalCompany = fiscalCompany;
  out->CompanyName = company->Text(QStringLiteral("DES"));
  out->Year = year;
  out->Module = module;
  out->IdKey = linkKey;
  out->NrRec = RecordNumberOf(linkRecord);
  out->FileName = fileName;
  return Outcome::Success();
}

}  // namespace crv
