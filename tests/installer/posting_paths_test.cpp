// One document, three ways of proposing its journal lines: the demo
// installer's save (the lines it wrote), the entry windows' proposal and
// the automatic VAT documents. Every VAT document of the demo books must
// come out line for line the same.
#include <gtest/gtest.h>

#include "books/company_context.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "common/company_paths.h"
#include "data/ado_connection.h"
#include "data/schema/standard_company.h"
#include "data/mem_dataset.h"
#include "entry/engine/assets_bought.h"
#include "entry/engine/entry_line_proposal.h"
#include "installer/demo_company.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/withholding_records.h"
#include "support/balanced_books.h"
#include "support/installation_fixture.h"

namespace crv::test {
namespace {

// The lines of an entry-line set as JournalLinesText gives them.
QStringList EntryLineSetText(TMemDataSet& set) {
  TEntryLines lines;
  for (set.First(); !set.Eof(); set.Next()) {
    TEntryLine l;
    l.KEYCONTO = set.FieldByName("KEYCONTO")->AsString();
    l.DARE = set.FieldByName("DARE")->AsCurrency();
    l.AVERE = set.FieldByName("AVERE")->AsCurrency();
    lines.push_back(l);
  }
  return JournalLinesText(lines);
}

TEST(PostingPaths, TheWindowTheDemoAndTheAutomaticPostingsGiveTheSameLines) {
  InstallationFixture installation;
  ASSERT_TRUE(installation.Ok()) << installation.Error().toStdString();
  QString standard, error;
  ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &standard, &error)) << error.toStdString();
  const Outcome created = CreateDemoCompany("0001", "DITTA DIMOSTRATIVA SRL", 2026);
  ASSERT_TRUE(created) << created.Message().toStdString();
  TMAdoConnection db;
  ASSERT_TRUE(db.Open(GetCompanyDatabasePath("0001")));
  TRecParacon paracon;
  ASSERT_TRUE(ReadParacon(db, "01", &paracon));
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""},
                         [] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); });

  QList<QVariantList> documents;
  ASSERT_TRUE(db.Select("SELECT IDDOC, TIPOREG, CODATT, NRSEZ, CODCAU, DESIVA, DATREG, DATDOC, NRDOC, CODFOR, CODCLI, "
                        "CODANA, TOTFATT, PAGONLINE FROM MOVIVA ORDER BY IDDOC",
                        {}, &documents));
  ASSERT_FALSE(documents.isEmpty());
  QStringList registers;
  bool boughtAssets = false;
  for (const QVariantList& m : documents) {
    const qint64 iddoc = m[0].toLongLong();
    SCOPED_TRACE(QString("IDDOC %1 register %2").arg(iddoc).arg(m[1].toString()).toStdString());
    registers << m[1].toString();
    const QStringList written = JournalLinesText(db, iddoc);
    ASSERT_FALSE(written.isEmpty());
    std::vector<TRigivaRow> rows;
    ASSERT_TRUE(LoadRigivaRows(company, iddoc, rows));

    EntryDocument d;
    d.TIPOREG = m[1].toString();
    d.CODCAU = m[4].toString();
    d.DESIVA = m[5].toString();
    d.DATREG = m[6].toDate();
    d.DATDOC = m[7].toDate();
    d.NRDOC = m[8].toString();
    d.CODFOR = m[9].toString();
    d.CODCLI = m[10].toString();
    d.CODANA = m[11].toString();
    d.TOTFATT = Currency::FromDouble(m[12].toDouble());
    d.PAGONLINE = m[13].toInt();
    for (const TRigivaRow& r : rows) d.vatLines.push_back(r.line);
    // A fee's withholding, as its dialog left it.
    EntryLineInputs inputs;
    if (db.SelectValue("SELECT count(*) FROM COMPTER WHERE IDDOC = ?", {iddoc}).toInt() > 0)
      ASSERT_TRUE(LoadCompter(company, iddoc, inputs.withholding));
    // A purchase of fixed assets: the purchase window puts the assets'
    // lines in place of the taxable amount's; no automatic posting buys
    // assets.
    TMemDataSet assets;
    ASSERT_TRUE(DefineBoughtAssetSet(company, assets));
    ASSERT_TRUE(LoadAssetsOfPurchase(company, iddoc, assets));
    if (!assets.IsEmpty()) {
      TRecCauiva causal;
      ASSERT_TRUE(LoadVatCausalOn(db, d.CODCAU, causal));
      inputs.options.skipTaxableLines = true;
      TMemDataSet lines;
      DefineEntryLineSet(lines);
      CopyEntryLines(ProposeEntryLines(company, d, inputs), lines);
      AppendBoughtAssetLines(company, lines, assets, causal.SEGNO);
      EXPECT_EQ(EntryLineSetText(lines), written) << "purchase window with its assets";
      boughtAssets = true;
      continue;
    }
    EXPECT_EQ(JournalLinesText(ProposeEntryLines(company, d, inputs)), written) << "entry windows";

    AutoVatDocument a = BeginAutoVatDocument(company, m[2].toString(), m[3].toString(), QString(), d.DATREG, d.CODCAU);
    a.CODFOR = d.CODFOR;
    a.CODCLI = d.CODCLI;
    a.CODANA = d.CODANA;
    a.DATDOC = d.DATDOC;
    a.NRDOC = d.NRDOC.toLongLong();
    a.TOTFATT = d.TOTFATT;
    a.PAGONLINE = d.PAGONLINE;
    a.withholding = inputs.withholding;
    for (const TRigivaRow& r : rows)
      AddAutoVatLine(company, a, r.line.CODIVA, r.line.TVENT, r.line.IMP.ToDouble(), r.line.IVA.ToDouble(),
                     r.line.DET.ToDouble());
    BuildAutoVatEntryLines(company, a, true);
    EXPECT_EQ(JournalLinesText(a.entryLines), written) << "automatic VAT documents";
  }
  // Purchases (one of them from a supplier with a cost account of its own,
  // one buying fixed assets), issued invoices and takings were all compared.
  for (const char* kind : {"1", "2", "3"}) EXPECT_TRUE(registers.contains(kind)) << kind;
  EXPECT_TRUE(boughtAssets);
  EXPECT_GT(db.SelectValue("SELECT count(*) FROM MOVIVA M JOIN FORNITO F ON F.COD = M.CODFOR WHERE "
                           "trim(F.CONTROPARTITA) <> ''").toInt(), 0);
}

}  // namespace
}  // namespace crv::test
