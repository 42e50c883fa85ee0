// The print-model files of a new installation: the hand-edited files and two
// sample fee-invoice models that load, bind to the fee invoice's data and
// carry their printer settings.
#include "installer/sample_models.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include "common/folders.h"
#include "invoicing/engine/document_data.h"
#include "invoicing/engine/field_list_file.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/model_settings.h"
#include "invoicing/fee_invoice_fixture.h"

namespace crv::test {
namespace {

// Sorting by QDir::Name alone is case-sensitive, so the expected list has FATTURA.SDF before
// FATTURA.par, and the -AGHI names come before PARCELLA-ESEMPIO.SDF because '-' sorts before '.'.
// A folder that does not exist gives an empty list.
QStringList ModelFiles(const QString& folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

TEST(SampleModels, NewInstallationHoldsThePrintModelFiles) {
  QTemporaryDir dir;
  QProcess install;
  install.start(QStringLiteral(CRV_INSTALL_PROGRAM), {dir.path()});
  // Without an explicit limit waitForFinished gives up after 30 seconds; the installer gets four
  // minutes. The exit code has a meaning only once the process has ended, so this check must come
  // first.
  ASSERT_TRUE(install.waitForFinished(240000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  const QString models = dir.path() + "/QV-CORVELA/config/modelli";
  // The whole folder is compared, so a file that the installer gains or loses has to be added to
  // or taken from this list.
  EXPECT_EQ(ModelFiles(models),
            QStringList({"FATTURA.SDF", "FATTURA.par", "FATTURA.siz", "FORMULE.ini", "Fatture.txt", "Label.txt",
                         "PARCELLA-ESEMPIO-AGHI.SDF",
                         "PARCELLA-ESEMPIO-AGHI.par", "PARCELLA-ESEMPIO-AGHI.siz", "PARCELLA-ESEMPIO.SDF",
                         "PARCELLA-ESEMPIO.par", "PARCELLA-ESEMPIO.siz", "PRINTER.INI"}));
}

TEST(SampleModels, ModelsLoadAndBindToTheFeeInvoice) {
  FeeInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  QString error;
  ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();

  const struct {
    const char* file;
    TModelContent written;
    PrinterVariant variant;
  } samples[] = {{kSampleLaserModel, SampleLaserModel(), PrinterVariant::Laser},
                 {kSampleDotMatrixModel, SampleDotMatrixModel(), PrinterVariant::DotMatrix}};
  for (const auto& s : samples) {
    const QString path = QDir(ConfigModelsFolder).filePath(s.file);
    TModelContent loaded;
    ASSERT_TRUE(LoadModel(path, &loaded).Ok()) << s.file;
    EXPECT_FALSE(loaded.pageMissing);
    // Fields are compared by number only, while the page and print records must equal what was
    // written.
    EXPECT_EQ(loaded.fields.size(), s.written.fields.size()) << s.file;
    EXPECT_EQ(loaded.page, s.written.page);
    EXPECT_EQ(loaded.print, s.written.print);

    TDocumentData data(company.Context(), s.variant, ConfigModelsFolder);
    TDocumentPrintRequest request;
    request.masterTable = "PARCFAT";
    request.detailTable = "PARCFATRIG";
    request.documentId = kFeeInvoiceId;
    ASSERT_TRUE(data.LoadDocumentData(request).Ok());
    for (const ModelFieldRecord& field : loaded.fields) {
      // The section stored with a field has to agree with the one worked out from its Top on the
      // loaded page.
      EXPECT_EQ(field.Sez, SectionOfTop(field.Top, loaded.page)) << field.Campo.toStdString();
      // Only plain data fields are expected to have a slot: records of type L and special sources,
      // such as due dates or inputs, are passed over. BindDataField answers 0 when no slot takes
      // the table name.
      if (field.TipoRec != "L" || ClassifyDataField(field) != DataFieldSource::Plain) continue;
      EXPECT_GT(data.BindDataField(field.Tabella), 0) << s.file << " " << field.Tabella.toStdString();
    }
  }
  EXPECT_EQ(ReadLaserCopies(QDir(ConfigModelsFolder).filePath("PARCELLA-ESEMPIO.par")), 1);
  ModelPageRecord page;
  // The page record is filled through the second argument, while the columns and form lines come
  // back in the returned layout.
  const TDotMatrixLayout layout =
      ReadDotMatrixSettings(QDir(ConfigModelsFolder).filePath("PARCELLA-ESEMPIO-AGHI.par"), page);
  EXPECT_EQ(layout.pageColumns, 80);
  EXPECT_EQ(layout.formLines, 72);
  EXPECT_EQ(layout.headerLines, 20);
  EXPECT_EQ(page.NrRighe, 1);
  EXPECT_EQ(page.RIGHIDOC, 25);
  EXPECT_EQ(page.CPI, 0);

  // The field lists offer the slots of the documents they serve.
  const TFieldList fees = ReadFieldListFile(QDir(ConfigModelsFolder).filePath("Label.txt"));
  EXPECT_FALSE(fees.groups.isEmpty());
  for (const TFieldListEntry& entry : fees.entries) {
    if (!entry.Listed()) continue;
    const QString table = entry.record.Table;
    ModelFieldRecord field;
    field.Tabella = table;
    if (table == "@CALC" || table == "LABEL" || table == "RIGA" || ClassifyDataField(field) != DataFieldSource::Plain)
      continue;
    // Each entry gets document data of its own, so a table has to bind by itself and not thanks to
    // one bound before it.
    TDocumentData data(company.Context(), PrinterVariant::Laser, ConfigModelsFolder);
    TDocumentPrintRequest request;
    request.masterTable = "PARCFAT";
    request.detailTable = "PARCFATRIG";
    request.documentId = kFeeInvoiceId;
    ASSERT_TRUE(data.LoadDocumentData(request).Ok());
    EXPECT_GT(data.BindDataField(table), 0) << table.toStdString();
  }
}

}  // namespace crv::test
