/*
 * Checks how model settings, formulas, printer codes and field lists are read from small text
 * files. The settings tests write a file into a temporary directory of their own, call a reader
 * and compare the result, including what comes back when the file or key is missing. The
 * field-list tests parse text held in memory; the last of them writes the parsed list to disk and
 * reads it back by position through a TModelSession.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QTemporaryDir>

#include "invoicing/engine/field_list_file.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/model_settings.h"
#include "platform/codepage.h"
#include "platform/inifile.h"

using namespace crv;

TEST(ModelSettings, ReadersDefaultsWhenKeysAreMissing) {
  QTemporaryDir dir;
  const QString par = dir.filePath("M.par");  // no file at all
  EXPECT_EQ(ReadLaserCopies(par), 1);
  EXPECT_EQ(ReadDesignerPrintValues(par), TDesignerPrintValues({136, 72, 23, 1, 1}));

  ModelPageRecord page = A4Page();
  page.AGHI = 2;
  // The form size is the return value, while the page record is passed in and checked after the
  // call. AGHI is set to 2 beforehand to show that the call leaves it alone.
  const TDotMatrixLayout layout = ReadDotMatrixSettings(par, page);
  EXPECT_EQ(layout.pageColumns, 136);
  EXPECT_EQ(layout.formLines, 72);
  EXPECT_EQ(layout.headerLines, 6);
  EXPECT_EQ(page.NrRighe, 0);
  EXPECT_EQ(page.Tipo, "");
  EXPECT_EQ(page.CORPO, 110);
  EXPECT_EQ(page.RIGHIDOC, 25);
  EXPECT_EQ(page.CPI, 1);
  EXPECT_EQ(page.AGHI, 2);  // not read from the settings

  const TDotMatrixSetup setup = ReadDotMatrixSetup(par);
  EXPECT_EQ(setup.copies, 1);
  EXPECT_EQ(setup.portIndex, 0);
  EXPECT_EQ(setup.lines, 72);  // a one-line page would be sent to an Epson printer otherwise
  EXPECT_FALSE(setup.epson);
  EXPECT_EQ(setup.printType, 1);
}

TEST(ModelSettings, DotMatrixSetupFromTheDirectSection) {
  QTemporaryDir dir;
  const QString par = dir.filePath("M.par");
  // CPI 0, 1 and 2 map to themselves, and 4 falls into print type 2 as well.
  struct Case {
    const char* cpi;
    int printType;
  } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"4", 2}};
  for (const Case& c : cases) {
    // Each round overwrites the same keys in one file, so only CPI differs between rounds.
    ASSERT_TRUE(WriteIniString(par, "AGHIDIRETTA", "CPI", c.cpi));
    ASSERT_TRUE(WriteIniString(par, "AGHIDIRETTA", "SELSTP", "3"));
    ASSERT_TRUE(WriteIniString(par, "AGHIDIRETTA", "ALTEZZA", "66"));
    ASSERT_TRUE(WriteIniString(par, "AGHIDIRETTA", "MODE", "epson"));
    const TDotMatrixSetup setup = ReadDotMatrixSetup(par);
    EXPECT_EQ(setup.printType, c.printType) << c.cpi;
    // SELSTP counts from 1 and the index from 0, so 3 becomes 2. A missing key also yields index
    // 0, as the defaults test shows.
    EXPECT_EQ(setup.portIndex, 2);
    EXPECT_EQ(setup.lines, 66);
    EXPECT_TRUE(setup.epson);
  }
}

TEST(ModelSettings, FormulasAndInputs) {
  QTemporaryDir dir;
  const QString path = dir.filePath("FORMULE.ini");
  ASSERT_TRUE(WriteTextFile(path,
                            "[NETTO]\r\nFORMULA= T1.TOTFATT - T1.TOTRIT \r\n"
                            "[NOTE]\r\nDes=Annotazioni\r\nTable=docfatt\r\nCampo=NOTE\r\nSave=si\r\n"));
  // Blanks around the requested name are ignored, and so are those around the formula, while the
  // ones inside it stay.
  EXPECT_EQ(ReadFormulaText(path, " NETTO "), "T1.TOTFATT - T1.TOTRIT");
  // An unknown section and a missing file give the same empty text, so a caller cannot tell them
  // apart from this result.
  EXPECT_EQ(ReadFormulaText(path, "ALTRO"), "");
  EXPECT_EQ(ReadFormulaText(dir.filePath("NESSUNO.ini"), "NETTO"), "");
  TInputDefinition input;
  ASSERT_TRUE(ReadInputDefinition(path, "NOTE", &input));
  EXPECT_EQ(input.prompt, "Annotazioni");
  EXPECT_EQ(input.table, "docfatt");
  EXPECT_EQ(input.column, "NOTE");
  // The file says "si"; the reader returns it in capitals.
  EXPECT_EQ(input.save, "SI");
  EXPECT_FALSE(ReadInputDefinition(dir.filePath("NESSUNO.ini"), "NOTE", &input));
  EXPECT_EQ(FormulaFilePath(dir.path()), path);
}

TEST(ModelSettings, PrinterCodes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("PRINTER.INI");
  EXPECT_TRUE(ReadPrinterCodes(path).pitch[0].isEmpty());
  // PRINTER under MASTER names the section that holds the codes. Each list is decimal character
  // codes: 27,80 is ESC followed by P.
  ASSERT_TRUE(WriteTextFile(path, "[MASTER]\r\nPRINTER=EPSON\r\n[EPSON]\r\nCPI10=27,80\r\nCPI12=27,77\r\n"
                                  "CPI15=27,103\r\nCPI17=27,80,15\r\nCPI20=27,,77\r\n"));
  const TPrinterCodes codes = ReadPrinterCodes(path);
  EXPECT_EQ(codes.pitch[0], QByteArray("\x1b" "P"));
  EXPECT_EQ(codes.pitch[1], QByteArray("\x1b" "M"));
  EXPECT_EQ(codes.pitch[3], QByteArray("\x1b" "P\x0f"));
  EXPECT_EQ(codes.pitch[4], QByteArray("\x1b"));  // the list ends at its first empty code
  // The EPSON section is still in the file, but without a printer name no codes are read from it.
  ASSERT_TRUE(WriteIniString(path, "MASTER", "PRINTER", ""));
  EXPECT_TRUE(ReadPrinterCodes(path).pitch[0].isEmpty());
}

TEST(FieldListFile, GroupsCommentsAndNumbering) {
  const TFieldList list = ParseFieldListText(
      "; comment\r\n"
      "Numero,T1.NRDOC,6,0,1,\r\n"
      "---$,Cliente\r\n"
      "Ragione sociale,Clienti.DES,30,0,-1\r\n"
      "\r\n"
      "Partita IVA,Clienti.PIVA.X,12,x\r\n"
      "---$,Totali\r\n"
      "Totale fattura,T1.TOTFATT,12,0,1,$\r\n"
      "Netto calcolato,@CALC,14,0,1,$;T1.TOTFATT-T1.TOTRIT;ignorato\r\n");
  // Comment and group lines take no number, but a blank line does: Numero is 1, Ragione sociale 2,
  // the blank 3, Partita IVA 4, Totale fattura 5 and Netto calcolato 6.
  ASSERT_EQ(list.entries.size(), 6);
  // Entries that come before the first group line belong to no group.
  EXPECT_EQ(list.topLevel, QList<int>({1}));
  ASSERT_EQ(list.groups.size(), 2);
  EXPECT_EQ(list.groups[0].title, "Cliente");
  EXPECT_EQ(list.groups[0].entries, QList<int>({2, 4}));  // the blank line takes number 3
  EXPECT_EQ(list.groups[1].entries, QList<int>({5, 6}));

  const FieldListRecord& number = list.Entry(1)->record;
  EXPECT_EQ(number.Table, "T1");
  EXPECT_EQ(number.Field, "NRDOC");
  EXPECT_EQ(number.Length, 6);
  EXPECT_EQ(number.Alignment, 1);
  EXPECT_FALSE(list.Entry(3)->Listed());
  const FieldListRecord& vat = list.Entry(4)->record;
  // Only the first dot separates table from field, so Clienti.PIVA.X keeps PIVA.X as its field.
  EXPECT_EQ(vat.Field, "PIVA.X");
  EXPECT_EQ(vat.Fourth, 0);      // not a number
  EXPECT_EQ(vat.Alignment, 0);   // missing: centred
  EXPECT_EQ(list.Entry(5)->record.Currency, "$");
  const FieldListRecord& net = list.Entry(6)->record;
  EXPECT_EQ(net.Table, "@CALC");
  // The expression is the part after the first semicolon; a further semicolon ends it, and
  // "ignorato" is dropped.
  EXPECT_EQ(net.Expression, "T1.TOTFATT-T1.TOTRIT");
  EXPECT_EQ(net.Currency, "$");
  EXPECT_EQ(list.Entry(6)->TreeText(), "Netto calcolato,6");
}

TEST(FieldListFile, ScratchCopyHoldsEntryNAtPositionN) {
  QTemporaryDir dir;
  const TFieldList list = ParseFieldListText("A,T1.A,5\n\nC,T1.C,7,0,-1,$\n");
  const QString scratch = dir.filePath("TempLbl.$$$");
  ASSERT_TRUE(WriteFieldListScratch(scratch, list).Ok());
  TModelSession session;
  int count = 0;
  ASSERT_TRUE(session.ReadFieldListEntry(scratch, 3, &count).Ok());
  EXPECT_EQ(count, 3);
  // Text comes back padded to its fixed width, here 40 characters, which is why the table names
  // are trimmed before comparing.
  EXPECT_EQ(session.CurrentFieldListEntry.Description, "C" + QString(39, ' '));
  EXPECT_EQ(session.CurrentFieldListEntry.Table.trimmed(), "T1");
  EXPECT_EQ(session.CurrentFieldListEntry.Length, 7);
  EXPECT_EQ(session.CurrentFieldListEntry.Alignment, -1);
  ASSERT_TRUE(session.ReadFieldListEntry(scratch, 2).Ok());
  EXPECT_EQ(session.CurrentFieldListEntry.Table.trimmed(), "");  // the blank line keeps its place
}
