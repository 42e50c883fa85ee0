/*
 * Gives the VAT tests a seeded company database, a way to post documents into it, and readers for
 * the results. SetUp fills the code tables, Post writes a document's RIGIVA rows through the real
 * writer and its MOVIVA header by direct SQL, and Collect totals a period into sheet_. Tests then
 * read single cells with V or look up grid rows by VAT code. Documents must be posted before
 * Collect for it to count them; tests of later stages skip both steps and fill sheet_ themselves.
 */
#pragma once
#include <QDate>
#include <QString>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "books/company_context.h"
#include "books/current_records.h"
#include "data/ado_connection.h"
#include "data/generator_ids.h"
#include "data/nested_transaction.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_lines.h"
#include "support/company_context_fixture.h"
#include "vat/engine/period_totals.h"
#include "vat/engine/period_totals_sheet.h"
#include "support/document_edits.h"

// QString values read in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace crv {
// Declared in Currency's own namespace because GoogleTest finds PrintTo by argument-dependent
// lookup. Four decimals make a difference below one cent visible in a failure.
inline void PrintTo(Currency c, std::ostream* os) { *os << c.ToPlainText(4).toStdString(); }
}  // namespace crv

namespace crv::test {

// One VAT line of a document: code, taxable, VAT, deductible percentage and
// the ventilation flag of purchases.
struct DocLine {
  // Code and amounts are enough: {"20", 100, 20} is a fully deductible line with no ventilation
  // flag. The VAT is posted as given, not worked out from the code's rate, so a test can choose
  // amounts that do not match it.
  DocLine(const QString& code, double taxable, double vat, double deductible = 100, const QString& tvent = {})
      : code(code), taxable(taxable), vat(vat), deductible(deductible), tvent(tvent) {}
  QString code;
  double taxable = 0, vat = 0, deductible = 100;
  QString tvent;
};

// What a document is: its entry register ("1", "2", "3"), causal,
// counterpart and registration date, and for the MOVIVA header the
// suspended-VAT mark (3 pays or collects a suspended invoice) and SOSPPREC.
struct Doc {
  // The defaults describe a purchase invoice from domestic supplier 00001, registered in March
  // 2011, so a test names only what differs.
  QString reg = "1";
  QString causal = "FA";
  QDate date = QDate(2011, 3, 10);
  std::vector<DocLine> lines;
  // Post uses the supplier for register "1" or a self-invoice and the customer for register "2";
  // in other cases the value here is ignored.
  QString supplier = "00001";
  QString customer = "00012";
  int selfInvoiceKind = 0;
  int ivasosp = 0;
  QString sospprec = QString();
  bool listsOnly = false;
  QString activity = "00001";
};

// A company of 2011 with VAT codes (ventilation rates included), causals of
// every kind the totals tell apart, counterparts of several countries, and
// VAT documents written by the posting engine's RIGIVA writer.
class VatTotalsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps GoogleTest from running the test body, so no test works on a
  // half-seeded company.
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    // N8 and 0 both have a zero rate and differ in TIVA, 2 against 1, so the rate alone cannot
    // tell them apart. A and B repeat the 20 and 10 rates under codes of their own.
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA, VENTIVA) VALUES "
         "('20', 'ALIQUOTA 20%', 'IVA 20%', 1, 20, 20), ('10', 'ALIQUOTA 10%', 'IVA 10%', 1, 10, 10), "
         "('04', 'ALIQUOTA 4%', 'IVA 4%', 1, 4, 4), ('A', 'MERCE A', 'MERCE A', 1, 20, 20), "
         "('B', 'MERCE B', 'MERCE B', 1, 10, 10), ('N8', 'NON IMPONIBILE', 'N.I. ART.8', 2, 0, 0), "
         "('0', 'DA VENTILARE', 'DA VENTIL.', 1, 0, 0)");
    // Flags are -1 for true. IVASOSP 2 marks the suspended causals SO, SD, VS and VD; OKIVADIFF
    // picks out the DL185 ones, including PD, which pays such an invoice and is not itself
    // suspended (IVASOSP 1). AF sits in the sales register but is told apart by OKAUTOFT.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, IVASOSP, OKAUTOFT, "
         "OKIVADIFF) VALUES "
         "('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 2, 1, 0, 100, 1, 0, 0), "
         "('SO', 'FATT. ACQ. SOSPESA', 'Fatt. sospesa', '1', 2, 1, 0, 100, 2, 0, 0), "
         "('SD', 'FATT. ACQ. DL185', 'Fatt. DL185', '1', 2, 1, 0, 100, 2, 0, -1), "
         "('PD', 'PAGAM. FATT. DL185', 'Pagam. DL185', '1', 2, 1, 0, 100, 1, 0, -1), "
         "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 0, 100, 1, 0, 0), "
         "('VS', 'FATT. VEN. SOSPESA', 'Fatt. sospesa', '2', 1, 1, 0, 100, 2, 0, 0), "
         "('VD', 'FATT. VEN. DL185', 'Fatt. DL185', '2', 1, 1, 0, 100, 2, 0, -1), "
         "('AF', 'AUTOFATTURA', 'Autofattura', '2', 1, 1, 0, 100, 1, -1, 0), "
         "('CO', 'CORRISPETTIVI', 'Corrispettivi', '3', 1, 1, 0, 100, 1, 0, 0)");
    // One supplier each from Italy, another EU country, San Marino and the made-up country XX; the
    // customers below follow the same pattern. Codes repeat between the two tables, 00002 being
    // German here and French there, so a code identifies a counterpart only together with its
    // table.
    Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES "
         "('00001', 'VERDI SPA', 'IT', 'F-00001', 0), ('00002', 'MUELLER GMBH', 'DE', 'F-00002', 0), "
         "('00003', 'TITANO SRL', 'SM', 'F-00003', 0), ('00004', 'ACME INC', 'XX', 'F-00004', 0)");
    Exec("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES "
         "('00012', 'ROSSI SRL', 'IT', 'C-00012', 0), ('00002', 'DUPONT SARL', 'FR', 'C-00002', 0), "
         "('00003', 'SERRAVALLE SRL', 'SM', 'C-00003', 0), ('00004', 'SMITH LTD', 'XX', 'C-00004', 0)");
  }

  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }

  // ASSERT_TRUE returns from this helper only. When a statement fails inside a test body, the
  // failure is recorded and the test carries on with its next line.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(Db().Execute(sql, params)) << sql.toStdString() << ": " << Db().LastError().toStdString();
  }
  // Success is reported through ok and not through the value, so a NULL column comes back as a
  // null QVariant that callers can test with isNull(). The check is an EXPECT because an ASSERT
  // cannot be used in a function that returns a value.
  QVariant Value(const QString& sql, const QVariantList& params = {}) {
    bool ok = false;
    QVariant v = Db().SelectValue(sql, params, &ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << Db().LastError().toStdString();
    return v;
  }

  // Writes the document's MOVIVA header and its RIGIVA rows; the register
  // kind the writer resolved.
  QString Post(const Doc& d) {
    TRecCauiva causal;
    EXPECT_TRUE(LoadVatCausalOn(Db(), d.causal, causal)) << d.causal.toStdString();
    // The new id, the RIGIVA rows and the MOVIVA header belong to one transaction, committed at
    // the end.
    NestedTransaction tx(Db());
    const qint64 iddoc = NewGeneratorId(Db(), QStringLiteral("IDDOC"));
    TVatDocumentRows rows;
    // The || binds before the ?:, so either condition selects the supplier. A self-invoice in
    // register "2" thus carries both a supplier and a customer, and a register "3" document has
    // neither.
    rows.CODFOR = d.reg == "1" || d.selfInvoiceKind ? d.supplier : QString();
    rows.CODCLI = d.reg == "2" ? d.customer : QString();
    rows.TIPOAUTOFT = d.selfInvoiceKind;
    rows.SOLOALL = d.listsOnly;
    rows.CODATT = d.activity;
    rows.TIPOREG = d.reg;
    rows.DATDOC = rows.DATREG = d.date;
    TVatLines lines;
    for (const DocLine& l : d.lines) {
      TVatLine v;
      v.CODIVA = l.code;
      v.IMP = Currency::FromDouble(l.taxable);
      v.IVA = Currency::FromDouble(l.vat);
      v.DET = Currency::FromDouble(l.deductible);
      v.TVENT = l.tvent;
      v.TIVA = 1;
      lines.push_back(v);
    }
    QString resolved;
    Outcome r = test::WithEdit(
        Company(), iddoc, [&](DocumentEdit& edit) { return WriteRigivaRows(edit, rows, lines, causal, &resolved); });
    EXPECT_TRUE(r) << r.Message().toStdString();
    // The header takes the register the writer resolved, not d.reg, so that it agrees with the
    // rows. MESE is padded to two digits, "03" for March, and the suspended-VAT fields come from
    // the Doc, not from its causal.
    EXPECT_TRUE(Db().Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, ANNO, MESE, DATREG, CODCAU, IVASOSP, "
                             "SOSPPREC, TIPOAUTOFT, SOLOALL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             {iddoc, resolved, d.activity, QString::number(d.date.year()),
                              QStringLiteral("%1").arg(d.date.month(), 2, 10, QLatin1Char('0')),
                              d.date.toString("yyyy-MM-dd"), d.causal, d.ivasosp, d.sospprec, d.selfInvoiceKind,
                              d.listsOnly ? -1 : 0}))
        << Db().LastError().toStdString();
    EXPECT_TRUE(tx.Commit());
    return resolved;
  }

  // The year is fixed at 2011, matching the default date of Doc.
  Outcome Collect(int period, const QString& activity = "00001") {
    return CollectPeriodTotals(Company(), sheet_, "2011", activity, period);
  }

  static Currency C(double v) { return Currency::FromDouble(v); }
  Currency V(const char* name) const { return sheet_.Value(QString::fromLatin1(name)); }

  // The grid's rows as (CODIVA, TIPORIGA) pairs in order.
  static std::vector<std::pair<QString, QString>> Rows(TMemDataSet& g) {
    // Walks the grid's own cursor and leaves it at the end, so a caller relying on the current
    // record must position it again.
    std::vector<std::pair<QString, QString>> out;
    for (g.First(); !g.Eof(); g.Next())
      out.emplace_back(g.FieldByName("CODIVA")->AsString(), g.FieldByName("TIPORIGA")->AsString());
    return out;
  }
  // The value of field in the grid's row of code (detail rows only unless
  // the totals code is asked).
  static Currency At(TMemDataSet& g, const QString& code, const char* field) {
    // Stops at the first row with the code and leaves the cursor there. A missing row is recorded
    // as a failure and read as zero, so a check expecting zero cannot pass unnoticed.
    for (g.First(); !g.Eof(); g.Next())
      if (g.FieldByName("CODIVA")->AsString() == code) return g.FieldByName(field)->AsCurrency();
    ADD_FAILURE() << "no row " << code.toStdString();
    return Currency();
  }
  static QString TextAt(TMemDataSet& g, const QString& code, const char* field) {
    for (g.First(); !g.Eof(); g.Next())
      if (g.FieldByName("CODIVA")->AsString() == code) return g.FieldByName(field)->AsString();
    ADD_FAILURE() << "no row " << code.toStdString();
    return QString();
  }
  // The totals row carries kTotalsCode in its CODIVA column, so the ordinary lookup by code finds
  // it.
  static Currency TotalsOf(TMemDataSet& g, const char* field) { return At(g, kTotalsCode, field); }

  // GoogleTest builds a new fixture object for each test, so neither the database context nor the
  // sheet is handed on. Within a test, sheet_ keeps its cells until Clear.
  CompanyContextFixture company_;
  PeriodTotalsSheet sheet_;
};

}  // namespace crv::test
