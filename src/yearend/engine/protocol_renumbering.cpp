/*
 * Gives consecutive protocol numbers to the purchase VAT documents of one activity and section,
 * from a start date to the end of the year, and carries each new number into the journal
 * description and the side records. It makes two passes inside one transaction: the first finds
 * the documents that must keep their number, the second numbers the others in date order. Reaching
 * a kept number, or a stop by the operator, rolls the run back. Changed documents go into a list
 * that needs the fields set up by DefineRenumberedList, and the section's counter is stored just
 * before the commit.
 */
#include "yearend/engine/protocol_renumbering.h"

#include <map>
#include <set>
#include <vector>

#include "books/company_context.h"
#include "common/currency.h"
#include "common/dates.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/left_documents.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/side_record_kinds.h"
#include "ledger/engine/vat_entry_lines.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// The purchase documents of the run, and the printed ones of the same range.
const char* const kRange =
    " FROM MOVIVA WHERE TIPOREG = '1' AND CODATT = ? AND NRSEZ = ? AND DATREG >= ? AND DATREG <= ?";

// The values follow the order of the placeholders in kRange; the upper limit is 31 December of the
// requested year.
QVariantList RangeParams(const RenumberingRequest& r) {
  return {r.activity, r.section, SqlDate(r.from), SqlDate(QDate(r.year, 12, 31))};
}

Outcome Failure(const Prepared& p) { return Outcome::Failure(p.Error()); }

struct Document {
  // NRPROT is the number before the change, which AddChanged reports as the old one.
  qint64 IDDOC = 0, NRPROT = 0;
  QDate DATREG, DATDOC;
  QString CODANA, DES, NRDOC, SERIE, DESIVA, NRSEZ;
  int PAGONLINE = 0;
  SideRecordLinks links;  // what carries the protocol beside the header
  Currency TOTFATT;
};

// A missing row is not an error: found is false and the document stays unfilled, so callers must
// test found. The left join keeps a document whose CODANA has no match in DESCONTI.
Outcome ReadDocument(TMAdoConnection& db, qint64 iddoc, Document* d, bool* found) {
  Prepared read(db, QStringLiteral("SELECT v.NRPROT, v.DATREG, v.DATDOC, v.CODANA, c.DES, v.NRDOC, v.SERIE, v.DESIVA, "
                                   "v.NRSEZ, v.PAGONLINE, v.TOTFATT "
                                   "FROM MOVIVA v LEFT JOIN DESCONTI c ON c.KEYCONTO = v.CODANA WHERE v.IDDOC = ?"));
  if (!read.Query({iddoc})) return Failure(read);
  *found = read.Row();
  if (!*found) return Outcome::Success();
  d->IDDOC = iddoc;
  // The indexes follow the SELECT list, so the two must change together.
  d->NRPROT = read.Int(0);
  d->DATREG = DateFromSql(read.Value(1));
  d->DATDOC = DateFromSql(read.Value(2));
  d->CODANA = read.Text(3);
  d->DES = read.Text(4);
  d->NRDOC = read.Text(5);
  d->SERIE = read.Text(6);
  d->DESIVA = read.Text(7).trimmed();
  d->NRSEZ = read.Text(8).trimmed();
  d->PAGONLINE = int(read.Int(9));
  d->TOTFATT = Currency::FromDouble(read.Double(10));
  return ReadDocumentLinks(db, iddoc, false, &d->links);
}

// Builds the whole description anew from the document's fields and the new number; Renumber then
// overwrites DESMOV with it, whatever text was there.
QString JournalDescription(const Document& d, qint64 number) {
  VatDocumentHeader h;
  h.TIPOREG = F("1");
  h.DESIVA = d.DESIVA;
  h.NRPROT = QString::number(number);
  h.NRDOC = d.NRDOC;
  h.SERIE = d.SERIE;
  h.NRSEZ = d.NRSEZ;
  h.DATDOC = d.DATDOC;
  h.PAGONLINE = d.PAGONLINE;
  return VatJournalDescription(h).left(75);  // DESMOV is 75 wide
}

void AddChanged(TMemDataSet& list, const Document& d, qint64 number) {
  list.Append();
  list.FieldByName(F("IDDOC"))->SetAsInteger(int(d.IDDOC));
  list.FieldByName(F("DATREG"))->SetAsDate(d.DATREG);
  list.FieldByName(F("OLDNRPROT"))->SetAsInteger(int(d.NRPROT));
  list.FieldByName(F("NRPROT"))->SetAsInteger(int(number));
  list.FieldByName(F("CODANA"))->SetAsString(d.CODANA);
  list.FieldByName(F("DES"))->SetAsString(d.DES);
  list.FieldByName(F("NRDOC"))->SetAsString(d.NRDOC);
  list.FieldByName(F("SERIE"))->SetAsString(d.SERIE);
  list.FieldByName(F("DATDOC"))->SetAsDate(d.DATDOC);
  list.FieldByName(F("TOTFATT"))->SetAsCurrency(d.TOTFATT);
  list.Post();
}

// Holds what one run shares between documents. They must arrive in ascending DATREG, because the
// period marks are taken from the first document concerned only.
class Run {
 public:
  Run(CompanyContext& company, const RenumberingRequest& request, TMemDataSet& changed)
      : company_(company), db_(company.Connection()), request_(request), changed_(changed) {}

  // Any failure returns at once with the earlier updates already made, so this must run inside a
  // transaction. The edit is closed only when every update has succeeded.
  Outcome Renumber(const Document& d, qint64 number) {
    // The number and the journal's description as any book printed them
    // (the documents left were found before any number was given).
    DocumentEdit edit(company_, d.IDDOC, BookContent::PrintedPages);
    if (!edit.Opened()) return edit.NamedRefusal();
    Prepared set(db_, QStringLiteral("UPDATE MOVIVA SET NRPROT = ? WHERE IDDOC = ?"));
    if (!set.Execute({number, d.IDDOC})) return Failure(set);
    // The first document changed has the earliest month, so one mark serves the whole run: a first
    // change in March also covers those in April.
    if (!vatMarked_) {
      vatMarked_ = true;
      // The register prints go down from the document's month, even for a
      // document left without VAT lines.
      PeriodMarks marks;
      marks.VatRegister(F("1"), QString::number(d.DATREG.year()), d.DATREG.month());
      if (Outcome r = ApplyPeriodMarks(company_, marks); !r) return r;
    }
    AddChanged(changed_, d, number);
    Prepared header(db_, QStringLiteral("UPDATE GIOCON SET DESMOV = ? WHERE IDDOC = ?"));
    if (!header.Execute({JournalDescription(d, number), d.IDDOC})) return Failure(header);
    // A document without a GIOCON row changes nothing there, and the journal mark then waits for
    // the first document that has one.
    if (header.Changes() > 0 && !journalMarked_) {
      journalMarked_ = true;
      PeriodMarks marks;
      if (!MarkJournalPeriodOf(company_, d.IDDOC, marks))
        return Outcome::Failure(QStringLiteral("Registrazione di giornale non trovata"));
      if (Outcome r = ApplyPeriodMarks(company_, marks); !r) return r;
    }
    // The side records that repeat the protocol follow it.
    for (const SideRecordKind& k : kSideRecordKinds) {
      // Skips the kinds not tied to VAT documents and those this document does not have, according
      // to the links loaded by ReadDocument.
      if (!k.vatDocument || !(d.links.*k.flag)) continue;
      for (const QString& table : RenumberedTablesOf(k)) {
        Prepared u(db_, QStringLiteral("UPDATE %1 SET NRPROT = ? WHERE IDDOC = ?").arg(table));
        if (!u.Execute({number, d.IDDOC})) return Failure(u);
      }
    }
    return edit.Close();
  }

 private:
  CompanyContext& company_;
  TMAdoConnection& db_;
  const RenumberingRequest& request_;
  TMemDataSet& changed_;
  bool vatMarked_ = false, journalMarked_ = false;
};

// A number a printed document keeps, told with its document.
QString HeldNumber(qint64 number, const QDate& registered, const QString& documentNumber, qint64 iddoc) {
  return QStringLiteral("Nr. prot. %1 del %2 (doc. nr. %3, rif. int. %4)")
      .arg(number)
      .arg(DateToDMYText(registered))
      .arg(documentNumber.trimmed())
      .arg(iddoc);
}

// The numbers of the printed documents of the range, with their document.
Outcome PrintedNumbers(TMAdoConnection& db, const RenumberingRequest& request, std::map<qint64, QString>* printed) {
  Prepared read(db, QStringLiteral("SELECT NRPROT, DATREG, IDDOC, NRDOC") + F(kRange) +
                        QStringLiteral(" AND OKBOLL = -1 AND NRPROT > 0"));
  if (!read.Query(RangeParams(request))) return Failure(read);
  // Keyed by number: if two printed documents share one, the text of the last read remains, which
  // is enough to refuse that number.
  for (; read.Row(); read.Next())
    (*printed)[read.Int(0)] = HeldNumber(read.Int(0), DateFromSql(read.Value(1)), read.Text(3), read.Int(2));
  // An error while stepping through the rows could pass for their end, and a number missing from
  // the map could then be given twice.
  return read.Error().isEmpty() ? Outcome::Success() : Failure(read);
}

Outcome StoreLastNumber(CompanyContext& company, const RenumberingRequest& request, qint64 last) {
  TRecSezionali counters;
  counters.CODATT = request.activity;
  counters.TIPOREG = F("1");
  counters.SEZ = request.section;
  counters.ANNO = QString::number(request.year);
  // Cleared so that the reason reported after a failed load is not left over from an earlier call.
  company.Connection().SetLastError(QString());
  if (!LoadProgsez(company, counters))
    return FailureWithReason(QStringLiteral("Errore lettura progressivi"), company.Connection().LastError());
  // The record is loaded before this single value is replaced, so whatever else the load filled in
  // goes back with it.
  counters.NRPROT = int(last);
  return StoreProgsez(company, counters);
}

}  // namespace

// May be called again on an open list, which is closed before its fields are redefined. The names
// must match those AddChanged fills.
void DefineRenumberedList(TMemDataSet& list) {
  if (list.Active()) list.Close();
  TFieldDefs& d = list.FieldDefs();
  d.Clear();
  d.Add(F("IDDOC"), ftInteger);
  d.Add(F("DATREG"), ftDate);
  d.Add(F("OLDNRPROT"), ftInteger);
  d.Add(F("NRPROT"), ftInteger);
  d.Add(F("CODANA"), ftString, 8);
  d.Add(F("DES"), ftString, 30);
  d.Add(F("NRDOC"), ftString, 8);
  d.Add(F("SERIE"), ftString, 1);
  d.Add(F("DATDOC"), ftDate);
  d.Add(F("TOTFATT"), ftCurrency);
  list.Open();
}

Outcome CountRenumberedDocuments(CompanyContext& company, const RenumberingRequest& request, int* count) {
  Prepared c(company.Connection(), QStringLiteral("SELECT count(*)") + F(kRange) + QStringLiteral(" AND OKBOLL <> -1"));
  if (!c.Query(RangeParams(request))) return Failure(c);
  *count = c.Row() ? int(c.Int(0)) : 0;
  return Outcome::Success();
}

// Starting from 10 with documents numbered 10, 12 and 13, the first stays, the others become 11
// and 12, and nextNumber is 13. With 10, 13 and 14 to number and 12 held by a printed document,
// the third one reaches 12 and the run is refused.
Outcome RenumberPurchaseProtocols(CompanyContext& company, const RenumberingRequest& request, TMemDataSet& changed,
                                  const RunProgress& progress, RenumberingResult* result) {
  *result = RenumberingResult();
  changed.EmptyTable();
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  std::map<qint64, QString> printed;
  if (Outcome r = PrintedNumbers(db, request, &printed); !r) return r;
  // The ids first: the numbers change under the order they are read in.
  std::vector<qint64> ids;
  {
    Prepared read(db, QStringLiteral("SELECT IDDOC") + F(kRange) +
                          QStringLiteral(" AND coalesce(OKBOLL, 0) <> -1 ORDER BY DATREG, NRPROT, IDDOC"));
    if (!read.Query(RangeParams(request))) return Failure(read);
    for (; read.Row(); read.Next()) ids.push_back(read.Int(0));
    if (!read.Error().isEmpty()) return Failure(read);
  }
  // A document whose number or journal description a printed book shows
  // keeps its number, as one printed on the register does, and is listed.
  std::set<qint64> renumbered;
  // Every document is checked before any number is given, because the second pass needs the
  // complete set of kept numbers.
  for (qint64 iddoc : ids) {
    const Outcome state = CheckDocumentEditable(company, iddoc, BookContent::PrintedPages);
    if (state) {
      renumbered.insert(iddoc);
      continue;
    }
    // Only a refusal due to the state of the record leaves the document out; any other failure
    // ends the run.
    if (!IsRecordStateRefusal(state.kind())) return state;
    DocumentEdit left(company, iddoc, BookContent::PrintedPages);
    if (!LeftByRefusal(left, &result->left)) return left.Refusal();
    Document d;
    bool found = false;
    if (Outcome r = ReadDocument(db, iddoc, &d, &found); !r) return r;
    if (found && d.NRPROT > 0) printed[d.NRPROT] = HeldNumber(d.NRPROT, d.DATREG, d.NRDOC, iddoc);
  }
  Run run(company, request, changed);
  qint64 next = request.firstNumber;
  bool numbered = false;
  // A document that was left out, or that has no positive number, uses up no number but still
  // counts as a progress step.
  for (qint64 iddoc : ids) {
    Document d;
    bool found = false;
    if (renumbered.count(iddoc))
      if (Outcome r = ReadDocument(db, iddoc, &d, &found); !r) return r;
    if (found && d.NRPROT > 0) {
      // A kept number is not jumped over. The test comes before the comparison below, so a
      // document that already has this number is refused too, as it would duplicate the printed
      // one.
      if (auto p = printed.find(next); p != printed.end()) {
        tx.Rollback();
        changed.EmptyTable();
        return Outcome::Failure(
            FailureKind::Refused, QStringLiteral("Numero già utilizzato da un documento stampato: rinumerazione non eseguita\r") + p->second);
      }
      // A document that already has the right number is neither edited nor listed, and it sets no
      // period mark.
      if (d.NRPROT != next) {
        if (Outcome r = run.Renumber(d, next); !r) return r;
        ++result->changed;
      }
      numbered = true;
      ++next;
    }
    progress.Step();
    // Tested after each document, the last included, so a stop still works until the counter is
    // stored. The outcome is a success, and only the cancelled flag tells the caller that nothing
    // was changed.
    if (progress.Stopped()) {
      tx.Rollback();
      changed.EmptyTable();
      result->left.clear();
      result->changed = 0;
      result->cancelled = true;
      result->nextNumber = request.firstNumber;
      return Outcome::Success();
    }
  }
  // next is one past the last number given: after 10, 11 and 12 it is 13 and 12 is stored. If no
  // document was numbered the counter is left alone.
  if (numbered)
    if (Outcome r = StoreLastNumber(company, request, next - 1); !r) return r;
  if (Outcome r = tx.Commit(); !r) return r;
  result->nextNumber = next;
  return Outcome::Success();
}

}  // namespace crv
