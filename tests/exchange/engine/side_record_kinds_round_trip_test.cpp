// Every kind of side record through the places that store, send, receive,
// renumber, archive and remove it, a case per kind. Each case says in its
// own words what the kind is (its header column, its rows, whether a
// package carries them, whether they repeat the protocol, whether they
// leave with their year): a kind the program forgets anywhere fails here.
#include <QStringList>

#include <functional>

#include "data/mem_dataset.h"
#include "data/table_tools.h"
#include "entry/engine/document_removal.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/purchase_save.h"
#include "entry/engine/save_vat_document.h"
#include "exchange/engine/transfer_import_lists.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/transfer_import_fixture.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/engine/transfer_writer.h"
#include "exchange/fee_purchase_sides.h"
#include "ledger/engine/side_record_kinds.h"
#include "yearend/engine/protocol_renumbering.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

// How a package treats a table's rows.
enum class SideKindPackage { Always, HeadOffice, EmptyTable, Never };

// A table of a kind's record: its row of the document (?1 the IDDOC, ?2
// the protocol), written unless the document's writer made one already.
struct SideKindTable {
  const char* name;
  const char* row;
  SideKindPackage package;
  bool renumbered;     // its NRPROT repeats the purchase's protocol
  bool leavesWithYear;  // the history archive takes it with the year's documents
};

struct SideKindCase {
  const char* column;  // the header's flag column
  bool journal;        // a journal entry's (GIOCON), else a purchase's (MOVIVA)
  std::vector<SideKindTable> tables;
  // The record handed to the document's writer, for the kinds whose rows
  // the writer makes from it; null: the rows above are written beside.
  std::function<void(VatDocument&)> give;
};

Currency Money(double v) { return Currency::FromDouble(v); }

// A withholding of 200.00 on the purchase: the supplier is owed the net.
void GiveWithholding(VatDocument& d) {
  d.sides.withholding = VatDocumentSides::Withholding{test::FeeWithholdingOf(d), false};
  d.entryLines[0].AVERE = Money(1020);
  d.entryLines.push_back(TEntryLine{"01-01-01", "", Currency(), Money(200), "", "", ""});
}

// The purchase's open item, one instalment.
void GiveOpenItem(VatDocument& d) { d.sides.openItem = test::FeeOpenItemOf(d, Money(1220), Currency()); }

// A credit note reversing nothing yet: the reversal's header alone.
void GiveReversal(VatDocument& d) {
  ReversalDocument reversed;
  reversed.KEYCONTO = d.CODANA;
  reversed.DATPAG = d.DATREG;
  reversed.NRPROT = QString::number(d.NRPROT);
  reversed.CODATT = d.CODATT;
  reversed.NRSEZ = d.NRSEZ;
  d.sides.reversal = VatDocumentSides::Reversal{reversed, {}};
}

const std::vector<SideKindCase>& SideKindCases() {
  static const std::vector<SideKindCase> cases = {
      {"OKCOMPTER", false, {{"COMPTER", "", SideKindPackage::Always, true, false}}, GiveWithholding},
      {"OKRATE", false,
       {{"NEWPART", "", SideKindPackage::HeadOffice, true, false}, {"NEWSCAD", "", SideKindPackage::HeadOffice, false, false}},
       GiveOpenItem},
      {"OKPAGAME", false,
       {{"NEWPAG",
         "INSERT INTO NEWPAG (IDDOC, OKMOVIVA, DATPAG, TIPOOPE, KEYCONTO, CONTOPAG, TOTDOC, CODCENTRO) "
         "VALUES (?1, -1, '2011-03-10', 2, 'F-00002', '01-01-01', 0, 'C1')",
         SideKindPackage::HeadOffice, false, false}}},
      {"OKRATEI", false,
       {{"RATEI",
         "INSERT INTO RATEI (IDDOC, DES, TIPO, DATINI, DATEND, IMPORTO, CONTO, ANNOINI) "
         "VALUES (?1, 'CANONE', 1, '2011-03-01', '2012-02-29', 1200, '01-02-01', '2011')",
         SideKindPackage::Always, false, false}}},
      {"OKCESP", false,
       {{"CESPITINEW",
         "INSERT INTO CESPITINEW (COD, DES, IDDOC, NRPROT, DATREG, CODFOR) "
         "VALUES (printf('C%03d', ?1 % 1000), 'BENE', ?1, ?2, '2011-03-10', '00002')",
         SideKindPackage::EmptyTable, true, false}}},
      {"OKMAXCAN", false, {{"CESPITILEASING", "", SideKindPackage::EmptyTable, true, false}}},
      {"OKRATALEASING", false, {{"CESPITILEASING", "", SideKindPackage::EmptyTable, true, false}}},
      {"OKINCRCESP", false, {{"MOVCESPNEW", "", SideKindPackage::EmptyTable, false, false}}},
      {"OKSTORNI", false, {{"NEWPAG", "", SideKindPackage::HeadOffice, true, false}}, GiveReversal},
      {"OKINTRA", false,
       {{"INTRAACQ",
         "INSERT INTO INTRAACQ (IDDOC, IDRIG, CODFOR, DATREG, ANNO, MESE, TOT) "
         "VALUES (?1, 1, '00002', '2011-03-10', '2011', '03', 1000)",
         SideKindPackage::Always, false, true}}},
      {"OKTABPAG", false, {}},
      {"OKBENIUSATI", false,
       {{"MOVIVAMARG",
         "INSERT INTO MOVIVAMARG (IDDOC, TIPOREG, CODATT, NRSEZ, NRPROT, DATREG, TOTFATT, ANATOT) "
         "VALUES (?1, '1', '00001', 'A', ?2, '2011-03-10', 1220, 100)",
         SideKindPackage::Always, true, false}}},
      {"OKLINKAUTOFT", false, {}},
      {"OKPAGF24", true, {}},
  };
  return cases;
}

const SideRecordKind* SideKindOfColumn(const char* column) {
  for (const SideRecordKind& k : kSideRecordKinds)
    if (QLatin1String(k.column) == QLatin1String(column)) return &k;
  return nullptr;
}

// A branch (site "XX") that sends its year to the head office (kind 3:
// open items travel), and the head office that receives it.
class SideRecordKindsRoundTrip : public TransferImportTest {
 protected:
  SideRecordKindsRoundTrip() { senderDocuments_ = 0; }

  void SetUp() override {
    TransferImportTest::SetUp();
    if (HasFatalFailure()) return;
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)");
    Exec("UPDATE PARACON SET OKPARTITE = -1");
    company_.Context().MutableParacon().openItemsOff = false;
    // The asset a leasing instalment or an increment is of.
    Exec("INSERT INTO CESPITINEW (COD, DES, DATACQ) VALUES ('L001', 'AUTOVETTURA IN LEASING', '2010-06-01')");
    run_.kind = 3;
    run_.programKind = "CRVWIN";
    TRecTrasfPar par = ReadTrasfPar(run_.parametersFile, run_.programKind);
    par.SEDE = "XX";
    ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
    receiverKind_ = 3;
    receiverSite_ = "00";
  }

  TMAdoConnection& Db() { return company_.Db(); }
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(Db().Execute(sql, params)) << sql.toStdString() << ": " << Db().LastError().toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Db().SelectValue(sql, params); }

  // A purchase of 1,220.00 from supplier 00002, protocol nr.
  static VatDocument Invoice(int nr) {
    VatDocument d;
    d.CODATT = "00001";
    d.NRSEZ = "A";
    d.ANNO = "2011";
    d.CODCAU = "A1";
    d.DESIVA = "FATTURA ACQUISTO";
    d.CODFOR = "00002";
    d.CODANA = "F-00002";
    d.NRPROT = nr;
    d.DATREG = QDate(2011, 3, 10);
    d.DATDOC = QDate(2011, 3, 8);
    d.NRDOC = QString::number(100 + nr);
    d.TOTFATT = Money(1220);
    TVatLine v;
    v.CODIVA = "22";
    v.DESIVA = "IVA 22%";
    v.TIVA = 1;
    v.PERCIVA = Money(22);
    v.IMP = Money(1000);
    v.IVA = Money(220);
    v.DET = Money(100);
    v.TVENT = "N";
    d.vatLines = {v};
    d.entryLines = {{"F-00002", "", Currency(), Money(1220), "", "", ""},
                    {"01-02-01", "", Money(1000), Currency(), "", "", ""},
                    {"01-01-03", "", Money(220), Currency(), "", "", ""}};
    return d;
  }

  // A document of the case saved with its flag, the record's rows written
  // beside what its writer made; the IDDOC.
  qint64 Save(const SideKindCase& c, int protocol) {
    const SideRecordKind* kind = SideKindOfColumn(c.column);
    if (!kind) {
      ADD_FAILURE() << c.column << " is no kind of side record";
      return 0;
    }
    qint64 iddoc = 0;
    if (c.journal) {
      JournalEntry e;
      e.DATREG = QDate(2011, 3, 10);
      e.DESMOV = "VERSAMENTO F24";
      e.lines = {TEntryLine{"01-01-05", "", Money(1000), Currency(), "", "", ""},
                 TEntryLine{"01-02-04", "", Currency(), Money(1000), "", "", ""}};
      e.flags.*kind->flag = true;
      const Outcome r = SaveJournalEntry(company_.Context(), e);
      EXPECT_TRUE(r) << r.Message().toStdString();
      iddoc = e.IDDOC;
    } else {
      VatDocument d = Invoice(protocol);
      d.flags.*kind->flag = true;
      d.CODLEASING = "L001";
      if (c.give) c.give(d);
      const Outcome r = SaveVatDocument(company_.Context(), d);
      EXPECT_TRUE(r) << r.Message().toStdString();
      iddoc = d.IDDOC;
    }
    for (const SideKindTable& t : c.tables)
      if (*t.row && RowsOf(Db(), t.name, iddoc) == 0) {
        const QString row = QString::fromLatin1(t.row);
        Exec(row, row.contains("?2") ? QVariantList{iddoc, protocol} : QVariantList{iddoc});
      }
    return iddoc;
  }

  static int RowsOf(TMAdoConnection& db, const char* table, qint64 iddoc) {
    return db.SelectValue(QStringLiteral("SELECT count(*) FROM %1 WHERE IDDOC = ?").arg(QLatin1String(table)), {iddoc})
        .toInt();
  }

  static int Flag(TMAdoConnection& db, const SideKindCase& c, qint64 iddoc) {
    return db.SelectValue(QStringLiteral("SELECT %1 FROM %2 WHERE IDDOC = ?")
                              .arg(QLatin1String(c.column), c.journal ? QStringLiteral("GIOCON") : QStringLiteral("MOVIVA")),
                          {iddoc})
        .toInt();
  }
};

TEST_F(SideRecordKindsRoundTrip, EveryKindIsStoredSentReceivedRenumberedArchivedAndRemoved) {
  ASSERT_EQ(std::size(kSideRecordKinds), SideKindCases().size()) << "a kind without its case here";
  int protocol = 0;
  std::vector<qint64> sent;  // each case's document that travels
  for (const SideKindCase& c : SideKindCases()) {
    SCOPED_TRACE(c.column);
    // Stored, with its record, and taken away by both removers.
    for (int remover = 0; remover < 2; ++remover) {
      const qint64 iddoc = Save(c, ++protocol);
      ASSERT_GT(iddoc, 0);
      EXPECT_EQ(Flag(Db(), c, iddoc), -1) << "flag stored";
      for (const SideKindTable& t : c.tables) EXPECT_EQ(RowsOf(Db(), t.name, iddoc), 1) << t.name << " written";
      Notices messages;
      Outcome removed = Outcome::Success();
      CompanyContext& company = company_.Context();
      if (c.journal)
        removed = remover == 0 ? RemoveJournalEntry(company, iddoc, &messages) : test::RemovedJournalEntry(company, iddoc);
      else
        removed = remover == 0 ? DeletePurchaseDocument(company, iddoc) : test::RemovedVatDocument(company, iddoc);
      ASSERT_TRUE(removed) << removed.Message().toStdString();
      for (const SideKindTable& t : c.tables)
        EXPECT_EQ(RowsOf(Db(), t.name, iddoc), 0)
            << t.name << (remover == 0 ? ", window's removal" : ", procedures' removal");
    }
    sent.push_back(Save(c, ++protocol));
  }

  // The package carries each document with its flag and the rows a package
  // carries, and the head office takes them; the tables a package holds
  // empty stay in its layout.
  const QString package = Send();
  ASSERT_FALSE(package.isEmpty());
  CompanyContextFixture& receiver = Receiver();
  ASSERT_TRUE(receiver.Db().Execute("UPDATE PARACON SET OKPARTITE = -1"));
  receiver.Context().MutableParacon().openItemsOff = false;
  // The head office books the branch's centre C1 as its own C3.
  ASSERT_TRUE(receiver.Db().Execute("INSERT INTO IMP_CODICI (FILIALE, TABNAME, ORIGCOD, DESTCOD, NOTIMPORT) "
                                    "VALUES ('XX', 'CENTRI', 'C1', 'C3', 0)"));
  const Outcome imported = Import(package);
  ASSERT_TRUE(imported) << imported.Message().toStdString();
  for (size_t k = 0; k < SideKindCases().size(); ++k) {
    const SideKindCase& c = SideKindCases()[k];
    SCOPED_TRACE(c.column);
    const qint64 there =
        receiver.Db()
            .SelectValue("SELECT DESTID FROM IMP_IDDOC WHERE TABNAME = 'IDDOC' AND ORIGID = ?", {sent[k]})
            .toLongLong();
    ASSERT_GT(there, 0) << "received";
    EXPECT_EQ(Flag(receiver.Db(), c, there), -1) << "flag received";
    for (const SideKindTable& t : c.tables) {
      SCOPED_TRACE(t.name);
      const bool carried = t.package == SideKindPackage::Always || t.package == SideKindPackage::HeadOffice;
      EXPECT_EQ(RowsOf(receiver.Db(), t.name, there), carried ? 1 : 0) << "received rows";
      EXPECT_EQ(TransferMirrorTables().contains(QLatin1String(t.name)), t.package != SideKindPackage::Never)
          << "in the package's layout";
      EXPECT_EQ(TransferWriter::SentSideTables(1).contains(QLatin1String(t.name)), t.package == SideKindPackage::Always)
          << "sent to a branch";
    }
  }

  // A code a side record names is the receiver's own.
  EXPECT_EQ(receiver.Db()
                .SelectValue("SELECT group_concat(CODCENTRO) FROM NEWPAG WHERE CODCENTRO <> ''")
                .toString(),
            "C3");

  // The renumbering carries the new protocol into the rows that repeat it.
  TMemDataSet changed;
  DefineRenumberedList(changed);
  RenumberingRequest request;
  request.activity = "00001";
  request.section = "A";
  request.year = 2011;
  request.from = QDate(2011, 1, 1);
  request.firstNumber = 700;
  RenumberingResult result;
  const Outcome renumbered = RenumberPurchaseProtocols(company_.Context(), request, changed, {}, &result);
  ASSERT_TRUE(renumbered) << renumbered.Message().toStdString();
  for (size_t k = 0; k < SideKindCases().size(); ++k) {
    const SideKindCase& c = SideKindCases()[k];
    SCOPED_TRACE(c.column);
    if (c.journal) continue;
    const qint64 number = Value("SELECT NRPROT FROM MOVIVA WHERE IDDOC = ?", {sent[k]}).toLongLong();
    EXPECT_GE(number, 700);
    for (const SideKindTable& t : c.tables)
      if (t.renumbered)
        EXPECT_EQ(Value(QStringLiteral("SELECT NRPROT FROM %1 WHERE IDDOC = ?").arg(QLatin1String(t.name)), {sent[k]})
                      .toLongLong(),
                  number)
            << t.name << " renumbered";
  }

  // The history copy keeps every document with its record; the company
  // lets the rows that leave with the year go with their documents and
  // keeps the others.
  const QStringList leaving = SideTablesArchivedWithTheYear();
  ASSERT_TRUE(DeleteMovementsByDate(Db(), true, QDate(2011, 1, 1), QDate(2011, 12, 31), leaving));
  for (size_t k = 0; k < SideKindCases().size(); ++k) {
    const SideKindCase& c = SideKindCases()[k];
    SCOPED_TRACE(c.column);
    EXPECT_EQ(Flag(Db(), c, sent[k]), -1) << "the history copy's document";
    for (const SideKindTable& t : c.tables)
      EXPECT_EQ(RowsOf(Db(), t.name, sent[k]), 1) << t.name << " in the history copy";
  }
  ASSERT_TRUE(DeleteMovementsByDate(Db(), false, QDate(2011, 1, 1), QDate(2011, 12, 31), leaving));
  for (size_t k = 0; k < SideKindCases().size(); ++k) {
    const SideKindCase& c = SideKindCases()[k];
    SCOPED_TRACE(c.column);
    EXPECT_EQ(Value("SELECT count(*) FROM GIOCON WHERE IDDOC = ?", {sent[k]}).toInt(), 0);
    for (const SideKindTable& t : c.tables)
      EXPECT_EQ(RowsOf(Db(), t.name, sent[k]), t.leavesWithYear ? 0 : 1) << t.name << " after the year left";
  }
}

}  // namespace
}  // namespace crv::test
