#include "shell/fiscal_link/fiscal_link.h"

#include <QStringList>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "framework/operator_right_check.h"
#include "framework/appexec.h"
#include "platform/paths.h"
#include "shell/fiscal_link/fiscal_database.h"
#include "shell/fiscal_link/fiscal_files.h"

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
  for (const char* model : {"740", "750", "760"})
    if (company.Flag(QStringLiteral("MOD") + QLatin1String(model))) resolved = QLatin1String(model);
  return resolved;
}

// An F24 form is handed over by its file name and record in the archive.
void ResolveF24Form(const QString& year, const QString& fiscalCompany, QString& key, QString& recordNumber) {
  QList<QVariantList> rows;
  QStringList columns;
  const bool read = DataControl->DBFiscali.Select(
      QStringLiteral("SELECT FILENAME, NRREC FROM ARCF24 WHERE ANNO = ? AND CODDITTA = ? AND IDKEY = ?"),
      {year, fiscalCompany, key}, &rows, &columns);
  if (read && !rows.isEmpty()) {
    key = rows.first().value(0).toString();
    recordNumber = rows.first().value(1).toString();
  } else {
    key.clear();
  }
}

qint32 RecordNumberOf(const QString& text) {
  bool ok = false;
  const qint32 n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

QStringList FiscalProgramArguments(const TFiscalLinkCaller& caller, const TRecLinkFiscali& link) {
  return {QStringLiteral("QVA"),
          caller.OperatorCode,
          link.FiscalCompany,
          link.Year,
          link.Module,
          caller.CompanyDatabasePath,
          link.IdKey,
          QString::number(link.NrRec),
          link.FileName};
}

bool LinkToFiscalProgram(const TFiscalLinkCaller& caller, const QString& year, const QString& module,
                         const QString& key, const QString& recordNumber, const QString& fileName,
                         bool onlyCheck) {
  RecLinkFiscali = TRecLinkFiscali{};
  if (!CheckOperatorRight(QStringLiteral("MENUFISC"), true)) return false;
  const QString program = FiscalProgramPath(year);
  if (!PathExistsNoCase(program)) {
    ShowErrorBox(QStringLiteral("Procedura fiscali ") + year + QStringLiteral(" non installata"));
    return false;
  }
  const bool wasOpen = DataControl && DataControl->DBFiscali.Connected();
  auto refuse = [wasOpen](const QString& message) {
    ShowErrorBox(message);
    if (!wasOpen) CloseFiscalDatabase();
    return false;
  };
  if (!OpenFiscalDatabase())
    return refuse(QStringLiteral("Modulo fiscali non installato nella cartella: ") + DataRoot);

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
  if (!userGroup.isEmpty() && caller.OperatorCode != QLatin1String("SYS") &&
      company->Text(QStringLiteral("GRUPPO")).trimmed() != userGroup)
    return refuse(QStringLiteral("L'utente corrente non ha diritti di accesso in fiscali alla ditta ") + fiscalCompany);

  const QString resolved = ResolveModule(module, *company);
  if (!ModuleWithoutCompanyFlag(resolved) && !company->Flag(QStringLiteral("MOD") + resolved))
    return refuse(QStringLiteral("Modulo ") + resolved + QStringLiteral(" non previsto in fiscali") +
                  QLatin1Char('\r') + QStringLiteral(" per la ditta ") + fiscalCompany);
  if (user->Flag(QStringLiteral("NO") + resolved))
    return refuse(QStringLiteral("L'utente corrente non ha diritti di accesso in fiscali al modulo ") + resolved);

  QString linkKey = key.startsWith(QLatin1Char('@')) ? resolved + key.mid(1) : key;
  QString linkRecord = recordNumber;
  if (module == QLatin1String("F24") && year >= QLatin1String("2007") && linkKey.size() == 12)
    ResolveF24Form(year, fiscalCompany, linkKey, linkRecord);

  TRecLinkFiscali link;
  link.Linked = true;
  link.FiscalCompany = fiscalCompany;
  link.CompanyName = company->Text(QStringLiteral("DES"));
  link.Year = year;
  link.Module = module;
  link.IdKey = linkKey;
  link.NrRec = RecordNumberOf(linkRecord);
  link.FileName = fileName;

  if (onlyCheck) {
    RecLinkFiscali = link;
    return true;
  }
  CloseFiscalDatabase();
  // The program started is the one whose presence was checked above.
  TAppExec exec;
  exec.SetExeName(program);
  exec.SetExeParams(FiscalProgramArguments(caller, link));
  exec.SetChangeDir(false);
  try {
    exec.Execute();
  } catch (const EAppExec& e) {
    ShowErrorBox(QStringLiteral("Procedura fiscali ") + year + QStringLiteral(": ") + e.Message());
    return false;
  }
  RecLinkFiscali = link;
  return true;
}

}  // namespace crv
