// The address a fee invoice is sent to, one rule on both paths: a client
// without a whole address is refused with the fields it lacks named, on
// the manual invoice (where the operator types them in, in screen order,
// and they are kept with the client) and on the automatic issue (which
// lists the client among those not billed); the address then prints on
// the invoice (the sample laser model to PDF, read back).
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/folders.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "installer/sample_models.h"
#include "invoicing/engine/fee_client_address.h"
#include "invoicing/fee_billing_fixture.h"
#include "invoicing/windows/fee_invoices_window.h"
#include "invoicing/windows/fee_issue_window.h"
#include "invoicing/windows/report_form.h"
#include "ledger/windows/register_window_fixture.h"
#include "printing/engine/pdf_text.h"
#include "printing/engine/print_options.h"

namespace crv {
namespace {

using testing::Press;
using testing::Retype;
using testing::Type;

class FeeInvoiceAddress : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(test::SeedFeeBilling(Db())) << Db().LastError().toStdString();
    // A client billed in March with nothing but its name.
    Exec("INSERT INTO CLIENTI (COD, DES, KEYCONTO, CODPAG, ANTICIPI) VALUES ('000040', 'SENZA INDIRIZZO SRL', "
         "'C-000040', '', 0)");
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('C-000040', 'SENZA INDIRIZZO SRL', 4, "
         "'20-01-01')");
    Exec("INSERT INTO PARCSCHEDE (CODCLI, CATFAT, OKRIT, OK03) VALUES ('000040', 'MENS', -1, -1)");
    Exec("INSERT INTO PARCSCHEDEMOV (CODCLI, NRRIG, CODTAR, DES, IMPORTO, OKMEM) VALUES "
         "('000040', 1, 'ON', 'CONSULENZA', 800, 'X')");
    ASSERT_TRUE(LoadParacon("01").Ok());
    savedModels_ = ConfigModelsFolder;
    ConfigModelsFolder = inst_.Root() + "/modelli-parcelle";
    QString error;
    ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();
    savedOptions_ = PrintOptions();
  }
  void TearDown() override {
    PrintOptions() = savedOptions_;
    ConfigModelsFolder = savedModels_;
    LedgerWindowTest::TearDown();
  }
  // Prints the invoice on the sample laser model to a PDF of its own.
  bool PrintToPdf(qint64 iddoc) {
    TPrintOptions& o = PrintOptions();
    o.Pdf = true;
    o.Preview = false;
    o.DotMatrix = false;
    TOptionsChosenScope chosen;
    CompanyContext company = CurrentCompanyContext();
    TReportForm form(company);
    form.PdfFileName = pdfs_.filePath(QString("parcella-%1.pdf").arg(iddoc));
    form.SilentPdf = true;
    const bool printed = form.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", kSampleLaserModel, 1, "", iddoc,
                                            "CLIENTI");
    if (printed) printedIds << iddoc;
    return printed;
  }
  QString PrintedText(qint64 iddoc) {
    return test::PdfPageTexts(pdfs_.filePath(QString("parcella-%1.pdf").arg(iddoc))).join('\n');
  }
  static QString Missing(const QStringList& fields) { return IncompleteAddressMessage("000040", fields); }

  QList<qint64> printedIds;
  QString savedModels_;
  TPrintOptions savedOptions_;
  QTemporaryDir pdfs_;
};

TEST_F(FeeInvoiceAddress, AManualInvoiceNamesTheMissingFieldsThenKeepsAndPrintsTheAddressTyped) {
  TWinPARCFAT w(2);
  w.PrintInvoice = [this](qint64 id) { return PrintToPdf(id); };
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Retype(w.CODCLI, "000040");
  EXPECT_TRUE(w.CODCLI_IND->Value().isEmpty());
  const QDate date = w.DATDOC->Value().date();
  boxes.errors.clear();
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(boxes.errors, QStringList{Missing({"Indirizzo", "Cap", "Città", "Pr"})});
  EXPECT_EQ(Count("PARCFAT"), 0);

  // The street typed, Tab goes on to the postcode, the town, the province
  // and only then to the year, which keeps its value.
  testing::FocusOn(w.CODCLI_IND);
  Type(w.CODCLI_IND, "VIA NUOVA 7");
  Press(w.CODCLI_IND, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.CODCLI_CAP);
  Type(w.CODCLI_CAP, "20121");
  Press(w.CODCLI_CAP, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.CODCLI_CITTA);
  Type(w.CODCLI_CITTA, "milano");
  Press(w.CODCLI_CITTA, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.CODCLI_PR);
  // Province left empty: only it is named now.
  boxes.errors.clear();
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(boxes.errors, QStringList{Missing({"Pr"})});
  testing::FocusOn(w.CODCLI_PR);
  Type(w.CODCLI_PR, "mi");
  Press(w.CODCLI_PR, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.ANNO);
  EXPECT_EQ(w.ANNO->Value(), "2011");
  EXPECT_EQ(w.DATDOC->Value().date(), date);

  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT INDANA || '|' || CAP || '|' || CITTA || '|' || PR FROM CLIENTI WHERE COD = '000040'").toString(),
            "VIA NUOVA 7|20121|MILANO|MI");
  ASSERT_EQ(printedIds.size(), 1) << Errors().toStdString();
  const QString page = PrintedText(printedIds.first());
  for (const char* text : {"SENZA INDIRIZZO SRL", "VIA NUOVA 7", "20121", "MILANO"})
    EXPECT_TRUE(test::PdfHas(page, text)) << text << "\n" << page.toStdString();
}

TEST_F(FeeInvoiceAddress, TheAutomaticIssueRefusesTheSameClientForTheSameReasonAndBillsTheOthers) {
  // The window closes itself after its run.
  auto run = [&] {
    QPointer<TWinPARCAUTO> window = new TWinPARCAUTO();
    TWinPARCAUTO& w = *window;
    w.AskRunPrintOptions = [] { return true; };
    w.PrintInvoice = [this](qint64 id) { return PrintToPdf(id); };
    EXPECT_TRUE(testing::OpenWindow(w));
    Press(&w, Qt::Key_Insert);
    Retype(w.DATDOC, "310311");
    w.SELMESE->SetValue(3);
    Retype(w.COD1, "000012");
    Retype(w.COD2, "000040");
    boxes.errors.clear();
    Press(&w, Qt::Key_F2);
    EXPECT_TRUE(window.isNull());
  };
  run();
  // The report lists the client not billed with the fields it lacks.
  const QString reason = Missing({"Indirizzo", "Cap", "Città", "Pr"});
  ASSERT_TRUE(Errors().contains("Clienti non fatturati")) << Errors().toStdString();
  EXPECT_TRUE(Errors().contains("000040: " + reason)) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT group_concat(CODCLI, ',') FROM (SELECT CODCLI FROM PARCFAT ORDER BY NRDOC)").toString(),
            "000012,000020");
  ASSERT_EQ(printedIds.size(), 2);
  const QString page = PrintedText(printedIds.first());
  for (const char* text : {"ROSSI MARIO", "VIA ROMA 1", "20100", "MILANO"})
    EXPECT_TRUE(test::PdfHas(page, text)) << text << "\n" << page.toStdString();

  // With its address the client is billed like the others.
  Exec("UPDATE CLIENTI SET INDANA = 'VIA NUOVA 7', CAP = '20121', CITTA = 'MILANO', PR = 'MI' WHERE COD = '000040'");
  Exec("DELETE FROM PARCSCHEDE WHERE CODCLI <> '000040'");
  printedIds.clear();
  run();
  EXPECT_FALSE(Errors().contains("Clienti non fatturati")) << Errors().toStdString();
  ASSERT_EQ(printedIds.size(), 1);
  EXPECT_TRUE(test::PdfHas(PrintedText(printedIds.first()), "VIA NUOVA 7"));
}

}  // namespace
}  // namespace crv
