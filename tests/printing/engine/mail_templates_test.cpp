// The e-mail templates: the file as other workstations write it
// (Windows-1252, CR LF), the placeholders and the names matched in any case.
#include "printing/engine/mail_templates.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace crv {
namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(MailTemplates, LoadsSubjectAndNoteAndSavesThemBackAsTheOfficeWritesThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  WriteBytes(dir.filePath("InvioReg.idm"), "Registri %RAGSOC%\r\nSpett.le %RAGSOC% (p.iva %PIVA%),\r\n"
                                           "in allegato i registri \xe8 pronti.\r\n");
  WriteBytes(dir.filePath("Solo.IDM"), "Solo oggetto\r\n");
  WriteBytes(dir.filePath("nota.txt"), "not a template");
  EXPECT_EQ(ListMailTemplates(dir.path()), (QStringList{"InvioReg", "Solo"}));
  EXPECT_EQ(MatchMailTemplate(ListMailTemplates(dir.path()), "INVIOREG"), "InvioReg");

  TMailTemplate loaded;
  ASSERT_TRUE(LoadMailTemplate(dir.path(), "INVIOREG", &loaded));
  TMailPlaceholders placeholders;
  placeholders.Add("RAGSOC", "ROSSI SRL");
  placeholders.Add("PIVA", "");  // a company without VAT number
  placeholders.Apply(&loaded);
  EXPECT_EQ(loaded.subject, "Registri ROSSI SRL");
  EXPECT_EQ(loaded.lines, (QStringList{"Spett.le ROSSI SRL (p.iva %PIVA%),", "in allegato i registri è pronti."}));

  // Saved under the name as listed: the filled-in texts, not the placeholders.
  ASSERT_TRUE(SaveMailTemplate(dir.path(), "invioreg", loaded));
  EXPECT_EQ(ReadBytes(dir.filePath("InvioReg.idm")), "Registri ROSSI SRL\r\nSpett.le ROSSI SRL (p.iva %PIVA%),\r\n"
                                                     "in allegato i registri \xe8 pronti.\r\n");
  EXPECT_FALSE(QFile::exists(dir.filePath("InvioReg.idm.part")));

  TMailTemplate subjectOnly;
  ASSERT_TRUE(LoadMailTemplate(dir.path(), "solo", &subjectOnly));
  EXPECT_EQ(subjectOnly.subject, "Solo oggetto");
  EXPECT_TRUE(subjectOnly.lines.isEmpty());
}

TEST(MailTemplates, AMissingTemplateOrAFailedSaveSaysSo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TMailTemplate loaded;
  const Outcome missing = LoadMailTemplate(dir.path(), "NESSUNO", &loaded);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Message(), "Il modello inesistente");
  // The folder is a file: nothing can be written below it.
  WriteBytes(dir.filePath("occupato"), "x");
  const Outcome saved = SaveMailTemplate(dir.filePath("occupato"), "MOD", {"Oggetto", {}});
  EXPECT_FALSE(saved);
  EXPECT_EQ(saved.Message(), "Errore durante il salvataggio del modello ..");
}

}  // namespace
}  // namespace crv
