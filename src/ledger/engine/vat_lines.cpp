/*
 * Moves a document's VAT lines between datasets, TVatLine values and RIGIVA rows, and sums them.
 * Records of a set become values first (VatLinesOf); the value overload of WriteRigivaRows then
 * settles the period, register and sign once for the document and inserts one row per line. The
 * dataset overload gathers the header's values and hands over to it. Writing and deleting both
 * note the periods they touch in a PeriodMarks: the caller's when given, else a local one applied
 * before the commit. Writing removes nothing, so a document's old rows must be deleted before it
 * is written again.
 */
#include "ledger/engine/vat_lines.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/dataset.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/journal_writer.h"
#include "data/prepared_statements.h"
#include "ledger/engine/vat_registers.h"

namespace crv {
namespace {

// A value of exactly the given width passes; a longer one is refused with its column named, never
// cut short.
Outcome CheckWidth(const char* column, const QString& value, int width) {
  if (value.size() <= width) return Outcome::Success();
  return Outcome::Failure(QStringLiteral("Valore troppo lungo per il campo %1: %2").arg(QLatin1String(column), value));
}

// A set without the column gives empty text, so headers and line sets of different shapes can go
// through the same code.
QString Text(TDataSet& set, const char* name) {
  TField* f = set.FindField(QLatin1String(name));
  return f ? f->AsString() : QString();
}

// Reads through the fields, so it sees the record the set stands on with its pending changes.
// VatLinesOf uses it for the line being edited or inserted.
TVatLine LineFromFields(TDataSet& set) {
  auto amount = [&set](const char* name) {
    TField* f = set.FindField(QLatin1String(name));
    return f ? f->AsCurrency() : Currency();
  };
  TVatLine l;
  l.CODIVA = Text(set, "CODIVA").trimmed();
  l.DESIVA = Text(set, "DESIVA");
  l.IMP = amount("IMP");
  l.IVA = amount("IVA");
  l.DET = amount("DET");
  l.TVENT = Text(set, "TVENT");
  if (TField* f = set.FindField(QStringLiteral("TIVA"))) l.TIVA = f->AsInteger();
  l.PERCIVA = amount("PERCIVA");
  return l;
}

// The same line from a raw record buffer, each value found at its field's Index. An absent field
// or a buffer too short for it gives a null QVariant, which reads as empty text or 0.
TVatLine LineFromBuffer(TDataSet& set, const TRecordBuffer& row) {
  auto value = [&](const char* name) {
    TField* f = set.FindField(QLatin1String(name));
    return f && f->Index() < int(row.size()) ? row[f->Index()] : QVariant();
  };
  auto amount = [&](const char* name) { return Currency::FromDouble(value(name).toDouble()); };
  TVatLine l;
  l.CODIVA = value("CODIVA").toString().trimmed();
  l.DESIVA = value("DESIVA").toString();
  l.IMP = amount("IMP");
  l.IVA = amount("IVA");
  l.DET = amount("DET");
  l.TVENT = value("TVENT").toString();
  l.TIVA = value("TIVA").toInt();
  l.PERCIVA = amount("PERCIVA");
  return l;
}

// The values are bound by position: the order of the Add calls must stay that of the column list,
// 22 of each. A column added to one needs its place in the other.
Outcome InsertRigiva(CompanyContext& company, qint64 iddoc, const TRigivaRow& r) {
  Prepared insert(company.Connection(),
                  QStringLiteral("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, "
                                 "DESIVA, TIVA, PERCIVA, TVENT, TIPOAUTOFT, IMP, IVA, DET, IMPDET, IVADET, IMPIND, "
                                 "IVAIND, SEGNOOPE, SOLOALL) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  // Bound one by one (a row per VAT line of every document); WriteRigivaRows
  // refuses a document without its registration date.
  insert.Add(iddoc).Add(qint64(r.IDRIG)).Add(r.CODATT).Add(r.TIPOREG).Add(r.ANNO).Add(r.MESE);
  insert.Add(SqlDate(r.DATREG)).Add(r.line.CODIVA).Add(r.line.DESIVA).Add(qint64(r.line.TIVA));
  insert.Add(r.line.PERCIVA.ToDouble()).Add(r.line.TVENT).Add(qint64(r.TIPOAUTOFT)).Add(r.line.IMP.ToDouble());
  insert.Add(r.line.IVA.ToDouble()).Add(r.line.DET.ToDouble()).Add(r.IMPDET.ToDouble()).Add(r.IVADET.ToDouble());
  insert.Add(r.IMPIND.ToDouble()).Add(r.IVAIND.ToDouble()).Add(r.SEGNOOPE.ToDouble());
  // True is stored as -1, so readers test SOLOALL for non-zero, not for 1.
  if (!insert.Add(qint64(r.SOLOALL ? -1 : 0)).Run()) return Outcome::Failure(insert.Error());
  return Outcome::Success();
}

// The country (STATO) of a supplier (FORNITO) or customer (CLIENTI); a missing row or an empty
// country reads as "IT", as the register loaders default it.
Outcome ReadCountry(CompanyContext& company, bool supplier, const QString& code, QString* country) {
  *country = QStringLiteral("IT");
  // Without a code there is nobody to look up: the default country stands and no query is run.
  if (code.trimmed().isEmpty()) return Outcome::Success();
  Prepared read(company.Connection(), supplier ? QStringLiteral("SELECT STATO FROM FORNITO WHERE COD = ?")
                                               : QStringLiteral("SELECT STATO FROM CLIENTI WHERE COD = ?"));
  if (!read.Query({code.trimmed()})) return Outcome::Failure(read.Error());
  if (read.Row() && !read.Text(0).trimmed().isEmpty()) *country = read.Text(0).trimmed();
  return Outcome::Success();
}

}  // namespace

// The self-invoice fact comes from the causal's OKAUTOFT, not from the document's TIPOAUTOFT,
// which is only stored on the rows.
VatPeriodFacts VatPeriodFactsOf(const TVatDocumentRows& d, const TRecCauiva& causal) {
  VatPeriodFacts f;
  f.registerCode = d.TIPOREG;
  f.selfInvoice = causal.OKAUTOFT;
  f.activityType = d.TIPOATT;
  f.monthShift = causal.MESEINC;
  f.documentDate = d.DATDOC;
  f.registrationDate = d.DATREG;
  return f;
}

// TIPOREG 1 with SEGNO 1 gives -1 and with SEGNO 2 gives +1; for the other registers it is the
// reverse. A SEGNO that is neither 1 nor 2 gives +1.
int CausalSign(const TRecCauiva& causal) {
  const bool purchase = causal.TIPOREG == 1;
  if ((purchase && causal.SEGNO == 1) || (!purchase && causal.SEGNO == 2)) return -1;
  return 1;
}

// All checks on the document come before the first insert, while the width checks on a line come
// just before its own. The commit is reached only once every row is in and, without a caller's
// marks, the periods have been applied.
Outcome WriteRigivaRows(DocumentEdit& edit, const TVatDocumentRows& d, const TVatLines& lines, const TRecCauiva& causal,
                        QString* resolved, PeriodMarks* marks) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc <= 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  if (!d.DATREG.isValid()) return Outcome::Failure(QStringLiteral("Data di registrazione mancante"));
  // CODATT is the same on all the rows, so it is checked once here; the columns that vary by line
  // are checked in the loop.
  if (Outcome w = CheckWidth("CODATT", d.CODATT, 5); !w) return w;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();

  // The period is settled once, so all the rows of a document share ANNO and MESE. A year of 0 or
  // less means the facts gave no usable period.
  const VatPeriod period = VatPeriodOf(VatPeriodFactsOf(d, causal));
  if (period.year <= 0) return Outcome::Failure(QStringLiteral("Data del documento mancante"));
  // The countries the register depends on, read for this document's own
  // counterparts: a record left from an earlier document must not decide
  // this one's register. An issued invoice reads its supplier only for a
  // self-invoice.
  TRecCodFor supplier;
  // Only STATO is filled in on these two local records. For takings neither country is read and
  // both go to the register choice as constructed.
  TRecCodCli customer;
  if (d.TIPOREG == "1" || (d.TIPOREG == "2" && causal.OKAUTOFT))
    if (Outcome r = ReadCountry(company, true, d.CODFOR, &supplier.STATO); !r) return r;
  if (d.TIPOREG == "2")
    if (Outcome r = ReadCountry(company, false, d.CODCLI, &customer.STATO); !r) return r;
  // The rows carry this resolved register, which can differ from the document's own TIPOREG; the
  // tests on "1" and "2" in this method keep using the latter.
  const QString tiporeg = ResolveVatRegisterKind(d.TIPOREG, causal, supplier, customer);
  if (resolved) *resolved = tiporeg;

  const int sign = CausalSign(causal);
  // A self-invoice owes its VAT whole: deductibility is the purchase's own
  // business (its rows keep it), the sales side knows none.
  const bool selfInvoice = d.TIPOREG == "2" && causal.OKAUTOFT;
  // What is common to all the rows is set once; the loop changes only IDRIG, the line and the four
  // shares.
  TRigivaRow row;
  row.CODATT = d.CODATT;
  row.TIPOREG = tiporeg;
  row.ANNO = period.ANNO();
  row.MESE = period.MESE();
  row.DATREG = d.DATREG;
  row.TIPOAUTOFT = d.TIPOAUTOFT;
  row.SOLOALL = d.SOLOALL;
  row.SEGNOOPE = Currency::FromUnits(sign);
  for (size_t k = 0; k < lines.size(); ++k) {
    const TVatLine& line = lines[k];
    for (const Outcome& w : {CheckWidth("CODIVA", line.CODIVA, 2), CheckWidth("DESIVA", line.DESIVA, 10),
                             CheckWidth("TVENT", line.TVENT, 1)})
      if (!w) return w;
    row.IDRIG = int(k) + 1;
    row.line = line;
    // Set on the row's copy before the shares are worked out, so the whole amount falls in IMPDET
    // and IVADET and the caller's lines stay untouched.
    if (selfInvoice) row.line.DET = Currency::FromUnits(100);
    // The sign goes into the shares and SEGNOOPE only: row.line keeps IMP and IVA as entered. Code
    // that reads IMP from a stored row must apply SEGNOOPE itself, but must not apply it again to
    // the shares.
    const Currency imp = line.IMP * sign;  // exact at four decimals
    const Currency iva = line.IVA * sign;
    // With IMP 100.00, IVA 22.00, DET 40 and sign +1, IMPDET is 40.00, IVADET 8.80, IMPIND 60.00
    // and IVAIND 13.20; with sign -1 the same four are negative.
    const double det = row.line.DET.ToDouble() / 100.0;
    row.IMPDET = RoundCompanyAmount(company, imp * det);
    row.IVADET = RoundCompanyAmount(company, iva * det);
    // The non-deductible share is what remains after the rounded deductible one, not a percentage
    // rounded on its own. So the two shares add up to the signed amount whenever that already has
    // the company's decimals.
    row.IMPIND = RoundCompanyAmount(company, imp - row.IMPDET);
    row.IVAIND = RoundCompanyAmount(company, iva - row.IVADET);
    if (Outcome r = InsertRigiva(company, iddoc, row); !r) return r;
  }
  PeriodMarks own;
  PeriodMarks& touched = marks ? *marks : own;
  // Two different months can be marked: the register print follows the registration date and the
  // document's own register, the VAT calculation follows the period the rows were given.
  touched.VatRegister(d.TIPOREG, YearStr(d.DATREG), d.DATREG.month());
  touched.VatCalculation(period.ANNO(), period.month);
  if (!marks)
    if (Outcome r = ApplyPeriodMarks(company, own); !r) return r;
  return tx.Commit();
}

// The transaction opens before the id is drawn, so that step and the rows end in the same commit.
// No causal, resolved or marks is passed on: the current RecCauiva decides sign and register, and
// the periods are applied at once.
Outcome WriteRigivaRows(DocumentEdit& edit, TDataSet& header, TDataSet& lines, const QString& activity,
                        int activityType, const QString& registerCode, const QDate& documentDate,
                        const QDate& registrationDate) {
  NestedTransaction tx(edit.Company().Connection());
  if (!tx.Began()) return tx.BeginFailure();
  TVatDocumentRows d;
  const qint64 iddoc = EnsureIddoc(edit.Company(), header);
  if (iddoc == 0) return Outcome::Failure(QStringLiteral("Impossibile assegnare l'identificativo del documento"));
  // The value overload takes the id from the edit, not from the header, so the two must agree
  // before any row is written.
  if (!edit.Adopt(iddoc))
    return Outcome::Failure(QStringLiteral("Identificativo del documento diverso da quello in modifica"));
  TVatLines typed;
  // Reading a field can throw; the exception ends here as a failed Outcome, before any row is
  // inserted.
  try {
    d.CODFOR = Text(header, "CODFOR").trimmed();
    d.CODCLI = Text(header, "CODCLI").trimmed();
    if (TField* f = header.FindField(QStringLiteral("TIPOAUTOFT"))) d.TIPOAUTOFT = f->AsInteger();
    if (TField* f = header.FindField(QStringLiteral("SOLOALL"))) d.SOLOALL = f->AsInteger() != 0;
    typed = VatLinesOf(lines);
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  d.CODATT = activity;
  d.TIPOATT = activityType;
  d.TIPOREG = registerCode;
  d.DATDOC = documentDate;
  d.DATREG = registrationDate;
  if (Outcome r = WriteRigivaRows(edit, d, typed); !r) return r;
  return tx.Commit();
}

// The column numbers follow the SELECT list, IDRIG being 0 and SOLOALL 20. The shares come back
// with the sign they were stored with, IMP and IVA without it.
Outcome LoadRigivaRows(CompanyContext& company, qint64 iddoc, std::vector<TRigivaRow>& rows) {
  rows.clear();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, DESIVA, TIVA, PERCIVA, "
                               "TVENT, TIPOAUTOFT, IMP, IVA, DET, IMPDET, IVADET, IMPIND, IVAIND, SEGNOOPE, SOLOALL "
                               "FROM RIGIVA WHERE IDDOC = ? ORDER BY IDRIG"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  auto amount = [&read](int c) { return Currency::FromDouble(read.Double(c)); };
  for (; read.Row(); read.Next()) {
    TRigivaRow r;
    r.IDRIG = int(read.Int(0));
    r.CODATT = read.Text(1);
    r.TIPOREG = read.Text(2);
    r.ANNO = read.Text(3);
    r.MESE = read.Text(4);
    r.DATREG = DateFromSql(read.Value(5));
    r.line.CODIVA = read.Text(6);
    r.line.DESIVA = read.Text(7);
    r.line.TIVA = int(read.Int(8));
    r.line.PERCIVA = amount(9);
    r.line.TVENT = read.Text(10);
    r.TIPOAUTOFT = int(read.Int(11));
    r.line.IMP = amount(12);
    r.line.IVA = amount(13);
    r.line.DET = amount(14);
    r.IMPDET = amount(15);
    r.IVADET = amount(16);
    r.IMPIND = amount(17);
    r.IVAIND = amount(18);
    r.SEGNOOPE = amount(19);
    r.SOLOALL = read.Int(20) != 0;
    rows.push_back(std::move(r));
  }
  // The loop ends the same way on the last row and on a read error; only this test tells a
  // complete list from a partial one.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

Outcome LoadRigivaLines(CompanyContext& company, TDataSet& header, TCustomMemDataSet& lines) {
  qint64 iddoc = 0;
  // A header with no IDDOC, or one that cannot be read as a number, counts as 0. WriteRigivaRows
  // stores nothing under that id.
  try {
    if (TField* f = header.FindField(QStringLiteral("IDDOC"))) iddoc = f->AsLargeInt();
  } catch (const std::exception&) {
    iddoc = 0;
  }
  Prepared read(company.Connection(), QStringLiteral("SELECT * FROM RIGIVA WHERE IDDOC = ? ORDER BY IDRIG"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  Outcome result = Outcome::Success();
  DisabledControls quiet(lines);
  try {
    if (!lines.Active()) lines.Open();
    // Emptied only after the query has succeeded, so a refused query leaves the set's lines as
    // they were.
    lines.EmptyTable();
    // The column and field pairs are worked out once for all rows. Auto-increment fields are left
    // out because the set numbers those itself.
    std::vector<std::pair<int, TField*>> matched;
    for (int c = 0; c < read.ColumnCount(); ++c)
      if (TField* f = lines.FindField(read.ColumnName(c)))
        if (f->DataType() != ftAutoInc) matched.emplace_back(c, f);
    for (; read.Row(); read.Next()) {
      lines.Append();
      for (const auto& [column, field] : matched) WriteShownReadOnly(*field, read.Value(column));
      lines.Post();
    }
    if (!read.Error().isEmpty()) result = Outcome::Failure(read.Error());
    lines.First();
  } catch (const std::exception& e) {
    // An exception between Append and Post would leave a half-filled record open; it is dropped,
    // while the lines already posted stay.
    if (lines.State() == dsInsert) lines.Cancel();
    result = Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return result;
}

// The first half of a rewrite: this marks the periods the old rows were in, and WriteRigivaRows
// then marks those of the new ones. Giving both calls the same marks covers a document that moves
// from one month to another.
Outcome DeleteRigivaRows(DocumentEdit& edit, PeriodMarks* marks) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // The periods are read from the rows before they go.
  PeriodMarks own;
  MarkVatDocumentPeriodOf(company, iddoc, marks ? *marks : own);
  if (!marks)
    if (Outcome r = ApplyPeriodMarks(company, own); !r) return r;
  Prepared erase(company.Connection(), QStringLiteral("DELETE FROM RIGIVA WHERE IDDOC = ?"));
  if (!erase.Execute({iddoc})) return Outcome::Failure(erase.Error());
  return tx.Commit();
}

// The sums take the lines as entered: no causal sign, and no DET raised to 100 for a self-invoice
// as the stored rows have.
TVatLineTotals SumVatLines(const CompanyContext& company, const TVatLines& lines) {
  TVatLineTotals t;
  for (const TVatLine& l : lines) {
    t.TOTIMP += l.IMP;
    t.TOTIVA += l.IVA;
    switch (l.TIVA) {
      case 1: t.TOTIMPONIBILE += l.IMP; break;
      case 2: t.TOTNONIMPONIBILE += l.IMP; t.TOTNONIMP += l.IMP; break;
      case 3: t.TOTESENTE += l.IMP; break;
      case 4: t.TOTESCLUSO += l.IMP; break;
      case 5: t.TOTNONIMPONIBILE += l.IMP; t.TOTNONIMPDICH += l.IMP; break;
      case 6: t.TOTNONIMPONIBILE += l.IMP; break;
      default: break;
    }
    // Rounded line by line, as the rows are. At two decimals, three lines of IVA 0.11 with DET 40
    // give 0.04 each, 0.12 in all, where rounding the sum would give 0.13.
    const Currency deductible = RoundCompanyAmount(company, l.IVA * (l.DET.ToDouble() / 100.0));
    t.TOTIVADET += deductible;
    t.TOTIVAIND += l.IVA - deductible;
  }
  return t;
}

TVatLines VatLinesOf(TDataSet& set) {
  TVatLines lines;
  if (!set.Active()) return lines;
  const TDataSetState state = set.State();
  const int current = set.RecNo();
  const int count = set.RecordCount();
  TRecordBuffer row;
  for (int n = 1; n <= count; ++n) {
    if (state == dsEdit && n == current) {
      lines.push_back(LineFromFields(set));
      continue;
    }
    if (!set.ReadRecord(n, row)) break;
    lines.push_back(LineFromBuffer(set, row));
  }
  // A record being inserted is taken from the fields and placed last, wherever the set stood when
  // the insert began.
  if (state == dsInsert) lines.push_back(LineFromFields(set));
  return lines;
}

}  // namespace crv
