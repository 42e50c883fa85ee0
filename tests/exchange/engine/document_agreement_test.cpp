// One rule for a document whose parts agree, at both doors: the company's
// own saves and a received package. Each disagreement is refused by the
// save (or, where the save's typed input cannot even express it, by the
// rule the save runs on the parts it builds) and by the import of a real
// sent package altered row by row, with nothing written either way; the
// same documents, agreeing, are saved and imported whole.
#include <QDirIterator>

#include <algorithm>
#include <functional>

#include "common/formats.h"
#include "entry/engine/agreeing_auto_entry.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "entry/engine/document_parts.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/self_invoice_link.h"
#include "entry/engine/vat_document_sides.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/paid_invoice.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/tax_payment_rules.h"
#include "entry/engine/withholding_payment_data.h"
#include "ledger/engine/withholding_records.h"
#include "ledger/engine/auto_postings.h"
#include "exchange/fee_purchase_sides.h"
#include "exchange/engine/transfer_documents_check.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/transfer_import_fixture.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/maintenance_runs.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/engine/withholding_records.h"
#include "yearend/engine/archive_check.h"

namespace crv::test {
namespace {

Currency C(double v) { return Currency::FromDouble(v); }

TEntryLine Line(const QString& account, double dare, double avere, const QString& note = QString()) {
  return TEntryLine{account, QString(), C(dare), C(avere), note, QString(), QString()};
}

TVatLine VatLine(double taxable, double vat) {
  TVatLine v;
  v.CODIVA = "22";
  v.DESIVA = "IVA 22%";
  v.TIVA = 1;
  v.PERCIVA = C(22);
  v.IMP = C(taxable);
  v.IVA = C(vat);
  v.DET = C(100);
  v.TVENT = "N";
  return v;
}

// Every table of a database as text: equal dumps, nothing written.
QStringList WholeDump(TMAdoConnection& db) {
  QList<QVariantList> tables;
  EXPECT_TRUE(db.Select("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {}, &tables));
  QStringList dump;
  for (const QVariantList& t : tables) dump << t[0].toString() << DumpTable(db, t[0].toString());
  return dump;
}

// What the archive check names, "IDDOC BUG" a row.
QStringList ArchiveAnomalies(CompanyContext& company) {
  TMemDataSet anomalies;
  DefineAnomalyList(anomalies);
  ArchiveCheckResult result;
  EXPECT_TRUE(CheckArchives(company, anomalies, {}, &result));
  QStringList named;
  for (anomalies.First(); !anomalies.Eof(); anomalies.Next())
    named << anomalies.FieldByName("IDDOC")->AsString() + " " + anomalies.FieldByName("BUG")->AsString();
  return named;
}

// The documents of each kind, as the windows and procedures hand them to
// the saves.
struct Documents {
  VatDocument purchase, sale, takings;
  JournalEntry entry, opening;
};

enum class Kind { Purchase, Sale, Takings, Entry, Opening };

// The causals and the supplier that make a purchase's open item other than
// its net: a reverse-charge purchase (its causal names the self-invoice's
// causal VA), a supplier's credit note of open items (MODAGGPART 1,
// TIPODOC 2, the supplier in Dare), and a French supplier outside
// Intrastat that charges no Italian VAT (a self-invoice follows).
const char* const kKindCausals[] = {
    "('AR', 'ACQUISTO REVERSE CHARGE', '1', 2, 1, 1, 1, 0, 'VA', '01-02-01', '01-01-03')",
    "('VA', 'INTEGRAZIONE REVERSE CHARGE', '2', 1, 1, 1, 0, -1, '', '01-02-02', '01-01-04')",
    "('AN', 'NOTA CREDITO FORNITORE', '1', 1, 2, 1, 1, 0, '', '01-02-01', '01-01-03')",
};
QString KindCausal(const char* values) {
  return QStringLiteral("INSERT OR REPLACE INTO CAUIVA (COD, DES, TIPOREG, SEGNO, TIPODOC, TIPOOPE, MODAGGPART, "
                        "OKAUTOFT, AUTOFTCOD, KEYCONTO1, KEYCONTO2) VALUES ") +
         QLatin1String(values);
}

// The typed purchase made a credit note: causal AN, every line on the
// other side.
void MakeCreditNote(VatDocument& p) {
  p.CODCAU = "AN";
  for (TEntryLine& l : p.entryLines) std::swap(l.DARE, l.AVERE);
}

// The accountant's office (site "XX") with one document of each kind saved
// through the company's own saves: a purchase with withholding and open
// item, an issued invoice, a day's takings, a journal entry and the
// opening entry of the year; sent as a kind-3 package (open items travel)
// to the head office.
class DocumentAgreement : public TransferImportTest {
 protected:
  DocumentAgreement() { senderDocuments_ = 0; }

  void SetUp() override {
    TransferImportTest::SetUp();
    if (HasFatalFailure()) return;
    TMAdoConnection& db = company_.Db();
    ASSERT_TRUE(db.Execute("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)"));
    KeepOpenItems(company_);
    for (const char* causal : kKindCausals) ASSERT_TRUE(db.Execute(KindCausal(causal))) << db.LastError().toStdString();
    ASSERT_TRUE(db.Execute("INSERT INTO FORNITO (COD, DES, STATO, NOINTRA, KEYCONTO, CONTORIEP) VALUES ('00007', "
                           "'FOURNISSEUR SARL', 'FR', 'X', 'F-00007', '40-01-01')"));
    ASSERT_TRUE(db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('F-00007', "
                           "'FOURNISSEUR SARL', 5, '40-01-01')"));
    Documents docs = Typed();
    for (const Kind kind : {Kind::Opening, Kind::Entry, Kind::Purchase, Kind::Sale, Kind::Takings}) {
      const Outcome r = Save(docs, kind);
      ASSERT_TRUE(r) << r.Message().toStdString();
      ids_[int(kind)] = IdOf(docs, kind);
    }
    SendToTheHeadOffice();
    package_ = Send();
    ASSERT_FALSE(package_.isEmpty());
  }

  static Documents Typed() {
    Documents d;
    VatDocument& p = d.purchase;
    p.CODATT = "00001";
    p.NRSEZ = "A";
    p.ANNO = "2011";
    p.CODCAU = "A1";
    p.DESIVA = "FATTURA ACQUISTO";
    p.CODFOR = "00001";
    p.CODANA = "F-00001";
    p.NRPROT = 1;
    p.DATREG = QDate(2011, 3, 10);
    p.DATDOC = QDate(2011, 3, 8);
    p.NRDOC = "101";
    p.TOTFATT = C(1220);
    p.vatLines = {VatLine(1000, 220)};
    p.entryLines = {Line("F-00001", 0, 1020), Line("01-02-01", 1000, 0), Line("01-01-03", 220, 0),
                    Line("01-01-01", 0, 200)};
    p.flags.OKCOMPTER = true;
    p.sides.withholding = VatDocumentSides::Withholding{test::FeeWithholdingOf(p), false};
    p.flags.OKRATE = true;
    p.sides.openItem = test::FeeOpenItemOf(p, C(1020), C(200));

    VatDocument& s = d.sale;
    s.TIPOREG = "2";
    s.CODATT = "00001";
    s.NRSEZ = "A";
    s.ANNO = "2011";
    s.CODCAU = "V1";
    s.DESIVA = "FATTURA VENDITA";
    s.CODCLI = "00001";
    s.CODANA = "C-00001";
    s.NRPROT = 1;
    s.NRDOC = "1";
    s.DATREG = s.DATDOC = QDate(2011, 3, 12);
    s.TOTFATT = C(1220);
    s.vatLines = {VatLine(1000, 220)};
    s.entryLines = {Line("C-00001", 1220, 0), Line("01-02-02", 0, 1000), Line("01-01-04", 0, 220)};

    VatDocument& t = d.takings;
    t.TIPOREG = "3";
    t.CODATT = "00001";
    t.CODCAU = "C1";
    t.DESIVA = "CORRISPETTIVI";
    t.CODANA = "01-01-05";
    t.DATREG = QDate(2011, 3, 14);
    t.TOTFATT = C(122);
    t.vatLines = {VatLine(100, 22)};
    t.entryLines = {Line("01-01-05", 122, 0), Line("01-02-03", 0, 100), Line("01-01-04", 0, 22)};

    d.entry.DATREG = QDate(2011, 3, 15);
    d.entry.DESMOV = "GIROCONTO SPESE";
    d.entry.lines = {Line("01-03-01", 500, 0), Line("01-03-02", 0, 500)};

    d.opening.DATREG = QDate(2011, 1, 1);
    d.opening.DESMOV = "APERTURA CONTI";
    d.opening.OKINI = true;
    d.opening.lines = {Line("01-04-01", 800, 0), Line("01-04-02", 0, 800)};
    return d;
  }

  Outcome Save(Documents& d, Kind kind) {
    CompanyContext& company = company_.Context();
    switch (kind) {
      case Kind::Purchase: return SaveVatDocument(company, d.purchase);
      case Kind::Sale: return SaveVatDocument(company, d.sale);
      case Kind::Takings: return SaveVatDocument(company, d.takings);
      case Kind::Entry: return SaveJournalEntry(company, d.entry);
      case Kind::Opening: return SaveJournalEntry(company, d.opening);
    }
    return Outcome::Failure("?");
  }
  static qint64 IdOf(const Documents& d, Kind kind) {
    switch (kind) {
      case Kind::Purchase: return d.purchase.IDDOC;
      case Kind::Sale: return d.sale.IDDOC;
      case Kind::Takings: return d.takings.IDDOC;
      case Kind::Entry: return d.entry.IDDOC;
      case Kind::Opening: return d.opening.IDDOC;
    }
    return 0;
  }

  // The parts the save of a new document of the kind builds and runs the
  // rule on.
  DocumentParts PartsOf(const Documents& d, Kind kind) {
    CompanyContext& company = company_.Context();
    const auto vat = [&](const VatDocument& doc) {
      TRecCauiva causal;
      LoadVatCausalOn(company.Connection(), doc.CODCAU, causal);
      VatDocumentRecords records;
      EXPECT_TRUE(VatDocumentRecordsOf(company, doc, &records));
      return VatDocumentParts(company, doc, CausalTerms::Of(causal), records);
    };
    switch (kind) {
      case Kind::Purchase: return vat(d.purchase);
      case Kind::Sale: return vat(d.sale);
      case Kind::Takings: return vat(d.takings);
      case Kind::Entry: return JournalEntryParts(company, d.entry, false);
      case Kind::Opening: return JournalEntryParts(company, d.opening, false);
    }
    return {};
  }

  // The sender's id of a document in the package's statements: %P, %S, %T,
  // %J and %O stand for the purchase, sale, takings, entry and opening.
  QString WithIds(QString sql) const {
    const char* marks[] = {"%P", "%S", "%T", "%J", "%O"};
    for (int k = 0; k < 5; ++k) sql.replace(QLatin1String(marks[k]), QString::number(ids_[k]));
    return sql;
  }

  static QStringList FilesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
  }

  // The sent package with its database altered by sql (statements of
  // WithIds), packed again.
  QString Altered(const QStringList& sql) {
    if (intact_.isEmpty()) {
      QDir().mkpath(Outside("intact"));
      QDir().mkpath(Outside("changed"));
      EXPECT_TRUE(UnzipTransferFile(package_, Outside("intact"), &intact_));
    }
    const QString database = Outside("changed/" + QFileInfo(intact_).fileName());
    QFile::remove(database);
    EXPECT_TRUE(QFile::copy(intact_, database));
    {
      TMAdoConnection t;
      EXPECT_TRUE(t.Open(database));
      for (const QString& statement : sql) EXPECT_TRUE(t.Execute(WithIds(statement))) << t.LastError().toStdString();
    }
    const QString damaged = Outside("changed/" + QFileInfo(package_).fileName());
    QFile::remove(damaged);
    EXPECT_TRUE(ZipTransferFile(database, damaged));
    return damaged;
  }

  qint64 ids_[5] = {};
  QString package_;
  QString intact_;
};

TEST_F(DocumentAgreement, DocumentsWhosePartsAgreeAreSavedAndImportedWhole) {
  CompanyContextFixture& receiver = Receiver();
  KeepOpenItems(receiver);
  TransferImportReport report;
  const Outcome r = Import(package_, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(report.written.value("MOVIVA"), 3);
  EXPECT_EQ(report.written.value("GIOCON"), 5);
  EXPECT_EQ(report.written.value("COMPTER"), 1);
  EXPECT_EQ(report.written.value("NEWPART"), 1);
  TMAdoConnection& db = receiver.Db();
  // The opening entry opens the year; every line lies in the fiscal year.
  EXPECT_EQ(db.SelectValue("SELECT count(*) FROM MOVCON WHERE OKINI = -1").toInt(), 2);
  EXPECT_EQ(db.SelectValue("SELECT count(*) FROM MOVCON WHERE OKFISC = -1").toInt(),
            db.SelectValue("SELECT count(*) FROM MOVCON").toInt());
  EXPECT_EQ(db.SelectValue("SELECT TOTRIT FROM NEWPART").toDouble(), 200.0);
  EXPECT_TRUE(CompareBalancesWithJournal(db, receiver.Context().YearStart()).isEmpty());
}

TEST_F(DocumentAgreement, EachDisagreementIsRefusedByTheSaveAndByTheImportWithNothingWritten) {
  const struct Case {
    const char* title;
    Kind kind;
    // The document as handed to the save; none where the save's typed
    // input cannot hold the fault: then the parts it builds, altered.
    std::function<void(Documents&)> save;
    std::function<void(DocumentParts&)> parts;
    QStringList sql;       // the sent package altered row by row
    QStringList refusal;   // what the package's refusal names
    QString saveRefusal;   // what the save's refusal says
    // The package is refused whole (a row the company cannot store at
    // all), else the document alone (and those the alteration left wrong).
    bool whole = false;
    std::vector<Kind> alsoLeftOut = {};
  } cases[] = {
      {"DATREG with a time part", Kind::Purchase, nullptr,
       [](DocumentParts& p) { p.vat->DATREG = StoredDate::Read("2011-03-10 10:00:00"); },
       {"UPDATE MOVIVA SET DATREG = '2011-03-10 10:00:00' WHERE IDDOC = %P",
        "UPDATE GIOCON SET DATREG = '2011-03-10 10:00:00' WHERE IDDOC = %P",
        "UPDATE MOVCON SET DATREG = '2011-03-10 10:00:00' WHERE IDDOC = %P"},
       {"tabella MOVIVA, colonna DATREG, riga IDDOC=%P: data non registrata come giorno \"2011-03-10 10:00:00\""},
       "Data di registrazione non valida"},
      {"a journal entry of id 0", Kind::Entry, nullptr,
       [](DocumentParts& p) {
         p.idDrawnBySave = false;
         p.entry->IDDOC = 0;
         for (EntryLinePart& l : p.entry->lines) l.IDDOC = 0;
       },
       {"UPDATE GIOCON SET IDDOC = 0 WHERE IDDOC = %J", "UPDATE MOVCON SET IDDOC = 0 WHERE IDDOC = %J"},
       {"tabella GIOCON, colonna IDDOC, riga IDDOC=0: identificativo della scrittura non valido"},
       "Identificativo della scrittura non valido"},
      {"a VAT document of id 0", Kind::Sale, nullptr,
       [](DocumentParts& p) {
         p.idDrawnBySave = false;
         p.vat->IDDOC = 0;
       },
       {"UPDATE MOVIVA SET IDDOC = 0 WHERE IDDOC = %S", "UPDATE RIGIVA SET IDDOC = 0 WHERE IDDOC = %S",
        "UPDATE GIOCON SET IDDOC = 0 WHERE IDDOC = %S", "UPDATE MOVCON SET IDDOC = 0 WHERE IDDOC = %S"},
       {"tabella MOVIVA, colonna IDDOC, riga IDDOC=0: identificativo del documento non valido"},
       "Identificativo del documento non valido"},
      {"a VAT sale without its journal lines", Kind::Sale, [](Documents& d) { d.sale.entryLines.clear(); }, nullptr,
       {"DELETE FROM MOVCON WHERE IDDOC = %S"},
       {"tabella MOVCON, colonna IDDOC, riga IDDOC=%S: scrittura senza righe"},
       "Totale dare e/o totale avere pari a zero"},
      {"an entry's lines moved under another entry", Kind::Entry, nullptr,
       [](DocumentParts& p) {
         for (EntryLinePart& l : p.entry->lines) l.IDDOC = 999;
       },
       {"UPDATE MOVCON SET IDDOC = %P, IDRIG = IDRIG + 100 WHERE IDDOC = %J"},
       {"tabella MOVCON, colonna IDDOC, riga IDDOC=%J: scrittura senza righe"},
       "Errori presenti nei righi movimenti di generale", false, {Kind::Purchase}},
      {"a total unlike its VAT rows", Kind::Purchase, [](Documents& d) { d.purchase.TOTFATT = C(1230); }, nullptr,
       {"UPDATE MOVIVA SET TOTFATT = 1230 WHERE IDDOC = %P"},
       {"tabella MOVIVA, colonna TOTFATT, riga IDDOC=%P: totale documento"},
       "Quanto indicato nel castelletto iva non corrisponde al totale documento"},
      {"deductibility 150", Kind::Purchase, [](Documents& d) { d.purchase.vatLines[0].DET = C(150); }, nullptr,
       {"UPDATE RIGIVA SET DET = 150 WHERE IDDOC = %P"},
       {"tabella RIGIVA, colonna DET, riga IDDOC=%P IDRIG=1: percentuale di detraibilità fuori da 0-100"},
       "Percentuale di detraibilità errata"},
      {"TVENT 'X'", Kind::Purchase, [](Documents& d) { d.purchase.vatLines[0].TVENT = "X"; }, nullptr,
       {"UPDATE RIGIVA SET TVENT = 'X' WHERE IDDOC = %P"},
       {"tabella RIGIVA, colonna TVENT, riga IDDOC=%P IDRIG=1: ventilazione diversa da S o N \"X\""},
       "Indicare [S] se concorre alla ventilazione"},
      {"a 0.00/0.00 line", Kind::Entry, [](Documents& d) { d.entry.lines.push_back(Line("01-03-01", 0, 0)); }, nullptr,
       {"INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, OKFISC, OKINI) "
        "SELECT IDDOC, 3, DATREG, ANNO, MESE, '01-03-01', 0, 0, OKFISC, OKINI FROM MOVCON WHERE IDDOC = %J AND IDRIG = 1"},
       {"tabella MOVCON, colonna DARE, riga IDDOC=%J IDRIG=3: riga con dare e avere a zero"},
       "Errori presenti nei righi movimenti di generale"},
      {"a purchase naming a customer", Kind::Purchase, [](Documents& d) { d.purchase.CODANA = "C-00001"; }, nullptr,
       {"UPDATE MOVIVA SET CODANA = 'C-00001', CODFOR = '', CODCLI = '00001' WHERE IDDOC = %P"},
       {"tabella MOVIVA, colonna CODANA, riga IDDOC=%P: acquisto intestato al cliente C-00001"},
       "Acquisto intestato al cliente C-00001"},
      {"OKFISC 0 on an entry inside the fiscal year", Kind::Entry, nullptr,
       [](DocumentParts& p) {
         p.entry->OKFISC = 0;
         for (EntryLinePart& l : p.entry->lines) l.OKFISC = 0;
       },
       {"UPDATE GIOCON SET OKFISC = 0 WHERE IDDOC = %J", "UPDATE MOVCON SET OKFISC = 0 WHERE IDDOC = %J"},
       {"tabella GIOCON, colonna OKFISC, riga IDDOC=%J: valore 0 invece di -1 per la data 15/03/2011"},
       "Valore 0 invece di -1"},
      {"opening balances on the lines of an entry that opens none", Kind::Entry, nullptr,
       [](DocumentParts& p) {
         for (EntryLinePart& l : p.entry->lines) l.OKINI = -1;
       },
       {"UPDATE MOVCON SET OKINI = -1 WHERE IDDOC = %J"},
       {"tabella MOVCON, colonna OKINI, riga IDDOC=%J IDRIG=1: diverso da quello della testata"},
       "Diverso da quello della testata"},
      {"a NUL inside a text", Kind::Entry,
       [](Documents& d) { d.entry.DESMOV = QStringLiteral("GIROCONTO") + QChar(0) + QStringLiteral("NASCOSTO"); },
       nullptr, {"UPDATE GIOCON SET DESMOV = 'GIROCONTO' || char(0) || 'NASCOSTO' WHERE IDDOC = %J"},
       {"tabella GIOCON, colonna DESMOV, riga IDDOC=%J: testo con un carattere nullo \"GIROCONTO\\0NASCOSTO\""},
       "Testo con un carattere nullo", true},
      {"invalid UTF-8", Kind::Entry,
       [](Documents& d) { d.entry.DESMOV = QStringLiteral("GIROCONTO ") + QChar(0xD800); }, nullptr,
       {"UPDATE GIOCON SET DESMOV = CAST(x'4749524f20ff20434f4e544f' AS TEXT) WHERE IDDOC = %J"},
       {"tabella GIOCON, colonna DESMOV, riga IDDOC=%J: testo non in UTF-8 valido"},
       "Testo non in UTF-8 valido", true},
      // The parts of a document among themselves.
      {"the supplier's line not the total less the withholding", Kind::Purchase,
       [](Documents& d) {
         TRecCompter& w = d.purchase.sides.withholding->record;
         w.TOTRIT = C(400);
         w.NETTO = C(820);
         d.purchase.sides.openItem->item.TOTRIT = C(400);
         d.purchase.sides.openItem->item.TOTPART = C(820);
       },
       nullptr,
       {"UPDATE COMPTER SET TOTRIT = 400, NETTO = 820 WHERE IDDOC = %P",
        "UPDATE NEWPART SET TOTRIT = 400, TOTPART = 820 WHERE IDDOC = %P"},
       {"tabella MOVCON, colonna AVERE, riga IDDOC=%P IDRIG=1: la riga del fornitore F-00001 porta 1.020,00 invece "
        "del netto 820,00"},
       "La riga del fornitore F-00001 porta 1.020,00 invece del netto 820,00"},
      {"the withholding lines not the withholding", Kind::Purchase,
       [](Documents& d) {
         d.purchase.entryLines[3].AVERE = C(150);
         d.purchase.entryLines.push_back(Line("01-01-03", 0, 50));
       },
       nullptr,
       {"UPDATE MOVCON SET AVERE = 150 WHERE IDDOC = %P AND KEYCONTO = '01-01-01'",
        "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, OKFISC, OKINI) "
        "SELECT IDDOC, 5, DATREG, ANNO, MESE, '01-01-03', 0, 50, OKFISC, OKINI FROM MOVCON WHERE IDDOC = %P AND IDRIG = 1"},
       {"tabella MOVCON, colonna AVERE, riga IDDOC=%P: le righe del conto ritenute 01-01-01 portano 150,00 invece "
        "della ritenuta 200,00"},
       "Le righe del conto ritenute 01-01-01 portano 150,00 invece della ritenuta 200,00"},
      {"a withholding of another total", Kind::Purchase,
       [](Documents& d) {
         d.purchase.sides.withholding->record.TOTFATT = C(1000);
         d.purchase.sides.withholding->record.NETTO = C(800);
       },
       nullptr, {"UPDATE COMPTER SET TOTFATT = 1000, NETTO = 800 WHERE IDDOC = %P"},
       {"tabella COMPTER, colonna TOTFATT, riga IDDOC=%P: la scheda ritenuta porta il totale documento 1.000,00 "
        "invece di 1.220,00"},
       "La scheda ritenuta porta il totale documento 1.000,00 invece di 1.220,00"},
      // An open item is of its document's kind, and of no other.
      {"an ordinary purchase's item less its VAT", Kind::Purchase,
       [](Documents& d) { d.purchase.sides.openItem->item.TOTPART = C(800); }, nullptr,
       {"UPDATE NEWPART SET TOTPART = 800 WHERE IDDOC = %P"},
       {"tabella NEWPART, colonna TOTPART, riga IDDOC=%P: totale partita 800,00 invece di 1.020,00"},
       "Totale partita 800,00 invece di 1.020,00"},
      {"an intra-community purchase's item with its VAT", Kind::Purchase,
       [](Documents& d) { d.purchase.flags.OKINTRA = true; }, nullptr,
       {"UPDATE MOVIVA SET OKINTRA = -1 WHERE IDDOC = %P"},
       {"tabella NEWPART, colonna TOTPART, riga IDDOC=%P: totale partita 1.020,00 invece di 800,00 (totale "
        "documento 1.220,00 meno ritenute e trattenute 200,00, meno l'iva 220,00 dell'acquisto intracomunitario)"},
       "Totale partita 1.020,00 invece di 800,00"},
      {"a self-invoiced purchase's item with its VAT", Kind::Purchase, [](Documents& d) { d.purchase.CODCAU = "AR"; },
       nullptr, {KindCausal(kKindCausals[0]), "UPDATE MOVIVA SET CODCAU = 'AR' WHERE IDDOC = %P"},
       {"tabella NEWPART, colonna TOTPART, riga IDDOC=%P: totale partita 1.020,00 invece di 800,00 (totale "
        "documento 1.220,00 meno ritenute e trattenute 200,00, meno l'iva 220,00 dell'acquisto con autofattura)"},
       "Totale partita 1.020,00 invece di 800,00"},
      {"a credit note's item not negative", Kind::Purchase, [](Documents& d) { MakeCreditNote(d.purchase); }, nullptr,
       {KindCausal(kKindCausals[2]), "UPDATE MOVIVA SET CODCAU = 'AN' WHERE IDDOC = %P",
        "UPDATE MOVCON SET DARE = AVERE, AVERE = DARE WHERE IDDOC = %P"},
       {"tabella NEWPART, colonna TOTPART, riga IDDOC=%P: totale partita 1.020,00 invece di -1.020,00 (totale "
        "documento 1.220,00 meno ritenute e trattenute 200,00, negativo per la nota di credito)"},
       "Totale partita 1.020,00 invece di -1.020,00"},
      {"an open item that ignores the withholding", Kind::Purchase,
       [](Documents& d) {
         d.purchase.sides.openItem->item.TOTRIT = Currency();
         d.purchase.sides.openItem->item.TOTPART = C(1220);
       },
       nullptr, {"UPDATE NEWPART SET TOTRIT = 0, TOTPART = 1220 WHERE IDDOC = %P"},
       {"tabella NEWPART, colonna TOTRIT, riga IDDOC=%P: la partita porta la ritenuta 0,00 invece di 200,00"},
       "La partita porta la ritenuta 0,00 invece di 200,00"},
  };

  const QStringList sent = WholeDump(company_.Db());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The save: a new document of the kind, refused before anything is
    // written; where it cannot be given the fault, its rule on its parts.
    Documents docs = Typed();
    if (c.save) {
      c.save(docs);
      const Outcome saved = Save(docs, c.kind);
      EXPECT_FALSE(saved);
      EXPECT_TRUE(saved.Message().contains(c.saveRefusal)) << saved.Message().toStdString();
      EXPECT_EQ(IdOf(docs, c.kind), 0);
    } else {
      DocumentParts parts = PartsOf(docs, c.kind);
      ASSERT_FALSE(CheckDocumentAgreement(parts, PostingYearOf(company_.Context())));
      c.parts(parts);
      const AgreementFault fault = CheckDocumentAgreement(parts, PostingYearOf(company_.Context()));
      EXPECT_TRUE(fault);
      EXPECT_TRUE(fault.shown.contains(c.saveRefusal)) << fault.shown.toStdString();
    }
    EXPECT_EQ(WholeDump(company_.Db()), sent);

    // The package: the sent database altered, packed again and imported
    // by a head office of its own.
    CompanyContextFixture& receiver = Receiver();
    KeepOpenItems(receiver);
    const QStringList before = WholeDump(receiver.Db());
    const QStringList installed = FilesUnder(receiver.Installation().Root());
    TransferImportReport report;
    const Outcome r = Import(Altered(c.sql), &report);
    if (c.whole) {
      ASSERT_FALSE(r);
      EXPECT_TRUE(r.Message().startsWith("File specificato non valido !\n")) << r.Message().toStdString();
      for (const QString& part : c.refusal)
        EXPECT_TRUE(r.Message().contains(WithIds(part))) << r.Message().toStdString();
      EXPECT_EQ(WholeDump(receiver.Db()), before);
      EXPECT_EQ(FilesUnder(receiver.Installation().Root()), installed);
      continue;
    }
    // The document is refused alone, named; every other one goes in.
    ASSERT_TRUE(r) << r.Message().toStdString();
    for (const QString& part : c.refusal)
      EXPECT_TRUE(report.Text().contains(WithIds(part))) << report.Text().toStdString();
    QList<qint64> imported;
    for (int k = 0; k < 5; ++k)
      if (receiver.Db()
              .SelectValue("SELECT count(*) FROM IMP_IDDOC AS m WHERE m.TABNAME = 'IDDOC' AND m.ORIGID = ? AND "
                           "(EXISTS (SELECT 1 FROM MOVIVA WHERE IDDOC = m.DESTID) OR EXISTS (SELECT 1 FROM GIOCON WHERE "
                           "IDDOC = m.DESTID))",
                           {ids_[k]})
              .toInt() == 1)
        imported << ids_[k];
    QList<qint64> others;
    for (int k = 0; k < 5; ++k)
      if (k != int(c.kind) && std::find(c.alsoLeftOut.begin(), c.alsoLeftOut.end(), Kind(k)) == c.alsoLeftOut.end())
        others << ids_[k];
    EXPECT_EQ(imported, others);
    // Mended (the package as sent), it goes in.
    const Outcome mended = Import(package_);
    EXPECT_TRUE(mended) << mended.Message().toStdString();
    EXPECT_EQ(receiver.Db().SelectValue("SELECT count(*) FROM IMP_IDDOC AS m WHERE m.TABNAME = 'IDDOC' AND "
                                        "m.ORIGID = ? AND DESTID > 0",
                                        {ids_[int(c.kind)]})
                  .toInt(),
              1);
  }
}

// A purchase of each kind is saved with the item the due-date dialog gives
// it (the net less the VAT where the VAT is the company's own, negative for
// a credit note) and refused with the other; saved, it is sent and imported
// whole. The supplier that calls for a self-invoice is held to it at the
// import too (the table above cannot give the sent purchase another
// supplier).
TEST_F(DocumentAgreement, AnOpenItemOfEachKindIsSavedAndImportedWithItsOwnTotal) {
  const struct Case {
    const char* title;
    std::function<void(VatDocument&)> make;
    double total, other;
  } cases[] = {
      {"an intra-community purchase", [](VatDocument& p) { p.flags.OKINTRA = true; }, 800, 1020},
      {"a purchase whose causal calls for a self-invoice", [](VatDocument& p) { p.CODCAU = "AR"; }, 800, 1020},
      {"a purchase whose supplier calls for a self-invoice",
       [](VatDocument& p) {
         p.CODFOR = "00007";
         p.CODANA = "F-00007";
         p.entryLines[0].KEYCONTO = p.CODANA;
         p.sides.withholding->record.CODANA = p.CODANA;
         p.sides.openItem->item.KEYCONTO = p.CODANA;
       },
       800, 1020},
      {"a credit note", MakeCreditNote, -1020, 1020},
      {"an ordinary purchase", [](VatDocument&) {}, 1020, 800},
  };
  QStringList expected;
  qint64 foreign = 0;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ++n;
    const auto typed = [&](double total) {
      Documents docs = Typed();
      VatDocument& p = docs.purchase;
      p.NRPROT = 1 + n;
      p.NRDOC = QString::number(200 + n);
      c.make(p);
      TRecNewPart& item = p.sides.openItem->item;
      item.NRPROT = QString::number(p.NRPROT);
      item.NRDOC = p.NRDOC;
      item.TOTPART = C(total);
      item.OKNOTACRED = total < 0;
      TInstalment& due = p.sides.openItem->instalments.front();
      due.TOTRATA = due.SALDORATA = C(total);
      return docs;
    };
    Documents other = typed(c.other);
    const Outcome refused = Save(other, Kind::Purchase);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.Message().contains(QStringLiteral("Totale partita %1 invece di %2")
                                               .arg(FormatNumberText(c.other, 2, true), FormatNumberText(c.total, 2, true))))
        << refused.Message().toStdString();
    Documents own = typed(c.total);
    const Outcome saved = Save(own, Kind::Purchase);
    ASSERT_TRUE(saved) << saved.Message().toStdString();
    if (own.purchase.CODFOR == "00007") foreign = own.purchase.IDDOC;
    expected << QStringLiteral("%1 %2").arg(own.purchase.NRDOC).arg(c.total, 0, 'f', 2);
  }
  const QString sent = Send();
  ASSERT_FALSE(sent.isEmpty());
  CompanyContextFixture& receiver = Receiver();
  KeepOpenItems(receiver);
  const QStringList before = WholeDump(receiver.Db());

  // The foreign supplier's item of the whole net, as the package says it.
  QDir().mkpath(Outside("foreign"));
  QString database;
  ASSERT_TRUE(UnzipTransferFile(sent, Outside("foreign"), &database));
  {
    TMAdoConnection t;
    ASSERT_TRUE(t.Open(database));
    ASSERT_TRUE(t.Execute("UPDATE NEWPART SET TOTPART = 1020 WHERE IDDOC = ?", {foreign}));
  }
  const QString damaged = Outside("foreign/" + QFileInfo(sent).fileName());
  ASSERT_TRUE(ZipTransferFile(database, damaged));
  // Refused alone, named; the others go in.
  TransferImportReport refused;
  const Outcome wrong = Import(damaged, &refused);
  ASSERT_TRUE(wrong) << wrong.Message().toStdString();
  EXPECT_TRUE(refused.Text().contains(QStringLiteral("non importato: tabella NEWPART, colonna TOTPART, riga IDDOC=%1: "
                                                     "totale partita 1.020,00 invece di 800,00")
                                          .arg(foreign)))
      << refused.Text().toStdString();
  EXPECT_EQ(refused.written.value("NEWPART"), 4);
  EXPECT_NE(WholeDump(receiver.Db()), before);

  TransferImportReport report;
  const Outcome r = Import(sent, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(report.written.value("NEWPART"), 1);
  QList<QVariantList> items;
  ASSERT_TRUE(receiver.Db().Select("SELECT NRDOC, TOTPART FROM NEWPART ORDER BY NRDOC", {}, &items));
  QStringList got;
  for (const QVariantList& i : items)
    got << QStringLiteral("%1 %2").arg(i[0].toString().trimmed()).arg(i[1].toDouble(), 0, 'f', 2);
  EXPECT_EQ(got, expected);
}

// Every door reaches the rule through the one place: a document whose only
// fault is one the rule alone holds (a journal line on an account with
// nothing in Dare or Avere) is refused by it, with nothing written, at the
// VAT document and journal entry saves, the automatic entries and the
// import of a package. (The writers of a stored document's pieces answer
// for what they write: AnEarlierReleasesInvoiceOutOfAgreementIsPaidAndItsWithholdingToo.)
TEST_F(DocumentAgreement, EveryDoorIsRefusedByTheOneRuleWithNothingWritten) {
  CompanyContext& company = company_.Context();
  const struct Door {
    const char* title;
    std::function<Outcome()> write;
  } doors[] = {
      {"the VAT document save",
       [&] {
         Documents d = Typed();
         d.sale.NRPROT = 2;
         d.sale.NRDOC = "2";
         d.sale.entryLines.push_back(Line("01-02-02", 0, 0));
         return SaveVatDocument(company, d.sale);
       }},
      {"the journal entry save",
       [&] {
         Documents d = Typed();
         d.entry.lines.push_back(Line("01-03-01", 0, 0));
         return SaveJournalEntry(company, d.entry);
       }},
      {"the automatic entries",
       [&] {
         AutoEntry e;
         e.DATREG = QDate(2011, 3, 20);
         e.DESMOV = "GIROCONTO AUTOMATICO";
         e.lines = {Line("01-03-01", 500, 0), Line("01-03-02", 0, 500), Line("01-03-03", 0, 0)};
         e.TotDare = e.TotAvere = C(500);
         return PostAgreeingAutoEntry(company, e);
       }},
  };
  const QStringList before = WholeDump(company_.Db());
  for (const Door& door : doors) {
    SCOPED_TRACE(door.title);
    const Outcome r = door.write();
    EXPECT_FALSE(r);
    EXPECT_EQ(r.kind(), FailureKind::Refused);
    EXPECT_TRUE(r.Message().contains("Errori presenti nei righi movimenti di generale")) << r.Message().toStdString();
    EXPECT_EQ(WholeDump(company_.Db()), before);
  }

  // The import leaves the document out, named, and takes the rest.
  SCOPED_TRACE("the import of a package");
  CompanyContextFixture& receiver = Receiver();
  TransferImportReport report;
  const Outcome r = Import(Altered({"UPDATE MOVCON SET DARE = 0, AVERE = 0 WHERE IDDOC = %P AND IDRIG = 4"}), &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_TRUE(report.Text().contains(WithIds("non importato: tabella MOVCON, colonna DARE, riga IDDOC=%P IDRIG=4: riga "
                                             "con dare e avere a zero")))
      << report.Text().toStdString();
  EXPECT_EQ(receiver.Db().SelectValue("SELECT count(*) FROM IMP_IDDOC WHERE TABNAME = 'IDDOC' AND ORIGID = ?",
                                      {ids_[int(Kind::Purchase)]})
                .toInt(),
            0);
  EXPECT_EQ(receiver.Db().SelectValue("SELECT count(*) FROM IMP_IDDOC WHERE TABNAME = 'IDDOC'").toInt(), 4);
}

// A writer answers for what it writes. The purchase as an earlier release
// left it, out of agreement in its journal lines (its withholding line at
// zero) and in its withholding record (the net off by 10,00), is paid by a
// payment document, its withholding's payment data are given and its
// payment record forgotten: each saves, and the archive check is what
// names the old purchase. The door of a piece still refuses a fault the
// piece it writes would bring, and lets one the document already had pass.
TEST_F(DocumentAgreement, AnEarlierReleasesInvoiceOutOfAgreementIsPaidAndItsWithholdingToo) {
  CompanyContext& company = company_.Context();
  TMAdoConnection& db = company_.Db();
  const qint64 purchase = ids_[int(Kind::Purchase)];
  ASSERT_TRUE(db.Execute("UPDATE MOVCON SET DARE = 0, AVERE = 0 WHERE IDDOC = ? AND IDRIG = 4", {purchase}));
  ASSERT_TRUE(db.Execute("UPDATE COMPTER SET NETTO = NETTO - 10 WHERE IDDOC = ?", {purchase}));
  ASSERT_TRUE(db.Execute("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, IVASOSP, KEYCONTO1) VALUES "
                         "('PG', 'PAGAMENTO FATTURA', 'Pagamento', '1', 2, 3, 1, '01-02-01')"));

  VatDocument payment = Typed().purchase;
  payment.CODCAU = "PG";
  payment.NRPROT = 50;
  payment.NRDOC = "P50";
  payment.DATREG = QDate(2011, 4, 5);
  payment.vatLines.clear();
  payment.flags = {};
  payment.flags.OKPAGAME = true;
  payment.sides = {};
  payment.IDDOCFATPAG = purchase;
  payment.createWithholdingPayment = true;
  payment.entryLines = {Line("F-00001", 1020, 0), Line("01-01-01", 0, 1020)};
  const Outcome paid = SaveVatDocument(company, payment);
  ASSERT_TRUE(paid) << paid.Message().toStdString();
  EXPECT_EQ(db.SelectValue("SELECT PAGATA FROM MOVIVA WHERE IDDOC = ?", {purchase}).toInt(), -1);
  EXPECT_EQ(db.SelectValue("SELECT DATPAG FROM COMPTER WHERE IDDOC = ?", {purchase}).toString(), "2011-04-05");

  Notices said;
  QString codvers;
  TRecCompter shown;
  ASSERT_TRUE(LoadCompter(company, purchase, shown));
  const Outcome given = SaveWithholdingPaymentData(company, purchase, {QDate(2011, 4, 5), QDate(2011, 5, 16), C(200)},
                                                   false, &said, &codvers, WithholdingSeenIn(shown));
  ASSERT_TRUE(given) << given.Message().toStdString();
  EXPECT_EQ(db.SelectValue("SELECT DATVERS || ' ' || printf('%.2f', TOTRITVER) FROM COMPTER WHERE IDDOC = ?", {purchase}).toString(),
            "2011-05-16 200.00");
  const Outcome forgotten = ForgetTaxPaymentOfWithholding(company, purchase);
  ASSERT_TRUE(forgotten) << forgotten.Message().toStdString();

  EXPECT_EQ(ArchiveAnomalies(company), QStringList{QString::number(purchase) + " la scrittura non quadra"});

  TRecCompter held;
  ASSERT_TRUE(LoadCompter(company, purchase, held));
  const struct Piece {
    const char* title;
    PartsChange change;
    const char* refusal;  // empty: the write goes through
  } pieces[] = {
      {"its withholding written again as it stands", WithholdingWritten(held), ""},
      {"its withholding's net written further off",
       [&] {
         TRecCompter w = held;
         w.NETTO = w.NETTO - C(5);
         return WithholdingWritten(w);
       }(),
       "La scheda ritenuta porta il netto 1.005,00 invece di 1.020,00"},
      {"its self-invoice registered, its item holding the whole net", SelfInvoiceLinkWritten(true),
       "Totale partita 1.020,00 invece di 800,00"},
  };
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.title);
    NestedTransaction tx(db);
    ASSERT_TRUE(tx.Began());
    const Outcome r = AgreeStoredAtWrite(company, purchase, p.change);
    if (QString(p.refusal).isEmpty()) {
      EXPECT_TRUE(r) << r.Message().toStdString();
    } else {
      EXPECT_EQ(r.kind(), FailureKind::Refused);
      EXPECT_TRUE(r.Message().contains(QString::fromUtf8(p.refusal))) << r.Message().toStdString();
      EXPECT_TRUE(r.Message().startsWith("Documento di acquisto prot. 1 del 10/03/2011")) << r.Message().toStdString();
    }
  }
}

// What an accountant may rightly write and the rule once refused: each
// saved by the company's own save, sent and imported whole, with the
// journal and the balances agreeing at both ends.
TEST_F(DocumentAgreement, WhatAnAccountantMayRightlyWriteIsSavedAndImportedWhole) {
  const struct Case {
    const char* title;
    Kind kind;
    std::function<void(Documents&)> make;
  } cases[] = {
      {"an opening entry dated the second of March", Kind::Opening,
       [](Documents& d) { d.opening.DATREG = QDate(2011, 3, 2); }},
      {"a purchase paid at once, its payment on the supplier's first line", Kind::Purchase,
       [](Documents& d) {
         VatDocument& p = d.purchase;
         p.PAGONLINE = 1;
         p.flags.OKRATE = false;
         p.sides.openItem.reset();
         p.entryLines = {Line("F-00001", 1020, 0, "pagamento contanti"), Line("01-01-05", 0, 1020),
                         Line("01-02-01", 1000, 0), Line("01-01-03", 220, 0), Line("01-01-01", 0, 200),
                         Line("F-00001", 0, 1020)};
       }},
      {"a purchase whose withholding record holds no document total, as earlier releases wrote", Kind::Purchase,
       [](Documents& d) {
         d.purchase.sides.withholding->record.TOTFATT = Currency();
         d.purchase.sides.withholding->record.NETTO = C(-200);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Documents docs = Typed();
    ++n;
    docs.purchase.NRPROT = 10 + n;
    docs.purchase.NRDOC = QString::number(300 + n);
    if (docs.purchase.sides.openItem) docs.purchase.sides.openItem->item.NRPROT = QString::number(10 + n);
    c.make(docs);
    const Outcome saved = Save(docs, c.kind);
    ASSERT_TRUE(saved) << saved.Message().toStdString();
  }
  TMAdoConnection& sender = company_.Db();
  EXPECT_EQ(sender.SelectValue("SELECT count(*) FROM MOVCON WHERE OKINI = -1 AND DATREG = '2011-03-02'").toInt(), 2);
  EXPECT_TRUE(CompareBalancesWithJournal(sender, company_.Context().YearStart()).isEmpty());
  const QString sent = Send();
  ASSERT_FALSE(sent.isEmpty());
  CompanyContextFixture& receiver = Receiver();
  KeepOpenItems(receiver);
  TransferImportReport report;
  const Outcome r = Import(sent, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(report.written.value("MOVIVA"), 2);
  EXPECT_EQ(report.written.value("GIOCON"), 3);
  TMAdoConnection& db = receiver.Db();
  EXPECT_EQ(db.SelectValue("SELECT count(*) FROM MOVCON WHERE OKINI = -1 AND DATREG = '2011-03-02'").toInt(), 2);
  EXPECT_EQ(db.SelectValue("SELECT DAREINI FROM SALDI WHERE KEYCONTO = '01-04-01'").toDouble(), 800.0);
  EXPECT_TRUE(CompareBalancesWithJournal(db, receiver.Context().YearStart()).isEmpty());
}

// A package whose opening entry is dated the second of January (as this
// release's own export sends one) is imported with its opening balances.
TEST_F(DocumentAgreement, AnOpeningEntryOfTheSecondOfJanuaryIsImportedWithItsOpeningBalances) {
  CompanyContextFixture& receiver = Receiver();
  QDir().mkpath(Outside("second"));
  QString database;
  ASSERT_TRUE(UnzipTransferFile(package_, Outside("second"), &database));
  {
    TMAdoConnection t;
    ASSERT_TRUE(t.Open(database));
    for (const char* table : {"GIOCON", "MOVCON"})
      ASSERT_TRUE(t.Execute(WithIds(QStringLiteral("UPDATE %1 SET DATREG = '2011-01-02' WHERE IDDOC = %O")
                                        .arg(QLatin1String(table)))));
  }
  const QString changed = Outside("second/" + QFileInfo(package_).fileName());
  ASSERT_TRUE(ZipTransferFile(database, changed));
  const Outcome r = Import(changed);
  ASSERT_TRUE(r) << r.Message().toStdString();
  TMAdoConnection& db = receiver.Db();
  EXPECT_EQ(db.SelectValue("SELECT count(*) FROM MOVCON WHERE OKINI = -1 AND DATREG = '2011-01-02'").toInt(), 2);
  EXPECT_EQ(db.SelectValue("SELECT DAREINI FROM SALDI WHERE KEYCONTO = '01-04-01'").toDouble(), 800.0);
  EXPECT_TRUE(CompareBalancesWithJournal(db, receiver.Context().YearStart()).isEmpty());
}

// A stored purchase is judged by the terms it was saved with. The
// reverse-charge causal's self-invoice link is emptied after a purchase
// was saved with an item of the net less the VAT: saved again as it is
// (its item handed by the dialog, or kept), it holds; an item of the
// whole net would now be of another kind than it was saved with. A new
// purchase with the causal as it is now owes its supplier the net.
TEST_F(DocumentAgreement, AStoredPurchaseKeepsTheKindOfItemItWasSavedWith) {
  const auto typed = [](int number, double total) {
    Documents docs = Typed();
    VatDocument& p = docs.purchase;
    p.CODCAU = "AR";
    p.NRPROT = number;
    p.NRDOC = QString::number(400 + number);
    TRecNewPart& item = p.sides.openItem->item;
    item.NRPROT = QString::number(number);
    item.NRDOC = p.NRDOC;
    item.TOTPART = C(total);
    TInstalment& due = p.sides.openItem->instalments.front();
    due.TOTRATA = due.SALDORATA = C(total);
    return docs;
  };
  Documents stored = typed(30, 800);
  ASSERT_TRUE(Save(stored, Kind::Purchase));
  ASSERT_TRUE(company_.Db().Execute("UPDATE CAUIVA SET AUTOFTCOD = '' WHERE COD = 'AR'"));

  VatDocument again = stored.purchase;
  const Outcome handed = SaveVatDocument(company_.Context(), again);
  EXPECT_TRUE(handed) << handed.Message().toStdString();
  VatDocument kept = stored.purchase;
  kept.sides.openItem.reset();
  const Outcome asKept = SaveVatDocument(company_.Context(), kept);
  EXPECT_TRUE(asKept) << asKept.Message().toStdString();
  VatDocument otherKind = typed(30, 1020).purchase;
  otherKind.IDDOC = stored.purchase.IDDOC;
  EXPECT_TRUE(SaveVatDocument(company_.Context(), otherKind).Message().contains("Totale partita 1.020,00 invece di 800,00"));

  Documents lessVat = typed(31, 800);
  EXPECT_TRUE(Save(lessVat, Kind::Purchase).Message().contains("Totale partita 800,00 invece di 1.020,00"));
  Documents net = typed(31, 1020);
  const Outcome saved = Save(net, Kind::Purchase);
  EXPECT_TRUE(saved) << saved.Message().toStdString();
  EXPECT_EQ(company_.Db().SelectValue("SELECT TOTPART FROM NEWPART WHERE IDDOC = ?", {stored.purchase.IDDOC}).toDouble(),
            800.0);
}

// A reverse-charge purchase saved before its self-invoice was registered,
// then its causal's self-invoice link emptied: the package would carry it
// under today's causal, which the head office's rule refuses. The export
// leaves it out of the package and unmarked, naming it and why; the rest
// is imported. Once the link is restored, the next export carries it and
// the head office ends as the accountant's office.
TEST_F(DocumentAgreement, ADocumentTheReceiverCannotTakeIsLeftOutUnmarkedAndTravelsOnceMended) {
  CompanyContextFixture& receiver = Receiver();
  KeepOpenItems(receiver);
  ASSERT_TRUE(Import(package_));
  Documents docs = Typed();
  VatDocument& p = docs.purchase;
  p.CODCAU = "AR";
  p.NRPROT = 30;
  p.NRDOC = "430";
  p.sides.openItem->item.NRPROT = "30";
  p.sides.openItem->item.NRDOC = p.NRDOC;
  p.sides.openItem->item.TOTPART = C(800);
  p.sides.openItem->instalments.front().TOTRATA = p.sides.openItem->instalments.front().SALDORATA = C(800);
  ASSERT_TRUE(Save(docs, Kind::Purchase));
  ASSERT_TRUE(company_.Db().Execute("UPDATE CAUIVA SET AUTOFTCOD = '' WHERE COD = 'AR'"));
  JournalEntry later = Typed().entry;
  later.DESMOV = "GIROCONTO SUCCESSIVO";
  ASSERT_TRUE(SaveJournalEntry(company_.Context(), later));

  QString package;
  QStringList notes;
  Outcome sent = TransferBooks::SendYear(company_.Db(), run_, 2011, &package, {}, {}, {}, &notes);
  ASSERT_TRUE(sent) << sent.Message().toStdString();
  const QString id = QString::number(p.IDDOC);
  ASSERT_EQ(notes.size(), 1) << notes.join("\n").toStdString();
  EXPECT_TRUE(notes[0].startsWith("Documenti non trasferiti, il ricevente non potrebbe accettarli")) << notes[0].toStdString();
  EXPECT_TRUE(notes[0].contains("\nDocumento iva 430 del 10/03/2011 (rif. " + id +
                                "): tabella NEWPART, colonna TOTPART, riga IDDOC=" + id +
                                ": totale partita 800,00 invece di 1.020,00"))
      << notes[0].toStdString();
  EXPECT_LT(company_.Db().SelectValue("SELECT FLAGTRASF FROM MOVIVA WHERE IDDOC = ?", {p.IDDOC}).toInt(), 3);
  const Outcome imported = Import(package);
  ASSERT_TRUE(imported) << imported.Message().toStdString();
  EXPECT_EQ(receiver.Db().SelectValue("SELECT count(*) FROM GIOCON WHERE DESMOV = 'GIROCONTO SUCCESSIVO'").toInt(), 1);
  EXPECT_EQ(receiver.Db().SelectValue("SELECT count(*) FROM IMP_IDDOC WHERE TABNAME = 'IDDOC' AND ORIGID = ?", {p.IDDOC})
                .toInt(),
            0);

  // Mended at the sender: the next export carries it.
  ASSERT_TRUE(company_.Db().Execute("UPDATE CAUIVA SET AUTOFTCOD = 'VA' WHERE COD = 'AR'"));
  notes.clear();
  sent = TransferBooks::SendYear(company_.Db(), run_, 2011, &package, {}, {}, {}, &notes);
  ASSERT_TRUE(sent) << sent.Message().toStdString();
  EXPECT_TRUE(notes.isEmpty()) << notes.join("\n").toStdString();
  EXPECT_GE(company_.Db().SelectValue("SELECT FLAGTRASF FROM MOVIVA WHERE IDDOC = ?", {p.IDDOC}).toInt(), 3);
  const Outcome mended = Import(package);
  ASSERT_TRUE(mended) << mended.Message().toStdString();
  EXPECT_EQ(Differences().toStdString(), "");
}

// A saved VAT document as its window reads it back to save it again
// unchanged: header, flags, VAT rows and journal lines; the side records
// are the company's, kept as they are.
VatDocument ReadBack(CompanyContext& company, qint64 iddoc) {
  VatDocument d;
  QList<QVariantList> rows;
  EXPECT_TRUE(company.Connection().Select(
      "SELECT TIPOREG, CODATT, NRSEZ, ANNO, CODCAU, DESIVA, CODFOR, CODCLI, CODANA, NRPROT, DATREG, DATDOC, NRDOC, "
      "SERIE, NRPART, TOTFATT, PAGONLINE, CODCENTRO, UNIPRO, NOTE, (SELECT DESMOV FROM GIOCON WHERE IDDOC = ?) "
      "FROM MOVIVA WHERE IDDOC = ?",
      {iddoc, iddoc}, &rows));
  if (rows.size() != 1) return d;
  const QVariantList& h = rows.first();
  d.IDDOC = iddoc;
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
  d.TOTFATT = C(h[15].toDouble());
  d.PAGONLINE = h[16].toInt();
  d.CODCENTRO = h[17].toString();
  d.UNIPRO = h[18].toString();
  d.NOTE = h[19].toString();
  d.journalDescription = h[20].toString();
  SavedVatDocumentLinks links;
  EXPECT_TRUE(ReadSavedVatDocumentLinks(company, iddoc, &links));
  d.flags = links.flags;
  std::vector<TRigivaRow> vat;
  EXPECT_TRUE(LoadRigivaRows(company, iddoc, vat));
  for (const TRigivaRow& row : vat) d.vatLines.push_back(row.line);
  EXPECT_TRUE(LoadMovconLines(company, iddoc, d.entryLines));
  return d;
}

// A journal entry as the journal window reads it back.
JournalEntry ReadBackEntry(CompanyContext& company, qint64 iddoc) {
  JournalEntry e;
  QList<QVariantList> rows;
  EXPECT_TRUE(company.Connection().Select(
      "SELECT DATREG, DESMOV, TIPOOPE, CODCENTRO, UNIPRO, CODCAU, OKINI, OKPROVV FROM GIOCON WHERE IDDOC = ?", {iddoc},
      &rows));
  if (rows.size() != 1) return e;
  const QVariantList& h = rows.first();
  e.IDDOC = iddoc;
  e.DATREG = h[0].toDate();
  e.DESMOV = h[1].toString();
  e.TIPOOPE = h[2].toString();
  e.CODCENTRO = h[3].toString();
  e.UNIPRO = h[4].toString();
  e.CODCAU = h[5].toString();
  e.OKINI = h[6].toInt() != 0;
  e.OKPROVV = h[7].toInt();
  EXPECT_TRUE(LoadMovconLines(company, iddoc, e.lines));
  return e;
}

// The documents' tables and the balances, without the stamps of a change.
QStringList Books(TMAdoConnection& db) {
  const QStringList stamps{"NEWDATA", "NEWOP", "VARDAT", "VAROP", "VARWEB", "FLAGTRASF", "STATMODE", "STATOP"};
  QStringList all;
  for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "COMPTER", "VERSTRIB", "NEWPART", "NEWSCAD", "SALDI"}) {
    QList<QVariantList> rows;
    QStringList columns;
    EXPECT_TRUE(db.Select(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table)), {}, &rows, &columns));
    for (const QVariantList& row : rows) {
      QStringList cells{QLatin1String(table)};
      for (int c = 0; c < row.size(); ++c)
        if (!stamps.contains(columns.value(c).toUpper())) cells << columns.value(c) + "=" + row[c].toString();
      all << cells.join('|');
    }
  }
  return all;
}

// The self-invoice a reverse-charge purchase calls for, on causal VA.
VatDocument SelfInvoiceOf(const VatDocument& purchase, int number, double deductible) {
  VatDocument s;
  s.TIPOREG = "2";
  s.CODATT = purchase.CODATT;
  s.NRSEZ = "A";
  s.ANNO = purchase.ANNO;
  s.CODCAU = "VA";
  s.DESIVA = "AUTOFATTURA RC";
  s.CODFOR = purchase.CODFOR;
  s.CODANA = purchase.CODANA;
  s.NRPROT = number;
  s.NRDOC = QString::number(number);
  s.DATREG = s.DATDOC = purchase.DATREG;
  s.TOTFATT = purchase.TOTFATT;
  s.vatLines = purchase.vatLines;
  for (TVatLine& l : s.vatLines) l.DET = C(deductible);
  return s;
}

// A company as the earlier release left it: an opening entry dated 25
// March, a fee purchase whose withholding record holds no document total,
// two reverse-charge purchases (one with its self-invoice registered)
// whose causal's self-invoice link was emptied since. Every document is
// read back and saved again as it is: none is refused and no row of the
// books changes.
TEST_F(DocumentAgreement, AnEarlierReleasesCompanyIsSavedAgainWholeAndUnchanged) {
  TMAdoConnection& db = company_.Db();
  CompanyContext& company = company_.Context();
  for (int number : {40, 41}) {
    Documents docs = Typed();
    VatDocument& p = docs.purchase;
    p.CODCAU = "AR";
    p.NRPROT = number;
    p.NRDOC = QString::number(number);
    p.sides.openItem->item.NRPROT = QString::number(number);
    p.sides.openItem->item.TOTPART = C(800);
    p.sides.openItem->instalments.front().TOTRATA = p.sides.openItem->instalments.front().SALDORATA = C(800);
    const Outcome saved = SaveVatDocument(company, p);
    ASSERT_TRUE(saved) << saved.Message().toStdString();
    if (number != 40) continue;
    RowAsSeen purchaseSeen;
    ASSERT_TRUE(PurchaseAsSeen(company, p.IDDOC, &purchaseSeen));
    VatDocument self = SelfInvoiceOf(p, 40, 100);
    self.entryLines = {Line("F-00001", 220, 0), Line("01-01-04", 0, 220)};
    const Outcome issued = SaveVatDocument(company, self);
    ASSERT_TRUE(issued) << issued.Message().toStdString();
    ASSERT_TRUE(LinkSelfInvoice(company, purchaseSeen, self.IDDOC));
  }
  // What the earlier release wrote that this one would not.
  const QString opening = QString::number(ids_[int(Kind::Opening)]), purchase = QString::number(ids_[int(Kind::Purchase)]);
  for (const QString& sql :
       QStringList{"UPDATE CAUIVA SET AUTOFTCOD = '' WHERE COD = 'AR'",
        "UPDATE COMPTER SET TOTFATT = 0, NETTO = -TOTRIT WHERE IDDOC = " + purchase,
        "UPDATE GIOCON SET DATREG = '2011-03-25', MESE = '03' WHERE IDDOC = " + opening,
        "UPDATE MOVCON SET DATREG = '2011-03-25', MESE = '03' WHERE IDDOC = " + opening})
    ASSERT_TRUE(db.Execute(sql)) << db.LastError().toStdString();
  ASSERT_TRUE(RebuildBalances(company));
  const QStringList before = Books(db);

  QList<QVariantList> documents;
  ASSERT_TRUE(db.Select("SELECT G.IDDOC, M.IDDOC IS NOT NULL FROM GIOCON G LEFT JOIN MOVIVA M ON M.IDDOC = G.IDDOC "
                        "ORDER BY G.IDDOC",
                        {}, &documents));
  ASSERT_EQ(documents.size(), 8);
  for (const QVariantList& d : documents) {
    const qint64 iddoc = d[0].toLongLong();
    SCOPED_TRACE(iddoc);
    if (d[1].toBool()) {
      VatDocument again = ReadBack(company, iddoc);
      const Outcome saved = SaveVatDocument(company, again);
      EXPECT_TRUE(saved) << saved.Message().toStdString();
    } else {
      JournalEntry again = ReadBackEntry(company, iddoc);
      const Outcome saved = SaveJournalEntry(company, again);
      EXPECT_TRUE(saved) << saved.Message().toStdString();
    }
  }
  const QStringList after = Books(db);
  EXPECT_EQ(after, before);
  for (qsizetype k = 0; k < qMin(before.size(), after.size()); ++k)
    if (before[k] != after[k]) ADD_FAILURE() << before[k].toStdString() << "\n  now " << after[k].toStdString();

}

// The self-invoice of a purchase whose VAT is 40 % deductible owes the
// whole VAT and takes it off the supplier, who is then owed what the
// purchase's item says. One written by an earlier release with the
// non-deductible share on its own (the entry does not balance) is named
// by the archive check, and its lines proposed again are saved balanced.
TEST_F(DocumentAgreement, ASelfInvoiceWithANonDeductibleShareIsPostedBalanced) {
  TMAdoConnection& db = company_.Db();
  CompanyContext& company = company_.Context();
  ASSERT_TRUE(db.Execute("UPDATE PARACON SET IVAVEN = '01-01-04', IVAIND = '01-01-02'"));
  company.MutableParacon().IVAVEN = "01-01-04";
  company.MutableParacon().IVAIND = "01-01-02";
  Documents docs = Typed();
  VatDocument& p = docs.purchase;
  p.CODCAU = "AR";
  p.NRPROT = 50;
  p.NRDOC = "50";
  p.vatLines[0].DET = C(40);
  p.entryLines = {Line("F-00001", 0, 1020), Line("01-02-01", 1000, 0), Line("01-01-03", 88, 0), Line("01-01-02", 132, 0),
                  Line("01-01-01", 0, 200)};
  p.sides.openItem->item.NRPROT = "50";
  p.sides.openItem->item.TOTPART = C(800);
  p.sides.openItem->instalments.front().TOTRATA = p.sides.openItem->instalments.front().SALDORATA = C(800);
  ASSERT_TRUE(SaveVatDocument(company, p));
  const QString supplierOwed = "SELECT total(AVERE) - total(DARE) FROM MOVCON WHERE KEYCONTO = 'F-00001' AND IDDOC IN (?, ?)";

  VatDocument self = SelfInvoiceOf(p, 50, 40);
  Outcome built = Outcome::Success();
  self.entryLines = ProposeEntryLines(company, self, {}, &built);
  ASSERT_TRUE(built) << built.Message().toStdString();
  const Outcome saved = SaveVatDocument(company, self);
  ASSERT_TRUE(saved) << saved.Message().toStdString();
  EXPECT_EQ(db.SelectValue(supplierOwed, {p.IDDOC, self.IDDOC}).toDouble(), 800.0);
  EXPECT_EQ(db.SelectValue("SELECT TOTPART FROM NEWPART WHERE IDDOC = ?", {p.IDDOC}).toDouble(), 800.0);

  // As an earlier release posted it: 88 off the supplier, 88 and 132 owed.
  ASSERT_TRUE(db.Execute("UPDATE MOVCON SET DARE = 88 WHERE IDDOC = ? AND KEYCONTO = 'F-00001'", {self.IDDOC}));
  ASSERT_TRUE(db.Execute("UPDATE MOVCON SET AVERE = 88 WHERE IDDOC = ? AND KEYCONTO = '01-01-04'", {self.IDDOC}));
  ASSERT_TRUE(db.Execute("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, OKFISC, OKINI) "
                         "SELECT IDDOC, 9, DATREG, ANNO, MESE, '01-01-02', 0, 132, OKFISC, OKINI FROM MOVCON "
                         "WHERE IDDOC = ? AND IDRIG = 1",
                         {self.IDDOC}));
  ASSERT_TRUE(RebuildBalances(company));
  EXPECT_EQ(ArchiveAnomalies(company), QStringList{QString::number(self.IDDOC) + " la scrittura non quadra"});

  VatDocument again = ReadBack(company, self.IDDOC);
  EXPECT_FALSE(SaveVatDocument(company, again));
  again.entryLines = ProposeEntryLines(company, again, {}, &built);
  const Outcome balanced = SaveVatDocument(company, again);
  ASSERT_TRUE(balanced) << balanced.Message().toStdString();
  EXPECT_EQ(db.SelectValue(supplierOwed, {p.IDDOC, self.IDDOC}).toDouble(), 800.0);
  EXPECT_EQ(ArchiveAnomalies(company), QStringList());
  EXPECT_TRUE(CompareBalancesWithJournal(db, company.YearStart()).isEmpty());
}

// What the import writes of a document's date is the receiver's own
// reading of it, whatever the row carried.
TEST(ReceiverDatedColumns, AreTheReceiversWritersOwn) {
  PostingYear year;
  year.start = QDate(2011, 1, 1);
  year.end = QDate(2011, 12, 31);
  const QStringList columns = {"DATREG", "ANNO", "MESE", "OKFISC", "OKINI"};
  TransferRow line{"MOVCON", columns, {"2011-03-15", "2010", "01", 0, 0}};
  SetReceiverDatedColumns(line, year);
  EXPECT_EQ(line.values, QVariantList({"2011-03-15", "2011", "03", -1, 0}));
  // The opening mark is the sender's, whatever the day.
  TransferRow later{"MOVCON", columns, {"2011-01-02", "2011", "01", -1, -1}};
  SetReceiverDatedColumns(later, year);
  EXPECT_EQ(later.values, QVariantList({"2011-01-02", "2011", "01", -1, -1}));
  TransferRow opening{"GIOCON", columns, {"2011-01-01", "2011", "01", -1, -1}};
  SetReceiverDatedColumns(opening, year);
  EXPECT_EQ(opening.values, QVariantList({"2011-01-01", "2011", "01", -1, -1}));
  TransferRow after{"GIOCON", columns, {"2012-02-01", "2012", "02", -1, 0}};
  SetReceiverDatedColumns(after, year);
  EXPECT_EQ(after.values, QVariantList({"2012-02-01", "2012", "02", 0, 0}));
}

}  // namespace
}  // namespace crv::test
