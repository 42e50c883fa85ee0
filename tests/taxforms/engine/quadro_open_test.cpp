/*
 * Opens small quadros and the full F24 from model files and checks what an open leaves behind:
 * fields, sections, tables, callbacks, errors and folders. The tests on the fixture first write
 * the files into the configuration's folder, then open them through the shared quadro_, while
 * host_ collects the error messages. Tests that change the year do so before asking for the folder
 * and writing, so that files and quadro belong to the same year. The last test needs no model
 * files: it builds a quadro of its own and looks only at its folders.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/quadro_session.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/support/quadro_workspace.h"

namespace crv {
namespace {

class QuadroOpen : public test::QuadroWorkspace {};

TEST_F(QuadroOpen, TheF24QuadroOpensAsItsSourceSays) {
  const QuadroSource source = test::ParsedSource(test::F24SourceText());
  ASSERT_TRUE(WriteQuadroFiles(source, Bin()).Ok());
  QuadroLabel title;
  // The label and the callbacks are attached before Open, because the title and the events checked
  // below are produced while the quadro opens.
  quadro_.SetLabelInfoQuadro(&title);
  QStringList events;
  quadro_.onOpenQuadro = [&](TPCodeQuadro&) { events << "open"; };
  quadro_.onInitDisplayQuadro = [&](TPCodeQuadro&) { events << "display"; };
  quadro_.onChangeCurrentRecTable = [&](TPCodeQuadro&) { events << "record"; };
  Open(QStringLiteral("F24"));

  EXPECT_TRUE(quadro_.IsOpen());
  EXPECT_EQ(title.Text(), QStringLiteral("MODELLO F24 - DELEGA DI PAGAMENTO"));
  // Comparing the whole list fixes the order as well as the number of calls: each callback fires
  // once, and the record is announced after the display.
  EXPECT_EQ(events, (QStringList{"open", "display", "record"}));
  EXPECT_EQ(quadro_.Sections().SectionCount(), 7);
  // A quadro opens on section 2, since section 1 is the heading shown above the others.
  EXPECT_EQ(quadro_.Sections().CurrentSection(), 2);
  EXPECT_EQ(quadro_.Sections().Title(2), QStringLiteral("SEZIONE ERARIO"));
  EXPECT_EQ(quadro_.Sections().Title(6), QStringLiteral("ALTRI ENTI PREVIDENZIALI E ASSICURATIVI"));
  // This must stop the test when it fails, because the loop uses the quadro's own count to index
  // the source's list.
  ASSERT_EQ(quadro_.FieldCount(), source.fields.size());
  // Field numbers start at 1 and the source's list at 0, so field 1 is compared with fields.at(0).
  for (int n = 1; n <= quadro_.FieldCount(); ++n) {
    const TFieldRecord& f = quadro_.FieldRecord(n);
    const TFieldRecord& s = source.fields.at(n - 1);
    EXPECT_EQ(f.Name(), s.Name());
    // Kind letter and storage type are worked out again from the source's attributes and type
    // character, so the loop checks the derivation done while opening.
    EXPECT_EQ(f.KindLetter(), KindLetterOf(s.Attributes(), s.SourceField())) << n;
    EXPECT_EQ(f.StorageType(), StorageTypeOf(s.TypeChar())) << n;
  }
  EXPECT_EQ(quadro_.FieldRecord(quadro_.FieldCount()).Name(), QStringLiteral("DATA.CONT"));
  EXPECT_TRUE(host_.errors.isEmpty()) << host_.errors.join('\n').toStdString();
  // The F24 names every field its link reads.
  QStringList names;
  for (int n = 1; n <= quadro_.FieldCount(); ++n) names << quadro_.FieldRecord(n).Name();
  for (const char* name : {"CCNUM", "IDKEY", "S6.TOTDEB", "S6.TOTCOMP", "S6SALDO", "SCAD.DATA", "CONS.DATA",
                           "DATA.CONSEGNA", "NOPAG", "OK.RAVV", "OKSTP", "OKCORVELAQV", "OKCONT", "DATA.CONT",
                           "S2TRIB06", "S2PER06", "S3CAU04", "S3AANNO04", "S4TRIB08", "S4PER08", "S5CAU05",
                           "S5RIF03", "S5AANNO05", "S5DEB05", "S5CRE04"})
    EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
}

// A good open comes first, so that the refused one has fields, lines and an open table to clear
// away. Without it the zero counts below would hold even if nothing were reset.
TEST_F(QuadroOpen, ADamagedQuadroNeverHalfOpens) {
  test::WriteQuadro(test::TinyQuadroText(), Bin());
  Open(QStringLiteral("QT"));
  ASSERT_TRUE(quadro_.IsOpen());
  QByteArray cmp = test::FileBytes(Bin() + QStringLiteral("/QT.CMP"));
  test::PutFileBytes(Bin() + QStringLiteral("/QT.CMP"), cmp.left(300));
  quadro_.SetCurrentQuadro(QStringLiteral("QT"));
  // The model files are opened directly here to get the Outcome, whose message must be the very
  // one the host received, and received once.
  const Outcome refused = quadro_.OpenModelFiles(0);
  EXPECT_EQ(refused.Message(), InvalidModelFileMessage(Bin() + QStringLiteral("/QT.CMP"), 256));
  EXPECT_EQ(host_.errors, QStringList{refused.Message()});
  EXPECT_FALSE(quadro_.IsOpen());
  EXPECT_EQ(quadro_.FieldCount(), 0);
  EXPECT_EQ(quadro_.Sections().LineCount(), 0);
  EXPECT_FALSE(quadro_.Table(1).open);
  // Neither the good open nor the refused one may create the data file.
  EXPECT_FALSE(QFile::exists(conf_.GetDatiPath() + QStringLiteral("/QT.DAT")));
}

TEST_F(QuadroOpen, EuroScreensBefore2010ShowEuroColumns) {
  QString text = test::TinyQuadroText();
  // The replaced caption carries the lire marks in several columns, so the test sees whether each
  // of them is converted and not just the first.
  text.replace(QStringLiteral("2| Importo|"), QStringLiteral("2| Importo         .000│ .000 x.m│ .m |"));
  for (const char* year : {"2009", "2010"}) {
    conf_.SetAnnoFisc(QLatin1String(year));
    test::WriteQuadro(text, conf_.GetBinModPath());
    Open(QStringLiteral("QT"));
    const QString shown = quadro_.Sections().Line(5).Text();
    // For 2009 each .000 becomes a blank and ,00 and each .m becomes .e. The replacements are as
    // long as the originals, so the column bars stay in place. From 2010 the line is shown as
    // written.
    if (QLatin1String(year) == QLatin1String("2009"))
      EXPECT_TRUE(shown.contains(QStringLiteral(" ,00│  ,00 x.e│ .e "))) << shown.toStdString();
    else
      EXPECT_TRUE(shown.contains(QStringLiteral(".000│ .000 x.m│ .m "))) << shown.toStdString();
  }
}

TEST_F(QuadroOpen, AttributeBit128GivesEuroOrLireDecimals) {
  QString text = test::TinyQuadroText();
  // The declared 5 decimals match neither expected result, so a field that merely kept its
  // declaration would fail for both years.
  text.replace(QStringLiteral("2 IMPORTO type=# col=10 row=5 width=12 dec=2"),
               QStringLiteral("2 IMPORTO type=# col=10 row=5 width=12 dec=5 attr=128"));
  for (const auto& [year, decimals] : {std::pair{"2001", 0}, std::pair{"2011", 2}}) {
    conf_.SetAnnoFisc(QLatin1String(year));
    test::WriteQuadro(text, conf_.GetBinModPath());
    Open(QStringLiteral("QT"));
    EXPECT_EQ(quadro_.FieldRecord(2).Decimals(), decimals) << year;
    // The euro mode must agree with the decimals: off with 0 in 2001, on with 2 in 2011.
    EXPECT_EQ(quadro_.EuroMode(), decimals == 2);
  }
}

TEST_F(QuadroOpen, HeaderServicesOfTheOpenQuadro) {
  QString text = test::TinyQuadroText();
  // Replacing the documentation line also leaves the documentation name blank, which the first
  // check below depends on.
  text.replace(QStringLiteral("documentation=QT\n"), QStringLiteral("table1=ANAG\ntable12=CODTRIB\n"));
  test::WriteQuadro(text, Bin());
  Open(QStringLiteral("QT"));
  EXPECT_EQ(quadro_.Header().DocumentationName(), QStringLiteral("QT"));  // blank: the quadro's name
  // The answer is the header's table number plus 10: table12 gives 22 and table1 gives 11. Zero
  // means not found, which is also the answer for a name in another letter case and for an empty
  // name.
  EXPECT_EQ(quadro_.FindLinkedTable(QStringLiteral("CODTRIB")), 22);
  EXPECT_EQ(quadro_.FindLinkedTable(QStringLiteral("ANAG")), 11);
  EXPECT_EQ(quadro_.FindLinkedTable(QStringLiteral("codtrib")), 0);
  EXPECT_EQ(quadro_.FindLinkedTable(QString()), 0);
  EXPECT_EQ(quadro_.DataFileExt(1), QStringLiteral(".DAT"));
  EXPECT_EQ(quadro_.DataFileExt(13), QStringLiteral(".SYS"));
  EXPECT_EQ(quadro_.DataFileExt(14), QStringLiteral(".NTW"));
  // TableFolder answers with a closing slash, which the configuration's paths lack. A name it does
  // not know falls back to the data folder, even when the other two arguments are filled.
  EXPECT_EQ(quadro_.TableFolder(QStringLiteral("BASEFIS"), {}, {}), conf_.GetBaseFiscPath() + '/');
  EXPECT_EQ(quadro_.TableFolder(QStringLiteral("XYZ"), QStringLiteral("F24"), QStringLiteral("2011")),
            conf_.GetDatiPath() + '/');
  EXPECT_EQ(quadro_.Table(1).path, conf_.GetDatiPath() + QStringLiteral("/QT.DAT"));
}

TEST_F(QuadroOpen, OpeningForInputIsRefusedOnAReadOnlyDeclaration) {
  test::WriteQuadro(test::TinyQuadroText(), Bin());
  // The flag has to be set before the open, as it is the open for input itself that is refused,
  // leaving the quadro closed.
  quadro_.Session().readOnly.SetByHost(true);
  quadro_.SetCurrentQuadro(QStringLiteral("QT"));
  EXPECT_FALSE(quadro_.OpenModelFiles(1).Ok());
  EXPECT_EQ(host_.errors, QStringList{QStringLiteral("Modifiche alla dichiarazione disattivate")});
  EXPECT_FALSE(quadro_.IsOpen());
  // Read-only viewing opens without code and without the work variables.
  Open(QStringLiteral("QT"));
  EXPECT_TRUE(quadro_.IsOpen());
  EXPECT_FALSE(quadro_.HasCode());
  EXPECT_FALSE(quadro_.Table(2).open);
}

// A quadro without a configuration builds its folders from its own year,
// model and company under the program folder.
TEST(QuadroOwnFolders, LaidUnderTheProgramFolder) {
  QTemporaryDir dir;
  TaxFormEnvironment env = test::EnvironmentIn(dir.path());
  // Only the program folder is made here, so the subfolders found further down were created by the
  // quadro when it was asked for them.
  ASSERT_TRUE(QDir().mkpath(env.programFolder));
  TPCodeQuadro quadro(env);
  quadro.SetAnnoFisc(QStringLiteral("2011"));
  quadro.SetModName(QStringLiteral("F24"));
  quadro.SetCompanyCode(QStringLiteral("0003"));
  const QString p = env.programFolder;
  // The company code appears only in the DATI folders: 0003 gives DATI0003 under both the model
  // and ANACOM, while BIN, BASEFISC and DATICOM are the same for every company.
  EXPECT_EQ(quadro.BinFolder(), p + "/FISC2011/F24-2011/BIN");
  EXPECT_EQ(quadro.DatiFolder(), p + "/FISC2011/F24-2011/DATI0003");
  EXPECT_EQ(quadro.AnaDittaFolder(), p + "/ANACOM/DATI0003");
  EXPECT_EQ(quadro.BaseFiscFolder(), p + "/FISC2011/BASEFISC");
  EXPECT_EQ(quadro.TableFolder(QStringLiteral("DATICOM"), {}, {}), p + "/FISC2011/F24-2011/DATICOM/");
  for (const char* folder : {"ANACOM/DATI0003", "FISC2011/BASEFISC", "FISC2011/F24-2011/BIN",
                             "FISC2011/F24-2011/DATICOM", "FISC2011/F24-2011/DATI0003"})
    EXPECT_TRUE(QDir(p + '/' + folder).exists()) << folder;
  // With an empty year both the year and the model levels drop out, so BIN lies directly under the
  // program folder although the model name is still set.
  quadro.SetAnnoFisc(QString());
  EXPECT_EQ(quadro.BinFolder(), p + "/BIN");
  EXPECT_TRUE(QDir(p + "/BIN").exists());
}

}  // namespace
}  // namespace crv
