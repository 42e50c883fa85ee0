// One VAT document, three ways of posting it: the demo installer's save,
// the entry windows' (the document as a window reads it back, with what its
// side dialogs load, saved again) and the automatic VAT documents built line
// by line. All three go through one writer, so they must leave the same rows
// behind, column by column: header, VAT rows, journal, open item,
// withholding, reversal, Intrastat lines and asset cards. The same holds for
// general journal entries with their side records, posted without a window
// and through the journal window.
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

#include "books/company_context.h"
#include "books/current_records.h"
#include "books/paracon.h"
#include "common/company_paths.h"
#include "data/ado_connection.h"
#include "data/field.h"
#include "data/mem_dataset.h"
#include "data/schema/standard_company.h"
#include "entry/engine/assets_bought.h"
#include "entry/engine/auto_vat_document.h"
#include "common/clock.h"
#include "data/data_control.h"
#include "entry/engine/accrual_rules.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/settled_instalments.h"
#include "entry/windows/accruals_dialog.h"
#include "entry/windows/due_dates_dialog.h"
#include "entry/windows/journal_window.h"
#include "entry/windows/payments_dialog.h"
#include "entry/windows/withholding_dialog.h"
#include "books/company_values.h"
#include "framework/lookups/lookup_services.h"
#include "framework/medit_str.h"
#include "framework/operator_boxes.h"
#include "../ledger/windows/register_window_fixture.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/reversals.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/vat_document_sides.h"
#include "installer/demo_company.h"
#include "installer/demo_documents.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/intrastat_rows.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/engine/withholding_records.h"
#include "support/balanced_books.h"
#include "support/installation_fixture.h"

namespace crv::test {
namespace {

const QDateTime kNow(QDate(2026, 12, 31), QTime(12, 0));

// A company database opened with the context every path posts with.
struct OpenCompany {
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> context;
  bool Open(const QString& path) {
    if (!db.Open(path)) return false;
    TRecParacon paracon;
    if (!ReadParacon(db, "01", &paracon)) return false;
    context = std::make_unique<CompanyContext>(db, "0001", paracon, CompanyDecimals(), Session{"SYS", "", "", ""},
                                               [] { return kNow; });
    return true;
  }
};

// A document as a window reads it back: the header, its rows and what its
// side dialogs load, with the sets the dialogs would keep.
struct ReadBack {
  VatDocument document;
  TRecCompter withholding;
  TMemDataSet assets, intrastat;
};

Outcome ReadAsTheWindowDoes(CompanyContext& company, qint64 iddoc, ReadBack& out) {
  VatDocument& d = out.document;
  QList<QVariantList> header;
  if (!company.Connection().Select("SELECT TIPOREG, CODATT, NRSEZ, ANNO, CODCAU, DESIVA, CODFOR, CODCLI, CODANA, "
                                   "NRPROT, DATREG, DATDOC, NRDOC, SERIE, NRPART, TOTFATT, PAGONLINE, CODCENTRO, "
                                   "UNIPRO FROM MOVIVA WHERE IDDOC = ?",
                                   {iddoc}, &header) ||
      header.size() != 1)
    return Outcome::Failure("MOVIVA " + QString::number(iddoc));
  const QVariantList& h = header.first();
  d.TIPOREG = h[0].toString();
  d.CODATT = h[1].toString();
  d.NRSEZ = h[2].toString();
  d.ANNO = h[3].toString();
  d.CODCAU = h[4].toString();
  d.DESIVA = h[5].toString();
  d.CODFOR = h[6].toString();
  d.CODCLI = h[7].toString();
  d.CODANA = h[8].toString();
  d.NRPROT = h[9].toInt();
  d.DATREG = h[10].toDate();
  d.DATDOC = h[11].toDate();
  d.NRDOC = h[12].toString();
  d.SERIE = h[13].toString();
  d.NRPART = h[14].toString();
  d.TOTFATT = Currency::FromDouble(h[15].toDouble());
  d.PAGONLINE = h[16].toInt();
  d.CODCENTRO = h[17].toString();
  d.UNIPRO = h[18].toString();
  SavedVatDocumentLinks links;
  if (Outcome r = ReadSavedVatDocumentLinks(company, iddoc, &links); !r) return r;
  d.flags = links.flags;
  d.flags.IDTABPAG = 0;
  std::vector<TRigivaRow> rows;
  if (Outcome r = LoadRigivaRows(company, iddoc, rows); !r) return r;
  for (const TRigivaRow& row : rows) d.vatLines.push_back(row.line);
  if (Outcome r = LoadMovconLines(company, iddoc, d.entryLines); !r) return r;
  VatDocumentSides& s = d.sides;
  if (d.flags.OKCOMPTER) {
    if (Outcome r = LoadCompter(company, iddoc, out.withholding); !r) return r;
    s.withholding = VatDocumentSides::Withholding{out.withholding, false};
    d.TOTRIT = out.withholding.TOTRIT;
    d.TRATTENUTE = out.withholding.TOTTRATT;
  }
  if (d.flags.OKRATE) {
    VatDocumentSides::OpenItem item;
    if (Outcome r = LoadNewPart(company, iddoc, item.item); !r) return r;
    if (Outcome r = LoadNewscadLines(company, iddoc, item.instalments); !r) return r;
    s.openItem = std::move(item);
  }
  if (d.flags.OKSTORNI) {
    VatDocumentSides::Reversal reversal;
    TRecNewPag p;
    if (Outcome r = LoadReversal(company, iddoc, &reversal.rows, p); !r) return r;
    // The reversals dialog's counterpart: the header's when it keeps an
    // advance, the document's otherwise.
    const QString account =
        p.KEYCONTO.isEmpty() ? CounterpartKey(d.TIPOREG, d.TIPOREG == "1" ? d.CODFOR : d.CODCLI) : p.KEYCONTO;
    reversal.document = ReversalDocument{account,  p.DATPAG, p.NRPROT, p.NRDOC,  p.SERIE,
                                         p.CODCENTRO, p.CODATT, p.NRSEZ,  p.DATDOC, p.TOTDOC};
    s.reversal = std::move(reversal);
  }
  if (d.flags.OKINTRA) {
    VatDocumentSides::Intrastat intrastat;
    DefineIntraLineSet(out.intrastat);
    if (Outcome r = LoadIntraAcqLines(company, iddoc, intrastat.header, out.intrastat); !r) return r;
    intrastat.lines = &out.intrastat;
    s.intrastat = std::move(intrastat);
  }
  if (d.flags.OKCESP) {
    if (Outcome r = DefineBoughtAssetSet(company, out.assets); !r) return r;
    if (Outcome r = LoadAssetsOfPurchase(company, iddoc, out.assets); !r) return r;
    s.assetsBought = &out.assets;
  }
  return Outcome::Success();
}

// The automatic path: the same document begun from its causal and built
// line by line, handed the same side records.
Outcome PostAutomatically(CompanyContext& company, ReadBack& source, qint64* iddoc) {
  const VatDocument& r = source.document;
  AutoVatDocument a = BeginAutoVatDocument(company, r.CODATT, r.NRSEZ, r.CODCENTRO, r.DATREG, r.CODCAU);
  a.CODFOR = r.CODFOR;
  a.CODCLI = r.CODCLI;
  a.DATDOC = r.DATDOC;
  a.NRDOC = r.NRDOC;
  a.TOTFATT = r.TOTFATT;
  a.PAGONLINE = r.PAGONLINE;
  a.NRPART = r.NRPART;
  a.TOTRIT = r.TOTRIT;
  a.TRATTENUTE = r.TRATTENUTE;
  a.flags = r.flags;
  a.sides = r.sides;
  a.withholding = source.withholding;
  for (const TVatLine& l : r.vatLines) AddAutoVatLine(company, a, l.CODIVA, l.TVENT, l.IMP, l.IVA, l.DET);
  const bool assets = r.sides.assetsBought != nullptr;
  if (Outcome built = BuildAutoVatEntryLines(company, a, !assets); !built) return built;
  if (assets) {
    // The assets' costs in place of the taxable amount, as their cards say.
    TRecCauiva causal;
    LoadVatCausalOn(company.Connection(), r.CODCAU, causal);
    const QString side = causal.SEGNO == 1 ? "A" : "D";
    TDataSet& cards = *r.sides.assetsBought;
    for (cards.First(); !cards.Eof(); cards.Next())
      AddAutoVatEntryLine(company, a, cards.FieldByName("CONTOPATR")->AsString().trimmed(), side,
                          cards.FieldByName("DES")->AsString(), cards.FieldByName("TOTACQ")->AsCurrency());
  }
  VatDocumentSaveResult saved;
  if (Outcome posted = PostAutoVatDocument(company, a, &saved); !posted) return posted;
  *iddoc = saved.IDDOC;
  return Outcome::Success();
}

// The rows of the document in the tables its writer fills, in key order,
// each row its table's name and "column=value" cells, split by "|".
QStringList RowsOf(TMAdoConnection& db, qint64 iddoc) {
  const struct {
    const char* table;
    const char* order;
  } tables[] = {{"MOVIVA", "IDDOC"},          {"RIGIVA", "IDRIG"},     {"GIOCON", "IDDOC"},
                {"MOVCON", "IDRIG"},          {"NEWPART", "IDDOC"},    {"NEWSCAD", "NRRATA"},
                {"COMPTER", "IDDOC"},         {"NEWPAG", "IDDOC"},     {"NEWPAGRIG", "NRRIG"},
                {"INTRAACQ", "IDRIG"},        {"CESPITINEW", "COD"}};
  QStringList all;
  for (const auto& t : tables) {
    QList<QVariantList> rows;
    QStringList columns;
    const QString sql = QString("SELECT * FROM %1 WHERE IDDOC = ? ORDER BY %2").arg(t.table, t.order);
    EXPECT_TRUE(db.Select(sql, {iddoc}, &rows, &columns)) << sql.toStdString();
    for (const QVariantList& row : rows) {
      QStringList cells{t.table};
      for (int c = 0; c < row.size(); ++c) cells << columns.value(c) + "=" + row[c].toString();
      all << cells.join('|');
    }
  }
  return all;
}

// The cells in which two paths' rows differ, "TABLE: COLUMN=expected /
// COLUMN=actual" a line each, and the rows one path has and the other not.
std::string CellsThatDiffer(const QStringList& expected, const QStringList& actual) {
  QStringList lines;
  for (qsizetype r = 0; r < qMax(expected.size(), actual.size()); ++r) {
    if (r >= expected.size() || r >= actual.size()) {
      lines << (r < expected.size() ? "missing " + expected[r] : "extra " + actual[r]);
      continue;
    }
    const QStringList e = expected[r].split('|'), a = actual[r].split('|');
    if (e.size() != a.size()) {
      lines << expected[r] + "\n  vs " + actual[r];
      continue;
    }
    for (qsizetype c = 1; c < e.size(); ++c)
      if (e[c] != a[c]) lines << e[0] + " " + e[c] + " / " + a[c];
  }
  return lines.join('\n').toStdString();
}

// An installation with the standard company and the demo company "0001"
// with its books of 2026.
class PostingPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Error().toStdString();
    QString standard, error;
    ASSERT_TRUE(CreateStandardCompany(StandardCompanySource(), &standard, &error)) << error.toStdString();
    const Outcome created = CreateDemoCompany("0001", "DITTA DIMOSTRATIVA SRL", 2026);
    ASSERT_TRUE(created) << created.Message().toStdString();
  }

 private:
  InstallationFixture installation_;
};

// The documents of the table, posted in December after the demo's books.
struct PathCase {
  const char* name;
  DemoDocument demo;
  int reversesCase = -1;  // a credit note: the case whose open item it reverses
};

TEST_F(PostingPaths, TheInstallerTheWindowAndTheAutomaticPostingsWriteTheSameRows) {
  // An EU supplier of goods, with Intrastat and without self-invoice.
  {
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(GetCompanyDatabasePath("0001")));
    ASSERT_TRUE(db.Execute("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, CONTORIEP, NOAUTOFT) VALUES ('00009', "
                           "'MOEBEL GMBH', 'DE', 'F-00009', '13-02-01', 'X')"));
    ASSERT_TRUE(db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('F-00009', "
                           "'MOEBEL GMBH', 5, '13-02-01')"));
  }
  // The window's and the automatic path's companies: the same books.
  const QString demo = GetCompanyDatabasePath("0001");
  const QString windowPath = demo + ".window", automaticPath = demo + ".auto";
  ASSERT_TRUE(QFile::copy(demo, windowPath));
  ASSERT_TRUE(QFile::copy(demo, automaticPath));
  OpenCompany installer, window, automatic;
  ASSERT_TRUE(installer.Open(demo));
  ASSERT_TRUE(window.Open(windowPath));
  ASSERT_TRUE(automatic.Open(automaticPath));

  auto on = [](int day) { return QDate(2026, 12, day); };
  const PathCase cases[] = {
      {"purchase with its instalments", {"FA", "00001", on(29), "9901", {{"22", 1234.56}, {"10", 300}}}},
      {"fee with withholding", {"PP", "00003", on(29), "9902", {{"22", 800}}}},
      {"purchase of fixed assets",
       {"CB", "00001", on(29), "9903", {{"22", 2500}}, 0,
        {{"Scaffalature", "03", 12, 2500, "02-04-01", "30-05-02", "02-09-04"}}}},
      {"EU purchase with Intrastat",
       {"FA", "00009", on(30), "DE-77", {{"22", 1800}}, 0, {}, {{"94036090", 120}, {"94038900", 35.5}}}},
      {"sale with its instalments", {"FV", "00002", on(30), QString(), {{"22", 4321.09}}}},
      {"sale of a consultancy with withholding", {"PE", "00003", on(30), QString(), {{"22", 1500}}}},
      {"credit note reversing the sale", {"NV", "00002", on(31), QString(), {{"22", 400}}}, 4},
      {"takings", {"CO", QString(), on(31), QString(), {{"22", 987.65}, {"10", 120}}}},
  };
  std::vector<qint64> posted;
  QStringList kinds;
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    DemoDocument document = c.demo;
    if (c.reversesCase >= 0) document.reversed = posted[size_t(c.reversesCase)];
    qint64 iddoc = 0;
    const Outcome demoPosted = PostDemoDocument(*installer.context, document, &iddoc);
    ASSERT_TRUE(demoPosted) << demoPosted.Message().toStdString();
    posted.push_back(iddoc);

    ReadBack asRead, asBuilt;
    ASSERT_TRUE(ReadAsTheWindowDoes(*installer.context, iddoc, asRead));
    ASSERT_TRUE(ReadAsTheWindowDoes(*installer.context, iddoc, asBuilt));
    VatDocumentSaveResult saved;
    const Outcome windowSaved = SaveVatDocument(*window.context, asRead.document, &saved);
    ASSERT_TRUE(windowSaved) << windowSaved.Message().toStdString();
    qint64 automaticId = 0;
    const Outcome automaticPosted = PostAutomatically(*automatic.context, asBuilt, &automaticId);
    ASSERT_TRUE(automaticPosted) << automaticPosted.Message().toStdString();
    // The three companies draw their ids alike: a credit note finds the
    // same open item in each.
    ASSERT_EQ(saved.IDDOC, iddoc);
    ASSERT_EQ(automaticId, iddoc);

    const VatDocument& d = asRead.document;
    kinds << d.TIPOREG;
    if (d.flags.OKCOMPTER) kinds << "withholding";
    if (d.flags.OKRATE) kinds << "open item";
    if (d.flags.OKSTORNI) kinds << "reversal";
    if (d.flags.OKINTRA) kinds << "Intrastat";
    if (d.flags.OKCESP) kinds << "assets";
  }
  // Compared once all are written: a reversal changes the instalments it settles.
  for (size_t k = 0; k < posted.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    const QStringList written = RowsOf(installer.db, posted[k]);
    EXPECT_GT(written.size(), 3);
    EXPECT_EQ(CellsThatDiffer(written, RowsOf(window.db, posted[k])), "") << "entry windows";
    EXPECT_EQ(CellsThatDiffer(written, RowsOf(automatic.db, posted[k])), "") << "automatic VAT documents";
  }
  for (const char* kind : {"1", "2", "3", "withholding", "open item", "reversal", "Intrastat", "assets"})
    EXPECT_TRUE(kinds.contains(kind)) << kind;
}

// A purchase outside VAT (operation type 2) of a causal the user made,
// its suspension kind left unset: the automatic document marks it "R" by
// its causal's kind alone, the window "C" as a purchase; both read the
// unset kind as 1, and nothing else differs.
TEST_F(PostingPaths, AnAutomaticPurchaseOutsideVatTakesItsMarkFromItsCausal) {
  const QString demo = GetCompanyDatabasePath("0001");
  QString cost;
  {
    TMAdoConnection db;
    ASSERT_TRUE(db.Open(demo));
    ASSERT_TRUE(db.Execute("CREATE TEMP TABLE NS AS SELECT * FROM CAUIVA WHERE COD = 'FA'"));
    ASSERT_TRUE(db.Execute("UPDATE NS SET COD = 'NS', DES = 'ACQUISTI NON SOGGETTI', TIPOOPE = 2, IVASOSP = 0"));
    ASSERT_TRUE(db.Execute("INSERT INTO CAUIVA SELECT * FROM NS"));
    cost = db.SelectValue("SELECT KEYCONTO1 FROM CAUIVA WHERE COD = 'NS'").toString().trimmed();
  }
  ASSERT_FALSE(cost.isEmpty());
  const QString windowPath = demo + ".window";
  ASSERT_TRUE(QFile::copy(demo, windowPath));
  OpenCompany automatic, window;
  ASSERT_TRUE(automatic.Open(demo));
  ASSERT_TRUE(window.Open(windowPath));

  AutoVatDocument a =
      BeginAutoVatDocument(*automatic.context, "00001", "A", QString(), QDate(2026, 12, 30), QStringLiteral("NS"));
  a.CODFOR = "00001";
  a.DATDOC = QDate(2026, 12, 28);
  a.NRDOC = "9904";
  a.TOTFATT = Currency::FromDouble(250);
  // Paid in cash, as the window proposes an operation outside VAT.
  ASSERT_TRUE(AddAutoVatEntryLine(*automatic.context, a, cost, "D", QString(), a.TOTFATT));
  ASSERT_TRUE(AddAutoVatEntryLine(*automatic.context, a, automatic.context->Paracon().CASSA, "A", QString(), a.TOTFATT));
  VatDocumentSaveResult posted;
  const Outcome automaticPosted = PostAutoVatDocument(*automatic.context, a, &posted);
  ASSERT_TRUE(automaticPosted) << automaticPosted.Message().toStdString();

  ReadBack read;
  ASSERT_TRUE(ReadAsTheWindowDoes(*automatic.context, posted.IDDOC, read));
  VatDocumentSaveResult saved;
  const Outcome windowSaved = SaveVatDocument(*window.context, read.document, &saved);
  ASSERT_TRUE(windowSaved) << windowSaved.Message().toStdString();
  ASSERT_EQ(saved.IDDOC, posted.IDDOC);
  const QStringList byWindow = RowsOf(window.db, saved.IDDOC), automatically = RowsOf(automatic.db, posted.IDDOC);
  ASSERT_GT(byWindow.size(), 2);
  EXPECT_EQ(CellsThatDiffer(byWindow, automatically), "MOVIVA CR=C / CR=R");
  EXPECT_TRUE(automatically.first().contains("|IVASOSP=1|")) << automatically.first().toStdString();
}

// Every VAT document of the demo's books: the lines its save wrote are the
// lines the entry windows propose and the automatic documents build.
TEST_F(PostingPaths, TheDemoBooksJournalLinesAreTheLinesEveryBuilderProposes) {
  OpenCompany company;
  ASSERT_TRUE(company.Open(GetCompanyDatabasePath("0001")));
  CompanyContext& c = *company.context;

  QList<QVariantList> documents;
  ASSERT_TRUE(company.db.Select("SELECT IDDOC FROM MOVIVA WHERE OKCESP = 0 ORDER BY IDDOC", {}, &documents));
  ASSERT_FALSE(documents.isEmpty());
  for (const QVariantList& m : documents) {
    const qint64 iddoc = m[0].toLongLong();
    SCOPED_TRACE(QString("IDDOC %1").arg(iddoc).toStdString());
    ReadBack read;
    ASSERT_TRUE(ReadAsTheWindowDoes(c, iddoc, read));
    const QStringList written = JournalLinesText(company.db, iddoc);
    ASSERT_FALSE(written.isEmpty());
    EntryLineInputs inputs;
    inputs.withholding = read.withholding;
    EXPECT_EQ(JournalLinesText(ProposeEntryLines(c, read.document, inputs)), written) << "entry windows";

    const VatDocument& r = read.document;
    AutoVatDocument a = BeginAutoVatDocument(c, r.CODATT, r.NRSEZ, QString(), r.DATREG, r.CODCAU);
    a.CODFOR = r.CODFOR;
    a.CODCLI = r.CODCLI;
    a.CODANA = r.CODANA;
    a.DATDOC = r.DATDOC;
    a.NRDOC = r.NRDOC;
    a.TOTFATT = r.TOTFATT;
    a.PAGONLINE = r.PAGONLINE;
    a.withholding = read.withholding;
    for (const TVatLine& l : r.vatLines) AddAutoVatLine(c, a, l.CODIVA, l.TVENT, l.IMP, l.IVA, l.DET);
    ASSERT_TRUE(BuildAutoVatEntryLines(c, a, true));
    EXPECT_EQ(JournalLinesText(a.entryLines), written) << "automatic VAT documents";
  }
}

// The rows a journal entry and its side records leave in the company:
// every table the journal writer and the side records touch, in key
// order, without the stamps a change sets (who and when); of the
// counterparts, the advances (one never taken is empty, one taken back 0).
QStringList JournalBooks(TMAdoConnection& db) {
  const struct {
    const char* table;
    const char* order;
    const char* where;
    const char* columns = "*";
  } tables[] = {{"GIOCON", "IDDOC", "1"},
                {"MOVCON", "IDDOC, IDRIG", "1"},
                {"SALDI", "KEYCONTO", "DAREFISC <> 0 OR AVEREFISC <> 0"},
                {"SALDICENTRO", "CODCENTRO, KEYCONTO", "DAREFISC <> 0 OR AVEREFISC <> 0"},
                {"NEWPART", "IDDOC", "1"},
                {"NEWSCAD", "IDDOC, NRRATA", "1"},
                {"NEWPAG", "IDDOC", "1"},
                {"NEWPAGRIG", "IDDOC, NRRIG", "1"},
                {"COMPTER", "IDDOC", "1"},
                {"VERSTRIB", "COD", "1"},
                {"RATEI", "IDDOC", "1"},
                {"CLIENTI", "COD", "1", "COD, ifnull(ANTICIPI, 0) AS ANTICIPI"},
                {"FORNITO", "COD", "1", "COD, ifnull(ANTICIPI, 0) AS ANTICIPI"}};
  const QStringList stamps{"NEWDATA", "NEWOP", "VARDAT", "VAROP", "VARWEB", "FLAGTRASF", "STATMODE", "STATOP"};
  QStringList all;
  for (const auto& t : tables) {
    QList<QVariantList> rows;
    QStringList columns;
    const QString sql =
        QString("SELECT %4 FROM %1 WHERE %2 ORDER BY %3").arg(t.table, t.where, t.order, t.columns);
    EXPECT_TRUE(db.Select(sql, {}, &rows, &columns)) << sql.toStdString();
    for (const QVariantList& row : rows) {
      QStringList cells{t.table};
      for (int c = 0; c < row.size(); ++c)
        if (!stamps.contains(columns.value(c).toUpper())) cells << columns.value(c) + "=" + row[c].toString();
      all << cells.join('|');
    }
  }
  return all;
}

// A journal dialog of the window as an OK leaves it: what it loaded with
// the entry is to be saved again.
template <class Dialog>
class ConfirmedAsLoaded : public Dialog {
 public:
  void ConfirmAsLoaded() { this->confirmed_ = this->toSave_ = true; }
};

// The journal entries of the operation types that link side records,
// posted without any window on one copy of the books and, as the journal
// window hands them over, posted again on another: the same rows, column
// by column; each deleted, by the engine and by the window, leaves the
// books as they were before.
TEST_F(PostingPaths, JournalEntriesWithTheirSideRecordsAreTheSameWithoutAndThroughTheWindow) {
  const QString demo = GetCompanyDatabasePath("0001");
  OpenCompany engine;
  ASSERT_TRUE(engine.Open(demo));
  CompanyContext& c = *engine.context;
  const QStringList before = JournalBooks(engine.db);
  const QDate day(2026, 12, 30);
  auto line = [](const char* account, double dare, double avere) {
    return TEntryLine{account, "", Currency::FromDouble(dare), Currency::FromDouble(avere), "", "", ""};
  };
  auto entryOf = [&](const char* type, const char* description, TEntryLines lines) {
    JournalEntry e;
    e.DATREG = day;
    e.DESMOV = description;
    e.TIPOOPE = type;
    e.lines = std::move(lines);
    return e;
  };
  std::vector<JournalEntry> entries;
  // A fee with withholding.
  {
    JournalEntry e = entryOf("06", "Compenso consulente", {line("13-03-03", 1000, 0), line("F-00003", 0, 800),
                                                           line("06-01-01", 0, 200)});
    e.flags.OKCOMPTER = true;
    TRecCompter w;
    w.OKGIOCON = true;
    w.TIPOMOV = "F";
    w.CODANA = "F-00003";
    w.DATREG = day;
    w.DES = "CONSULENZA DICEMBRE";
    w.ONORARI = w.TOTFATT = w.IMPIRPEF = Currency::FromUnits(1000);
    w.PERCIMP = Currency::FromUnits(100);
    w.PERCRIT = Currency::FromUnits(20);
    w.TOTRIT = Currency::FromUnits(200);
    w.NETTO = w.TOTPAG = Currency::FromUnits(800);
    w.DATDOC = day;
    w.NRDOC = "77";
    w.CONTOECO = "13-03-03";
    e.sides.withholding = EntrySideRecords::Withholding{w, false};
    entries.push_back(e);
  }
  // A new open item of a customer with its instalments.
  {
    JournalEntry e = entryOf("04", "Partita aperta cliente", {line("C-00002", 610, 0), line("06-02-01", 0, 610)});
    e.flags.OKRATE = true;
    DueDateForm form;
    form.KEYCONTO = "C-00002";
    form.TOTPART = Currency::FromUnits(610);
    DueDateDocument item;
    item.KEYCONTO = "C-00002";
    item.NRDOC = "88";
    item.DATDOC = day;
    item.TOTFATT = form.TOTPART;
    InstalmentRequest request;
    request.residual = DueDateResidual(form);
    request.DATDOC = day;
    EntrySideRecords::OpenItem open;
    open.instalments = ComputeInstalments(request);
    FillRecNewPart(open.item, form, item, int(open.instalments.size()), false, true);
    e.sides.openItem = open;
    entries.push_back(e);
  }
  // The payment of a supplier's open instalment, part of it to advances.
  {
    QList<QVariantList> open;
    ASSERT_TRUE(engine.db.Select("SELECT IDDOC, NRRATA, KEYCONTO, SALDORATA FROM NEWSCAD WHERE KEYCONTO LIKE 'F-%' "
                                 "AND SALDORATA > 0 ORDER BY DATSCAD, IDDOC LIMIT 1",
                                 {}, &open));
    ASSERT_EQ(open.size(), 1) << "the demo keeps an open supplier instalment";
    SettledInstalment row;
    row.IDDOC = open[0][0].toLongLong();
    row.NRRATA = open[0][1].toInt();
    ASSERT_TRUE(ReadSettledInstalment(c, row));
    row.amount = row.SALDORATA;
    const QString supplier = open[0][2].toString();
    const Currency paid = row.SALDORATA + Currency::FromUnits(50);
    JournalEntry e = entryOf("03", "Pagamento fornitore", {});
    e.flags.OKPAGAME = true;
    e.lines = {TEntryLine{supplier, "", paid, Currency(), "", "", ""}, line("06-01-01", 0, paid.ToDouble())};
    PaymentOperation op;
    op.TIPOOPE = 2;
    op.OKGIOCON = true;
    op.DATPAG = day;
    op.KEYCONTO = supplier;
    op.CONTOPAG = "06-01-01";
    op.TOTDOC = paid;
    e.sides.payments = EntrySideRecords::Payments{op, {row}};
    entries.push_back(e);
  }
  // An accrual over the year's end.
  {
    JournalEntry e = entryOf("07", "Risconto canone", {line("13-05-01", 366, 0), line("06-01-01", 0, 366)});
    e.flags.OKRATEI = true;
    TRecRatei r;
    r.DES = "CANONE ASSISTENZA";
    r.TIPO = 1;
    r.DATINI = QDate(2026, 12, 1);
    r.DATEND = QDate(2027, 11, 30);
    r.IMPORTO = Currency::FromUnits(366);
    r.CONTO = "13-05-01";
    const AccrualSplit split = SplitAccrual(c, r.DATINI, r.DATEND, r.IMPORTO);
    r.DURATA = split.DURATA;
    r.TOTFISC = split.TOTFISC;
    r.TOTSUCC = split.TOTSUCC;
    e.sides.accrual = EntrySideRecords::Accrual{r, QDate()};
    entries.push_back(e);
  }
  std::vector<qint64> posted;
  for (JournalEntry& e : entries) {
    SCOPED_TRACE(e.DESMOV.toStdString());
    ASSERT_TRUE(ValidateJournalLines(c, e.lines)) << ValidateJournalLines(c, e.lines).Message().toStdString();
    const Outcome saved = SaveJournalEntry(c, e);
    ASSERT_TRUE(saved) << saved.Message().toStdString();
    posted.push_back(e.IDDOC);
  }
  const QStringList written = JournalBooks(engine.db);
  ASSERT_NE(written, before);
  for (const char* table : {"COMPTER", "NEWPART", "NEWPAG", "NEWPAGRIG", "RATEI"})
    EXPECT_TRUE(written.join('\n').contains(QString("\n%1|").arg(table))) << table;

  // The window's books: a copy with the entries, each read by the journal
  // window, its side dialogs confirmed as they loaded and the entry saved:
  // the dialogs hand their records over and the writer writes them again.
  const QString windowPath = demo + ".journal";
  ASSERT_TRUE(QFile::copy(demo, windowPath));
  {
    ScriptedBoxes boxes;
    boxes.fallbackAnswer = true;
    ScopedClock clock{QDate(2026, 12, 31)};
    const QString savedOperator = OperatorCode;
    OperatorCode = "SYS";
    TDataControl data;
    data.DataControlCreate();
    ASSERT_TRUE(data.DBDitta.Open(windowPath)) << data.DBDitta.LastError().toStdString();
    ASSERT_TRUE(LoadParacon("01").Ok());
    InstallLookupServices();
    {
      TWinDocGio w;
      auto withholding = std::make_unique<ConfirmedAsLoaded<TWinDlgCompter>>();
      withholding->OKGIOCON = true;
      withholding->OKMOVIVA = false;
      auto dueDates = std::make_unique<ConfirmedAsLoaded<TWinDlgScadenze>>();
      dueDates->JournalMode = true;
      auto payments = std::make_unique<ConfirmedAsLoaded<TWinDlgPagame>>();
      payments->OKGIOCON = true;
      payments->OKMOVIVA = false;
      auto accruals = std::make_unique<ConfirmedAsLoaded<TWinDlgRatei>>();
      std::vector<std::function<void()>> confirm = {
          [d = withholding.get()] { d->ConfirmAsLoaded(); }, [d = dueDates.get()] { d->ConfirmAsLoaded(); },
          [d = payments.get()] { d->ConfirmAsLoaded(); }, [d = accruals.get()] { d->ConfirmAsLoaded(); }};
      w.SideDialogs.Set(SideDialogSlot::Withholding, std::move(withholding));
      w.SideDialogs.Set(SideDialogSlot::DueDates, std::move(dueDates));
      w.SideDialogs.Set(SideDialogSlot::Payments, std::move(payments));
      w.SideDialogs.Set(SideDialogSlot::Accruals, std::move(accruals));
      ASSERT_TRUE(testing::OpenWindow(w));
      auto reach = [&w](qint64 iddoc) {
        w.DoFirst();
        for (int n = 0; n < 2000 && w.IDDOC->Value().toLongLong() != iddoc; ++n)
          if (!w.DoNext()) break;
        return w.IDDOC->Value().toLongLong() == iddoc;
      };
      for (size_t k = 0; k < posted.size(); ++k) {
        SCOPED_TRACE(entries[k].DESMOV.toStdString());
        ASSERT_TRUE(reach(posted[k]));
        testing::Press(&w, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(w.Config->StatusForm(), sfVAR) << boxes.errors.join("|").toStdString();
        // As the window takes a dialog's OK: its data are to save, the
        // entry has changed.
        confirm[k]();
        w.Config->SetNrChangeNormal(w.Config->NrChangeNormal() + 1);
        testing::FocusOn(w.DESMOV);
        testing::Press(&w, Qt::Key_F2);
        ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << boxes.errors.join("|").toStdString();
      }
      EXPECT_EQ(CellsThatDiffer(written, JournalBooks(data.DBDitta)), "") << "through the window";

      // Deleted through the window, each takes its side records with it.
      for (qint64 iddoc : posted) {
        ASSERT_TRUE(reach(iddoc));
        testing::Press(&w, Qt::Key_Delete);
        EXPECT_NE(w.IDDOC->Value().toLongLong(), iddoc) << boxes.errors.join("|").toStdString();
      }
      EXPECT_EQ(CellsThatDiffer(before, JournalBooks(data.DBDitta)), "") << "deleted through the window";
    }
    data.DataControlDestroy();
    OperatorCode = savedOperator;
  }
  // Deleted without a window, the same.
  for (qint64 iddoc : posted) {
    const Outcome removed = RemoveJournalEntry(c, iddoc);
    ASSERT_TRUE(removed) << removed.Message().toStdString();
  }
  EXPECT_EQ(CellsThatDiffer(before, JournalBooks(engine.db)), "") << "deleted without a window";
}

}  // namespace
}  // namespace crv::test
