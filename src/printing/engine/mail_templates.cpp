/*
 * Turns template files into a subject and note lines and back again, and fills the placeholders in
 * them. Loading and saving both ask MailTemplatePath for the file, which matches the typed name
 * against the folder's listing, so a template saved under another letter case lands in the file
 * already there. Filling placeholders is a separate step that changes a loaded template in place.
 */
#include "printing/engine/mail_templates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "common/folders.h"
#include "platform/codepage.h"

namespace crv {

namespace {
const QString kExtension = QStringLiteral(".IDM");
}

void TMailPlaceholders::Add(const QString& name, const QString& value) {
  if (value.isEmpty()) return;
  entries_.emplace_back(QLatin1Char('%') + name + QLatin1Char('%'), value);
}

// Entries are applied one after another over the same text, so a value that itself holds a later
// entry's name is filled too: with %A% giving "x %B%" and %B% giving "y", "%A%" ends as "x y".
QString TMailPlaceholders::Apply(const QString& text) const {
  if (!text.contains(QLatin1Char('%'))) return text;
  QString filled = text;
  for (const auto& [name, value] : entries_) filled.replace(name, value);
  return filled;
}

void TMailPlaceholders::Apply(TMailTemplate* mailTemplate) const {
  mailTemplate->subject = Apply(mailTemplate->subject);
  for (QString& line : mailTemplate->lines) line = Apply(line);
}

QString MailTemplateFolder() { return ParentFolder(RegistryDatabasePath) + QStringLiteral("/modemail"); }

QStringList ListMailTemplates(const QString& folder) {
  QStringList names;
  for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name))
    if (file.fileName().endsWith(kExtension, Qt::CaseInsensitive))
      names << file.fileName().chopped(kExtension.size());
  return names;
}

// When listed names differ only in case, the later one in the list wins.
QString MatchMailTemplate(const QStringList& names, const QString& name) {
  QString found;
  for (const QString& listed : names)
    if (listed.compare(name.trimmed(), Qt::CaseInsensitive) == 0) found = listed;
  return found;
}

QString MailTemplatePath(const QString& folder, const QString& name) {
  const QString listed = MatchMailTemplate(ListMailTemplates(folder), name);
  if (!listed.isEmpty()) {
    // The listing has dropped the extension, so the folder is searched again for the file's real
    // spelling, such as .idm.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
      if (file.fileName().compare(listed + kExtension, Qt::CaseInsensitive) == 0) return file.filePath();
  }
  return folder + QLatin1Char('/') + name.trimmed() + kExtension;
}

Outcome LoadMailTemplate(const QString& folder, const QString& name, TMailTemplate* mailTemplate) {
  const QString path = MailTemplatePath(folder, name);
  if (!QFileInfo::exists(path)) return Outcome::Failure(QStringLiteral("Il modello inesistente"));
  QString text;
  if (!ReadTextFile(path, text)) return Outcome::Failure(QStringLiteral("Errore durante la lettura del modello"));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QLatin1Char('\n'));
  // "S\nA\n" splits into S, A and an empty entry; if that entry stayed, each load and save would
  // add a blank line to the note.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's end
  mailTemplate->subject = lines.isEmpty() ? QString() : lines.takeFirst();
  mailTemplate->lines = lines;
  return Outcome::Success();
}

Outcome SaveMailTemplate(const QString& folder, const QString& name, const TMailTemplate& mailTemplate) {
  const Outcome failure = Outcome::Failure(QStringLiteral("Errore durante il salvataggio del modello .."));
  if (!QDir().mkpath(folder)) return failure;
  const QString path = MailTemplatePath(folder, name);
  // A name ending in .part is not listed as a template.
  const QString part = path + QStringLiteral(".part");
  QString text = mailTemplate.subject + QStringLiteral("\r\n");
  for (const QString& line : mailTemplate.lines) text += line + QStringLiteral("\r\n");
  if (!WriteTextFile(part, text)) {
    QFile::remove(part);
    return failure;
  }
  // On POSIX systems std::rename replaces an existing target, whereas QFile::rename refuses to.
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(part);
    return failure;
  }
  return Outcome::Success();
}

}  // namespace crv
