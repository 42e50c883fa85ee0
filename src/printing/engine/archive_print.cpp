/*
 * Files official prints as archive PDFs and keeps the page information in the database in step
 * with them. ArchiveOfficialPrint takes the last page of an earlier period, lets the runner print
 * into a part file, completes that file, moves it over the archive file and then stores the pages.
 * ClearArchivePeriod goes the other way for a whole period, emptying the database values before it
 * deletes the files. The remaining functions turn a period into dates and find the sections that
 * have documents to print.
 */
#include "printing/engine/archive_print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "books/company_context.h"
#include "books/company_values.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {

namespace {

// The part file of a run: beside the archive file, so the final rename stays
// on one file system.
QString PartFile(const QString& target) { return target + QStringLiteral(".part"); }

// On POSIX the rename replaces an existing target in one step, so a reader finds either the old
// file or the new one. The error_code form reports a failure instead of throwing.
Outcome ReplaceFile(const QString& from, const QString& to) {
  std::error_code error;
  std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
  if (error) return Outcome::Failure(QStringLiteral("Impossibile scrivere il file ") + to);
  return Outcome::Success();
}

}  // namespace

// Period 14 of 2024 gives first = 3 * (14 - 13) + 1 = 4 and three months: 1 April to 30 June. The
// end is the day before the next period starts, which also settles leap years. On false the dates
// are left untouched.
bool ArchivePeriodDates(int period, const QString& year, QDate* from, QDate* to) {
  bool ok = false;
  const int y = year.trimmed().toInt(&ok);
  if (!ok || y < 1) return false;
  int first = 0, months = 0;
  if (period >= 1 && period <= 12) {
    first = period;
    months = 1;
  } else if (period >= kFirstQuarterPeriod && period <= kLastQuarterPeriod) {
    first = 3 * (period - kFirstQuarterPeriod) + 1;
    months = 3;
  } else {
    return false;
  }
  *from = QDate(y, first, 1);
  *to = from->addMonths(months).addDays(-1);
  return true;
}

Outcome ArchiveOfficialPrint(CompanyContext& company, const TAutoPrint& print, int lookBack,
                             const PdfDocumentInfo& info, const ArchivePrintRunner& run, int* pages) {
  if (pages) *pages = 0;
  const QString target = IAutoStp::GetArchiveFile(print);
  if (target.isEmpty()) return Outcome::Failure(QStringLiteral("Stampa senza nome di archivio"));
  const TRecPageInfo earlier = IAutoStp::FindEarlierPages(company, print, lookBack);
  int start = earlier.Found ? earlier.LastPage : 0;
  const QString part = PartFile(target);
  // A part file left by an interrupted run must go first, or the check after printing could take
  // it for this run's output.
  QFile::remove(part);
  int made = 0;
  if (Outcome printed = run(part, &start, &made); !printed) {
    QFile::remove(part);
    return printed;
  }
  if (made > 0) {
    // The runner's page count alone is not enough: the file must exist and hold something before
    // it may replace the archive.
    if (!QFileInfo(part).isFile() || QFileInfo(part).size() == 0) {
      QFile::remove(part);
      return Outcome::Failure(QStringLiteral("Impossibile scrivere il file ") + target);
    }
    if (Outcome described = SetPdfDocumentInfo(part, info); !described) {
      QFile::remove(part);
      return described;
    }
    if (Outcome replaced = ReplaceFile(part, target); !replaced) {
      QFile::remove(part);
      return replaced;
    }
  } else {
    // An empty run also removes the archive file of an earlier run, and does so before the page
    // information changes.
    QFile::remove(part);
    if (QFile::exists(target) && !QFile::remove(target))
      return Outcome::Failure(QStringLiteral("Impossibile cancellare il file ") + target);
  }
  // start is passed as the runner left it, which may no longer be the last page found above.
  if (Outcome stored = IAutoStp::StorePageInfo(company, print, start, made); !stored) return stored;
  if (pages) *pages = made;
  return Outcome::Success();
}

Outcome RegisterSectionsWithDocuments(CompanyContext& company, int kind, const QString& year, const QDate& from,
                                      const QDate& to, std::vector<std::pair<QString, QString>>* sections) {
  sections->clear();
  if (kind < 1 || kind > 7) return Outcome::Failure(QStringLiteral("Tipo registro errato"));
  QString sql = QStringLiteral("SELECT DISTINCT CODATT, NRSEZ FROM MOVIVA WHERE ANNO = ? AND ");
  QVariantList params{year.trimmed()};
  if (kind == 7) {
    sql += QStringLiteral("TIPOREG IN ('1', '2', '3')");
  } else {
    sql += QStringLiteral("TIPOREG = ?");
    // Kinds 4 to 6 read the same registers as 1 to 3: kind 5 selects TIPOREG '2'.
    params << QString::number(kind > 3 ? kind - 3 : kind);
  }
  sql += QStringLiteral(" AND DATREG >= ? AND DATREG <= ? ORDER BY CODATT, NRSEZ");
  params << SqlDate(from) << SqlDate(to);
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> rows;
  if (!db.Select(sql, params, &rows)) return Outcome::Failure(db.LastError());
  if (kind == 7) {
    // Kind 7 covers all three registers in one print, so the single empty pair says only that
    // there are documents.
    if (!rows.isEmpty()) sections->emplace_back();
    return Outcome::Success();
  }
  for (const QVariantList& row : rows)
    sections->emplace_back(row.value(0).toString().trimmed(), row.value(1).toString().trimmed());
  return Outcome::Success();
}

Outcome ClearArchivePeriod(CompanyContext& company, int kind, const QString& year, int period) {
  const QString key = IAutoStp::GetPrintKey(kind, period);
  if (key.isEmpty()) return Outcome::Failure(QStringLiteral("Stampa senza nome di archivio"));
  TMAdoConnection& db = company.Connection();
  NestedTransaction transaction(db);
  if (!transaction.Began()) return transaction.BeginFailure();
  // The key is a literal prefix: its "_" must not match any character.
  QString pattern = key;
  // The backslash is doubled first; done later, it would also double the ones added before "%" and
  // "_".
  pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('%'), QStringLiteral("\\%"))
      .replace(QLatin1Char('_'), QStringLiteral("\\_"));
  if (!db.Execute(QStringLiteral("UPDATE FLAGVALUE SET VALSTR = '' WHERE ANNO = ? AND FLAGNAME LIKE ? ESCAPE '\\'"),
                  {year.trimmed(), pattern + QLatin1Char('%')}))
    return Outcome::Failure(db.LastError());
  // The commit comes before any file is touched, so a failed update leaves the files in place. If
  // a file cannot be deleted the values are already emptied, and calling again takes up the
  // remaining files.
  if (Outcome committed = transaction.Commit(); !committed) return committed;
  // Only this period's files: the key itself or the key followed by its
  // activity and section.
  QDir folder(CompanyFolder + QStringLiteral("/REG-") + year.trimmed());
  if (!folder.exists()) return Outcome::Success();
  for (const QString& name : folder.entryList(QDir::Files)) {
    const QString base = QFileInfo(name).completeBaseName();
    if (QFileInfo(name).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) continue;
    // With key K1 the files K1.pdf and K1_A.pdf are removed, while K10.pdf stays.
    if (base.compare(key, Qt::CaseInsensitive) != 0 &&
        !base.startsWith(key + QLatin1Char('_'), Qt::CaseInsensitive))
      continue;
    if (!folder.remove(name))
      return Outcome::Failure(QStringLiteral("Impossibile cancellare il file ") + folder.filePath(name));
  }
  return Outcome::Success();
}

}  // namespace crv
