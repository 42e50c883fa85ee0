/*
 * Exercises the data side of printing a document, from a print request to the values a model's
 * fields show. LoadDocumentData builds the slot queries and opens the header, BindDataField marks
 * a slot as used by table name, and OpenSlots then opens the used ones so that columns can be
 * read. Auxiliary inputs take a second path: AskInput reads their definition from FORMULE.ini,
 * asks the operator and keeps an entry, and StoreInputs later writes the entries to the database.
 * The tests run on the fee invoice of a fixture company, and those that need inputs or formulas
 * first write their own FORMULE.ini.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include <QDir>

#include "common/folders.h"
#include "data/ado_query.h"
#include "invoicing/engine/document_data.h"
#include "invoicing/engine/field_evaluation.h"
#include "invoicing/fee_invoice_fixture.h"
#include "platform/codepage.h"

using namespace crv;

namespace {

// Returned by value, so a test can spoil one member of its request and start again from a good
// one.
TDocumentPrintRequest FeeInvoiceRequest() {
  TDocumentPrintRequest request;
  request.masterTable = "PARCFAT";
  request.detailTable = "PARCFATRIG";
  request.documentId = test::kFeeInvoiceId;
  return request;
}

// The models folder of the test installation with a FORMULE.ini.
QString ModelsWithFormulas(const QString& text) {
  // The folder has to exist before a file can be written into it.
  QDir().mkpath(ConfigModelsFolder);
  WriteTextFile(QDir(ConfigModelsFolder).filePath("FORMULE.ini"), text);
  return ConfigModelsFolder;
}

}  // namespace

TEST(DocumentData, QueriesOfAFeeInvoice) {
  test::FeeInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  TDocumentData data(company.Context(), PrinterVariant::Laser, ConfigModelsFolder);
  ASSERT_TRUE(data.LoadDocumentData(FeeInvoiceRequest()).Ok());
  // The laser variant has one slot more than the dot-matrix one, which has 20 for the same
  // request.
  EXPECT_EQ(data.SlotCount(), 21);

  struct Case {
    int slot;
    const char* name;
    const char* sql;
  } cases[] = {
      {kSlotHeader, "T1", "Select * from PARCFAT WHERE PARCFAT.IDDOC=?"},
      {kSlotRows, "T2", "SELECT PARCFATRIG.* FROM PARCFATRIG WHERE PARCFATRIG.IDDOC=? order by PARCFATRIG.IDDOC,IDRIG "},
      {kSlotCustomer, "Clienti",
       "Select CLIENTI.* FROM PARCFAT LEFT JOIN CLIENTI ON PARCFAT.CODCLI = CLIENTI.COD WHERE PARCFAT.IDDOC=?"},
  };
  for (const Case& c : cases) {
    TMAdoQuery* q = data.DataSet(c.slot);
    ASSERT_NE(q, nullptr) << c.name;
    EXPECT_EQ(data.Slot(c.slot).name, c.name);
    EXPECT_EQ(q->SQL, c.sql);
    // The document id travels as a bound parameter and is compared as a 64-bit integer; only table
    // names are part of the SQL text.
    EXPECT_EQ(q->Params, QVariantList({qlonglong(test::kFeeInvoiceId)}));
  }
  // The document-type query gets the document id.
  EXPECT_EQ(data.DataSet(kSlotDocumentType)->Params, QVariantList({qlonglong(test::kFeeInvoiceId)}));
  // A slot this request gives no query answers with a null pointer, so callers have to test
  // DataSet before they use it.
  EXPECT_EQ(data.DataSet(kSlotExtraHeader), nullptr);
  EXPECT_EQ(data.DataSet(3), nullptr);

  // Header open at once; rows in use but not opened yet; customer built only.
  EXPECT_TRUE(data.HeaderFound());
  EXPECT_TRUE(data.Slot(kSlotRows).inUse);
  EXPECT_FALSE(data.DataSet(kSlotRows)->Active());
  // Loading alone does not mark the customer slot as used; a field has to bind to it first, as
  // FieldsBindToTheSlotsByName shows.
  EXPECT_FALSE(data.Slot(kSlotCustomer).inUse);
  EXPECT_FALSE(data.DataSet(kSlotCustomer)->Active());

  // The ASSERT on the size protects the two indexed reads below it.
  ASSERT_EQ(data.Instalments.size(), 2);
  EXPECT_EQ(data.Instalments[0].due, QDate(2011, 7, 15));
  EXPECT_DOUBLE_EQ(data.Instalments[1].amount, 629.2);
}

TEST(DocumentData, FieldsBindToTheSlotsByName) {
  test::FeeInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  TDocumentData laser(company.Context(), PrinterVariant::Laser, ConfigModelsFolder);
  TDocumentData dot(company.Context(), PrinterVariant::DotMatrix, ConfigModelsFolder);
  ASSERT_TRUE(laser.LoadDocumentData(FeeInvoiceRequest()).Ok());
  ASSERT_TRUE(dot.LoadDocumentData(FeeInvoiceRequest()).Ok());
  EXPECT_EQ(dot.SlotCount(), 20);
  struct Case {
    const char* tabella;
    int slot;
  } cases[] = {{"T1", 1},      {" t2 ", 2},       {"PARACON", 4}, {"CLIENTI", 5}, {"climag", 5},
               {"AnaDitta", 11}, {"TIPODOC", 12}, {"FORMAG", 0},  {"TMag1", 0},   {"PARCFAT", 0}};
  for (const Case& c : cases) {
    // Names are matched without regard to case or outer blanks, so " t2 " finds slot 2, and
    // several names may share a slot, as CLIENTI and climag share 5. The header answers to T1 and
    // not to its real table name: PARCFAT gives 0, like the other names without a slot.
    EXPECT_EQ(laser.BindDataField(c.tabella), c.slot) << c.tabella;
    EXPECT_EQ(dot.BindDataField(c.tabella), c.slot) << c.tabella;
  }
  // Binding is what puts the slot in use, and OpenSlots opens it for that reason; without the loop
  // above, the customer's name could not be read further down.
  EXPECT_TRUE(laser.Slot(kSlotCustomer).inUse);
  // The variants differ here: laser replaces the name whatever its case, while dot matrix hands it
  // back unchanged.
  EXPECT_EQ(RewrittenTable("formag", PrinterVariant::Laser), "FORNITO");
  EXPECT_EQ(RewrittenTable("formag", PrinterVariant::DotMatrix), "formag");

  // Slots in use open; a field then reads its column.
  ASSERT_TRUE(laser.OpenSlots().Ok());
  EXPECT_EQ(laser.DataSet(kSlotCustomer)->FieldByName("DES")->AsString(), "ROSSI MARIO");
  EXPECT_EQ(laser.DetailRowCount(), 3);
  // The mask is written with English separators but the text comes out in Italian style, so
  // 1492.45 prints as 1.492,45. The numeric flag follows the column, not the mask.
  const TColumnText total = ColumnTextOf(laser.DataSet(kSlotHeader), "TOTFATT", "###,###,###,###0.00");
  EXPECT_EQ(total.text, "1.492,45");
  EXPECT_TRUE(total.numeric);
  EXPECT_FALSE(ColumnTextOf(laser.DataSet(kSlotHeader), "CODCLI", "").numeric);
}

TEST(DocumentData, SpecialSourcesOfDataFields) {
  struct Case {
    const char* tabella;
    DataFieldSource source;
  } cases[] = {{"SCA3", DataFieldSource::DueDate},   {"SCA", DataFieldSource::DueDate},
               {"VUOTI2", DataFieldSource::Container}, {"SYSTEM", DataFieldSource::System},
               {"INPUT1", DataFieldSource::Input},   {"FORMULA", DataFieldSource::Formula},
               {"sca1", DataFieldSource::Plain},     {"T1", DataFieldSource::Plain},
               {" SCA2 ", DataFieldSource::DueDate}};
  for (const Case& c : cases) {
    ModelFieldRecord r;
    r.Tabella = c.tabella;
    // Outer blanks are ignored but case is not: " SCA2 " is a due date while "sca1" is a plain
    // table. This differs from BindDataField, which ignores case. The number is optional, since
    // SCA alone is a due date too.
    EXPECT_EQ(ClassifyDataField(r), c.source) << c.tabella;
  }
}

TEST(DocumentData, EveryInstalmentInItsOrder) {
  // Thirteen instalments go past the point where sorting the numbers as text would put 10 before
  // 2.
  test::FeeInvoiceFixture company(1, 13);
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  TDocumentData data(company.Context(), PrinterVariant::DotMatrix, ConfigModelsFolder);
  ASSERT_TRUE(data.LoadDocumentData(FeeInvoiceRequest()).Ok());
  ASSERT_EQ(data.Instalments.size(), 13);
  // The due dates step by one month from the middle of June 2011: n = 0 gives 15 July 2011 and n =
  // 12 gives 15 July 2012.
  for (int n = 0; n < 13; ++n) EXPECT_EQ(data.Instalments[n].due, QDate(2011, 6, 15).addMonths(n + 1));
}

TEST(DocumentData, MissingDocumentAndRefusedTables) {
  test::FeeInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  TDocumentData data(company.Context(), PrinterVariant::Laser, ConfigModelsFolder);
  TDocumentPrintRequest request = FeeInvoiceRequest();
  request.documentId = 99;
  // A document that does not exist is no error for the load; callers learn of it from HeaderFound.
  ASSERT_TRUE(data.LoadDocumentData(request).Ok());
  EXPECT_FALSE(data.HeaderFound());

  // The table names end up inside the SQL text, so a name is refused unless it is an accepted one:
  // being a real table, as CLIENTI is, does not suffice.
  for (const char* table : {"CLIENTI", "PARCFAT; DROP TABLE CLIENTI", "MASTER"}) {
    request = FeeInvoiceRequest();
    request.masterTable = table;
    const Outcome refused = data.LoadDocumentData(request);
    EXPECT_FALSE(refused.Ok()) << table;
  }
  request = FeeInvoiceRequest();
  // The detail table is checked as well, even when the master table is accepted.
  request.detailTable = "CLIENTI";
  EXPECT_FALSE(data.LoadDocumentData(request).Ok());
  // Without rows the slot stays empty and the print counts one row.
  request = FeeInvoiceRequest();
  request.detailTable.clear();
  // The same object loads again after several refusals, so a refused request does not block the
  // next one.
  ASSERT_TRUE(data.LoadDocumentData(request).Ok());
  EXPECT_EQ(data.DataSet(kSlotRows), nullptr);
  EXPECT_EQ(data.DetailRowCount(), 1);
}

TEST(DocumentData, InputsAreAskedAtMostTwentyTimesAndWrittenBack) {
  test::FeeInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  // OPERAZIONE is written back to DOCFATT, so the document needs a row there for the update to
  // reach.
  ASSERT_TRUE(company.Db().Execute("INSERT INTO DOCFATT (IDDOC, TIPODOC, CODOP) VALUES (?, 1, 'V1')",
                                   {test::kFeeInvoiceId}));
  // Each section is an input's name: Des is the question shown, Table and Campo name the column
  // that gives the proposed value, and Save says whether the answer goes back to that column.
  // DIVISA and VALUTA share a column and differ in Save, which the check for "Dollari" relies on.
  const QString models = ModelsWithFormulas(
      "[CITTA]\r\nDes=Citta cliente\r\nTable=CLIENTI\r\nCampo=CITTA\r\nSave=si\r\n"
      "[DIVISA]\r\nDes=Divisa\r\nTable=PARACON\r\nCampo=DIVISA\r\nSave=SI\r\n"
      "[OPERAZIONE]\r\nDes=Operazione\r\nTable=DOCFATT\r\nCampo=CODOP\r\nSave=SI\r\n"
      "[VALUTA]\r\nDes=Valuta\r\nTable=PARACON\r\nCampo=DIVISA\r\nSave=NO\r\n");
  TDocumentData data(company.Context(), PrinterVariant::Laser, models);
  ASSERT_TRUE(data.LoadDocumentData(FeeInvoiceRequest()).Ok());

  QStringList prompts, shown, errors;
  TInputServices services;
  services.showError = [&](const QString& message) { errors << message; };
  // The box receives the proposed value through the pointer and overwrites it with the answer;
  // returning false stands for a cancelled box. The proposal is recorded before any answer
  // replaces it.
  services.inputBox = [&](const QString& caption, const QString& prompt, QString* value) {
    EXPECT_EQ(caption, "Dati ausiliari");
    prompts << prompt;
    shown << *value;
    if (prompt == "Citta cliente") return false;  // cancelled
    if (prompt == "Divisa") *value = "Dollari";
    if (prompt == "Operazione") *value = "V9";
    if (prompt == "Valuta") *value = "Yen";
    return true;
  };
  // A cancelled box keeps the column's value, which is written back as it is.
  EXPECT_EQ(data.AskInput(test::kFeeInvoiceId, " CITTA ", services), "MILANO");
  EXPECT_EQ(data.AskInput(test::kFeeInvoiceId, "DIVISA", services), "Dollari");
  // DOCFATT columns are read from the document's header, which has no CODOP.
  EXPECT_EQ(data.AskInput(test::kFeeInvoiceId, "OPERAZIONE", services), "V9");
  // The third question proposed nothing because its column could not be read, and that one failed
  // read was reported through showError.
  EXPECT_EQ(shown[2], "");
  EXPECT_EQ(errors.size(), 1);
  // Three questions have been asked already, so these 18 bring the total to the limit of 20.
  for (int i = 3; i < 21; ++i) data.AskInput(test::kFeeInvoiceId, "VALUTA", services);
  EXPECT_EQ(prompts.size(), 20);
  EXPECT_EQ(data.InputEntries.size(), 20);
  // Past the limit AskInput neither opens a box nor adds an entry, as the unchanged number of
  // prompts confirms.
  EXPECT_EQ(data.AskInput(test::kFeeInvoiceId, "VALUTA", services), "");  // the 21st prints empty
  EXPECT_EQ(prompts.size(), 20);
  EXPECT_EQ(data.InputEntries[0].save, "SI");  // "si" counts as "SI"
  EXPECT_EQ(data.InputEntries[0].value, "MILANO");

  // Only entries whose save is SI are written. The many "Yen" answers therefore leave
  // PARACON.DIVISA at "Dollari", although they came later and name the same column.
  EXPECT_TRUE(data.StoreInputs(test::kFeeInvoiceId).Ok());
  TMAdoConnection& db = company.Db();
  EXPECT_EQ(db.SelectValue("SELECT CITTA FROM CLIENTI WHERE COD='000012'").toString(), "MILANO");
  EXPECT_EQ(db.SelectValue("SELECT DIVISA FROM PARACON WHERE COD='01'").toString(), "Dollari");  // not "Yen"
  EXPECT_EQ(db.SelectValue("SELECT CODOP FROM DOCFATT WHERE IDDOC=?", {test::kFeeInvoiceId}).toString(), "V9");
  // No transaction may stay open after storing, or later work on the connection would fall inside
  // it.
  EXPECT_FALSE(db.InTransaction());
}

// An answer longer than its field is refused at its question, not with
// the whole document at print: the operator is told and asked again, the
// answer proposed as far as the field prints it (a cancelled box takes
// that).
TEST(DocumentData, AnInputLongerThanItsFieldIsAskedAgain) {
  test::FeeInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  const QString models = ModelsWithFormulas("[NOTA]\r\nDes=Nota\r\nTable=PARACON\r\nCampo=DIVISA\r\nSave=NO\r\n");
  TDocumentData data(company.Context(), PrinterVariant::Laser, models);
  ASSERT_TRUE(data.LoadDocumentData(FeeInvoiceRequest()).Ok());
  QStringList shown, errors;
  TInputServices services;
  services.showError = [&](const QString& message) { errors << message; };
  services.inputBox = [&](const QString&, const QString&, QString* value) {
    shown << *value;
    if (shown.size() == 1) *value = "  CONSEGNA AL PIANO  ";  // 17 characters, blanks aside
    // The first call answers and later calls cancel, so a second question ends with the value it
    // proposed.
    return shown.size() == 1;                                // then cancelled
  };
  // With a limit of 8 the trimmed answer of 17 characters is refused; the second box proposes its
  // first 8, "CONSEGNA", and the cancel accepts them.
  EXPECT_EQ(data.AskInput(test::kFeeInvoiceId, "NOTA", services, 8), "CONSEGNA");
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[1], "CONSEGNA");
  EXPECT_EQ(errors, QStringList({QString::fromUtf8(
                        "Errore nel campo NOTA: la risposta \"CONSEGNA AL PIANO\" è di 17 caratteri, il campo ne "
                        "stampa al più 8")}));
  // As long as the field, or a field of no stated length: taken at once.
  shown.clear();
  services.inputBox = [&](const QString&, const QString&, QString* value) {
    shown << *value;
    *value = "CONSEGNA AL PIANO";
    return true;
  };
  // The limit is inclusive: 17 characters fit a field of 17. Leaving the argument out means no
  // limit, so both calls ask just once and report nothing new.
  EXPECT_EQ(data.AskInput(test::kFeeInvoiceId, "NOTA", services, 17), "CONSEGNA AL PIANO");
  EXPECT_EQ(data.AskInput(test::kFeeInvoiceId, "NOTA", services), "CONSEGNA AL PIANO");
  EXPECT_EQ(shown.size(), 2);
  EXPECT_EQ(errors.size(), 1);
}

// Each input is written on its own: one the database refuses, even by
// ending the whole transaction, loses only itself, and the operator is told
// which and why.
TEST(DocumentData, ARefusedInputLosesOnlyItself) {
  // In SQLite, RAISE(ROLLBACK) ends the whole transaction while RAISE(ABORT) undoes only the
  // failing statement. The outcome has to be the same for both.
  for (const char* refusal : {"ROLLBACK", "ABORT"}) {
    SCOPED_TRACE(refusal);
    test::FeeInvoiceFixture company;
    ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
    TMAdoConnection& db = company.Db();
    ASSERT_TRUE(db.Execute("INSERT INTO DOCFATT (IDDOC, TIPODOC, CODOP) VALUES (?, 1, 'V1')", {test::kFeeInvoiceId}));
    ASSERT_TRUE(db.Execute(QString("CREATE TRIGGER REFUSE_CITY BEFORE UPDATE OF CITTA ON CLIENTI "
                                   "BEGIN SELECT RAISE(%1, 'rifiutato'); END")
                               .arg(refusal)));
    TDocumentData data(company.Context(), PrinterVariant::Laser, ConfigModelsFolder);
    ASSERT_TRUE(data.LoadDocumentData(FeeInvoiceRequest()).Ok());
    data.DataSet(kSlotHeader)->Open();
    // The entries are set directly, without asking. The refused one stands in the middle, so the
    // test shows both that the value before it survives and that the one after it is still
    // written.
    data.InputEntries = {{"PARACON", "DIVISA", "SI", "Sterline"},
                         {"CLIENTI", "CITTA", "SI", "ROMA"},
                         {"DOCFATT", "CODOP", "SI", "V7"}};
    const Outcome stored = data.StoreInputs(test::kFeeInvoiceId);
    EXPECT_FALSE(stored.Ok());
    // The message names the table and column that were lost and carries the database's own reason.
    EXPECT_TRUE(stored.Message().startsWith("Valore di CLIENTI.CITTA non memorizzato: ")) << stored.Message().toStdString();
    EXPECT_TRUE(stored.Message().contains("rifiutato")) << stored.Message().toStdString();
    EXPECT_EQ(db.SelectValue("SELECT DIVISA FROM PARACON WHERE COD='01'").toString(), "Sterline");
    EXPECT_EQ(db.SelectValue("SELECT CITTA FROM CLIENTI WHERE COD='000012'").toString(), "MILANO");
    EXPECT_EQ(db.SelectValue("SELECT CODOP FROM DOCFATT WHERE IDDOC=?", {test::kFeeInvoiceId}).toString(), "V7");
    EXPECT_FALSE(db.InTransaction());
  }
}

TEST(DocumentData, FormulasAndMissingFiles) {
  test::FeeInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  const QString models = ModelsWithFormulas("[NETTO]\r\nFORMULA=T1.TOTFATT-T1.TOTRIT\r\n");
  TDocumentData data(company.Context(), PrinterVariant::Laser, models);
  // The blank after the name is ignored; a name without a section gives an empty formula, not an
  // error.
  EXPECT_EQ(data.ReadFormula("NETTO "), "T1.TOTFATT-T1.TOTRIT");
  EXPECT_EQ(data.ReadFormula("ALTRO"), "");
  // A models folder that does not exist leaves formulas and inputs empty, while the document
  // itself still loads.
  TDocumentData nowhere(company.Context(), PrinterVariant::Laser, QDir(models).filePath("manca"));
  EXPECT_EQ(nowhere.ReadFormula("NETTO"), "");
  ASSERT_TRUE(nowhere.LoadDocumentData(FeeInvoiceRequest()).Ok());
  int asked = 0;
  TInputServices services;
  // The box counts its calls, to show that an input without a definition is never put to the
  // operator and leaves no entry.
  services.inputBox = [&](const QString&, const QString&, QString*) { return ++asked > 0; };
  EXPECT_EQ(nowhere.AskInput(test::kFeeInvoiceId, "NOTA", services), "");
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(nowhere.InputEntries.isEmpty());
}
