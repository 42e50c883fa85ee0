#pragma once
// The e-mail templates shared by every workstation: <registry folder>/
// modemail/<name>.IDM, Windows-1252 text with CR LF line ends, line 1 the
// subject and the further lines the note. Placeholders such as %RAGSOC% are
// filled with the company's registry data when a template is loaded.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "common/outcome.h"

namespace crv {

struct TMailTemplate {
  QString subject;
  QStringList lines;  // the note, one entry per line
};

// Name and value pairs entered as "%NAME%"; a name with an empty value is
// not entered, so it stays in the text as typed.
class TMailPlaceholders {
 public:
  void Add(const QString& name, const QString& value);
  bool IsEmpty() const { return entries_.empty(); }
  // Every placeholder replaced, in the order entered, in a text holding "%".
  QString Apply(const QString& text) const;
  void Apply(TMailTemplate* mailTemplate) const;

 private:
  std::vector<std::pair<QString, QString>> entries_;
};

// <registry folder>/modemail.
QString MailTemplateFolder();
// The names of the folder's templates (".IDM" in any case), without the
// extension, sorted.
QStringList ListMailTemplates(const QString& folder);
// The listed name equal to name without regard to case; empty when none.
QString MatchMailTemplate(const QStringList& names, const QString& name);
// The template's file; an existing one in any letter case, else the name
// typed + ".IDM".
QString MailTemplatePath(const QString& folder, const QString& name);

// "Il modello inesistente" when the file is missing, "Errore durante la
// lettura del modello" when it cannot be read.
Outcome LoadMailTemplate(const QString& folder, const QString& name, TMailTemplate* mailTemplate);
// Writes the template; an earlier file is replaced only by a complete one.
// "Errore durante il salvataggio del modello .." on failure.
Outcome SaveMailTemplate(const QString& folder, const QString& name, const TMailTemplate& mailTemplate);

}  // namespace crv
