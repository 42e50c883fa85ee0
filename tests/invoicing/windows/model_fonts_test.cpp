// A font whose face two foundries install is listed by the font box and
// the font dialog with its foundry ("Nimbus Sans Narrow [urw]"): the
// designer takes it from either, keeps it by its family, which every
// machine resolves, and the printers print with that family.
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

#include "common/font_families.h"
#include "invoicing/windows/doc_design.h"
#include "invoicing/windows/document_printers_fixture.h"
#include "invoicing/windows/field_properties.h"

namespace crv::test {
namespace {

class ModelFontsTest : public DocumentPrintersTest {};

const QString kFamily = QStringLiteral("Nimbus Sans Narrow");

// The names the font box and dialog give the family, one per foundry.
QStringList FoundryNames(const QString& family) {
  QStringList names;
  for (const QString& listed : QFontDatabase::families())
    if (listed != family && FamilyWithoutFoundry(listed) == family) names << listed;
  return names;
}

}  // namespace

TEST_F(ModelFontsTest, AFontTwoFoundriesInstallIsKeptByItsFamilyAndPrinted) {
  const QStringList foundries = FoundryNames(kFamily);
  ASSERT_GE(foundries.size(), 2) << "fonts-urw-base35 installs " << kFamily.toStdString() << " from two foundries";
  ASSERT_GT(foundries[0].size(), 20);  // as listed, longer than a model holds
  Prepare(3);
  const QString model = QDir(ConfigModelsFolder).filePath(kSampleLaserModel);
  TDocDesign d;
  d.MostDocumentParts = [] { return TPartCounts{27, kVatRates}; };
  d.ModelFileDialog = [model](bool save) -> std::optional<QString> {
    if (save) return std::nullopt;  // the save dialog cancelled: the current path
    return model;
  };
  d.Prepare("Label.txt");
  d.LoadModelFile(model);
  d.resize(1200, 900);
  d.show();
  boxes_.errors.clear();

  // The box: a fixed text placed in that font.
  const int listed = d.FontDefault->findText(foundries[0]);
  ASSERT_GE(listed, 0);
  d.FontDefault->setCurrentIndex(listed);
  ASSERT_EQ(d.FontDefault->currentFont().family(), foundries[0]);
  const QList<QTreeWidgetItem*> entry =
      d.ListaCampi->findItems("LABEL Testo libero", Qt::MatchStartsWith | Qt::MatchRecursive);
  ASSERT_FALSE(entry.isEmpty());
  d.EntryChosen(entry.first());
  const int number = d.Design.LastNumber + 1;
  d.SurfaceMouseDown(QPoint(520, 100), Qt::LeftButton);
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join('\n').toStdString();
  ASSERT_NE(d.Design.Find(number), nullptr);
  EXPECT_EQ(d.Design.Find(number)->record.FontTipo, kFamily);

  // The dialog: the other foundry's name chosen for the same field.
  d.SelectControl(d.Control(number));
  d.RunProperties = [&](TPropert& dialog) {
    dialog.FontDialog = [&](QFont& font) {
      font = QFont(foundries[1]);
      font.setPointSize(9);
      return true;
    };
    dialog.ApriDlgFont->click();
    EXPECT_EQ(dialog.Font->text(), kFamily);
    dialog.Contenuto->setText("Studio associato");
    dialog.BOKClick();
  };
  d.ShowProprieta();
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join('\n').toStdString();
  EXPECT_EQ(d.Design.Find(number)->record.FontTipo, kFamily);
  EXPECT_EQ(d.Design.Find(number)->record.FontDim, 9);

  d.SaveClick();
  EXPECT_FALSE(d.Salva->isEnabled()) << boxes_.errors.join('\n').toStdString();
  TModelSession session;
  int count = 0;
  ASSERT_TRUE(session.ReadModelField(model, 0, &count).Ok());
  ASSERT_TRUE(session.ReadModelField(model, count).Ok());
  EXPECT_EQ(session.CurrentModelField.Contenuto, "Studio associato");
  EXPECT_EQ(session.CurrentModelField.FontTipo, kFamily);

  // Printed in that family: the PDF carries its face.
  boxes_.errors.clear();
  ASSERT_TRUE(PrintLaserPdf(kSampleLaserModel, "caratteri.pdf")) << boxes_.errors.join('\n').toStdString();
  EXPECT_TRUE(PdfHas(PdfPageTexts(dir_.filePath("caratteri.pdf")).value(0), "Studio associato"));
  QProcess fonts;
  fonts.start("pdffonts", {dir_.filePath("caratteri.pdf")});
  ASSERT_TRUE(fonts.waitForFinished(120000));
  const QString listedFonts = QString::fromLatin1(fonts.readAllStandardOutput());
  EXPECT_TRUE(listedFonts.contains("NimbusSansNarrow")) << listedFonts.toStdString();
}

}  // namespace crv::test
