#include "ledger/engine/auto_postings.h"

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/generator_ids.h"
#include "data/nested_transaction.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/period_marks.h"
#include "common/run_progress.h"
#include "data/prepared_statements.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"

#include <exception>

namespace crv {

const char* const kAutoHeaderWriteFailed = "Errore durante la scrittura dell' instestazione giornale";
const char* const kAutoVatRowsWriteFailed = "Errore durante la scrittura del castelletto iva";
const char* const kAutoLinesWriteFailed = "Errore durante la scrittura dei righi del giornale";

namespace {

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

// The smallest amount the company's decimals can carry.
Currency OneUnit(const CompanyContext& company) {
  qint64 raw = Currency::Scale;
  for (int d = 0; d < company.Decimals().amount && raw > 1; ++d) raw /= 10;
  return Currency::FromRaw(raw);
}

// Normalises the entry lines (no negative amount, each rounded) and lets
// the last line absorb the rounding difference. A difference larger than
// one unit of the last decimal per line is no rounding: false.
bool NormaliseAndBalance(CompanyContext& company, TEntryLines& lines) {
  Currency debit, credit;
  for (TEntryLine& l : lines) {
    if (l.DARE < Currency()) {
      l.AVERE = l.AVERE - l.DARE;
      l.DARE = Currency();
    }
    if (l.AVERE < Currency()) {
      l.DARE = l.DARE - l.AVERE;
      l.AVERE = Currency();
    }
    l.DARE = RoundCompanyAmount(company, l.DARE);
    l.AVERE = RoundCompanyAmount(company, l.AVERE);
    debit += l.DARE;
    credit += l.AVERE;
  }
  if (debit == credit) return true;
  if (lines.empty()) return false;
  const Currency difference = (debit - credit).Abs();
  if (difference > OneUnit(company) * qint64(lines.size())) return false;
  TEntryLine& last = lines.back();
  if (credit < debit) {
    if (last.AVERE > Currency())
      last.AVERE += difference;
    else
      last.DARE -= difference;
  } else {
    if (last.AVERE > Currency())
      last.AVERE -= difference;
    else
      last.DARE += difference;
  }
  return last.DARE >= Currency() && last.AVERE >= Currency();
}

Outcome InsertMoviva(CompanyContext& company, const AutoVatDocument& d) {
  auto yes = [](bool b) { return b ? -1 : 0; };
  const QString now = SqlDateTime(company.Now());
  Prepared insert(
      company.Connection(),
      QStringLiteral("INSERT INTO MOVIVA (IDDOC, CODATT, CODCAU, DESIVA, DATREG, ANNO, MESE, TIPOREG, NRSEZ, CODCLI, "
                     "CODFOR, CODANA, DATDOC, NRDOC, NRPROT, TOTFATT, SERIE, NRPART, CODCENTRO, OKIVA, OKCESP, "
                     "OKINTRA, OKGIOCON, OKCOMPTER, OKRATEI, OKRATE, OKSTORNI, OKTABPAG, OKAUTOFT, PAGONLINE, CR, "
                     "CODRIT, NOTE, SEGNOOPE, TOTVAL, CODVAL, OKBOLL, CONTOPAG, TIPOOPE, PAGATA, IVASOSP, UNIPRO, "
                     "NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES (?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '')"));
  const QVariant docDate = d.DATDOC.isValid() ? QVariant(d.DATDOC) : QVariant();
  if (!insert.Execute({d.IDDOC, d.CODATT, d.CODCAU, d.DESIVA, d.DATREG, d.ANNO, d.MESE, d.TIPOREG, d.NRSEZ, d.CODCLI,
                       d.CODFOR, d.CODANA, docDate, QString::number(d.NRDOC), d.NRPROT, d.TOTFATT.ToDouble(),
                       d.SERIE, d.NRPART, d.CODCENTRO, yes(d.OKIVA), yes(d.OKCESP), yes(d.OKINTRA),
                       yes(d.OKGIOCON), yes(d.OKCOMPTER), yes(d.OKRATEI), yes(d.OKRATE), yes(d.OKSTORNI),
                       yes(d.OKTABPAG), yes(d.OKAUTOFT), d.PAGONLINE, d.CR, d.CODRIT, d.NOTE, d.SEGNOOPE.ToDouble(),
                       d.TOTVAL.ToDouble(), d.CODVAL, yes(d.OKBOLL), d.CONTOPAG, d.TIPOOPE, d.PAGATA, d.IVASOSP,
                       d.UNIPRO, company.OperatorCode(), now, company.OperatorCode(), now, now}))
    return Outcome::Failure(insert.Error());
  return Outcome::Success();
}

// The counterpart's account when the caller gave none: a purchase's
// supplier; a sale's customer, or its supplier when it names one.
void DefaultCounterpart(AutoVatDocument& d) {
  if (!d.CODANA.isEmpty()) return;
  if (d.TIPOREG == QLatin1String("1") && !d.CODFOR.isEmpty()) d.CODANA = QStringLiteral("F-") + d.CODFOR;
  if (d.TIPOREG == QLatin1String("2")) {
    if (!d.CODCLI.isEmpty()) d.CODANA = QStringLiteral("C-") + d.CODCLI;
    if (!d.CODFOR.isEmpty()) d.CODANA = QStringLiteral("F-") + d.CODFOR;
  }
}

// The header the journal lines and description read.
VatDocumentHeader HeaderOf(const AutoVatDocument& d) {
  VatDocumentHeader h;
  h.TIPOREG = d.TIPOREG;
  h.DESIVA = d.DESIVA;
  h.DATREG = d.DATREG;
  h.DATDOC = d.DATDOC;
  h.NRPROT = QString::number(d.NRPROT);
  h.NRDOC = QString::number(d.NRDOC);
  h.SERIE = d.SERIE;
  h.NRSEZ = d.NRSEZ;
  h.CODFOR = d.CODFOR;
  h.CODCLI = d.CODCLI;
  // Takings are collected on the customer field as the caller gives it.
  h.CODANA = d.TIPOREG == QLatin1String("3") ? d.CODCLI : d.CODANA;
  h.TOTFATT = d.TOTFATT;
  h.PAGONLINE = d.PAGONLINE;
  h.collectedOn = d.collectedOn;
  return h;
}

// A line on an account of the chart, with its description.
bool AppendDescribedLine(CompanyContext& company, TEntryLines& lines, const QString& account, const QString& side,
                         const QString& unit, const QString& note, Currency amount) {
  if (amount.IsZero() || account.isEmpty()) return false;
  const AccountDescription described = ReadAccountDescription(company, account);
  if (described.description.isEmpty()) return false;
  if (!AppendEntryLine(company, lines, account, side, unit, note, amount)) return false;
  lines.back().DESCONTO = described.description;
  return true;
}

}  // namespace

AutoEntry BeginAutoEntry(const QString& description, const QString& centre, qint64 idwizar, const QDate& date,
                         int codwizar, const QString& unit, const QString& operationType) {
  AutoEntry entry;
  entry.IDWIZAR = idwizar;
  entry.CODWIZAR = codwizar;
  entry.DATREG = date;
  entry.DESMOV = description;
  entry.CODCENTRO = centre == QLatin1String("*") ? QString() : centre;
  entry.UNIPRO = unit;
  entry.TIPOOPE = operationType;
  return entry;
}

bool AddAutoEntryLine(CompanyContext& company, AutoEntry& entry, const QString& account, const QString& side,
                      const QString& note, Currency amount, const QString& unit) {
  if (RoundCompanyAmount(company, amount).IsZero()) return false;
  const AccountDescription described =
      account.isEmpty() ? AccountDescription() : ReadAccountDescription(company, account);
  if (described.description.isEmpty()) {
    entry.missingAccounts << account.trimmed();
    return false;
  }
  if (!AppendEntryLine(company, entry.lines, account, side, unit, note, amount)) {
    entry.refusedLines << account + QLatin1Char(' ') + note;
    return false;
  }
  entry.lines.back().DESCONTO = described.description;
  entry.TotDare += entry.lines.back().DARE;
  entry.TotAvere += entry.lines.back().AVERE;
  return true;
}

bool AutoEntryIsEmpty(const AutoEntry& entry) {
  return entry.lines.empty() && entry.missingAccounts.isEmpty() && entry.refusedLines.isEmpty();
}

QString AutoEntryRefusal(const AutoEntry& entry) {
  if (!entry.refusedLines.isEmpty())
    return QStringLiteral("Rigo non registrabile: ") + entry.refusedLines.join(QStringLiteral(", "));
  if (AutoEntryIsEmpty(entry) || (!entry.lines.empty() && entry.TotDare == entry.TotAvere)) return QString();
  // Lines that lost their account are why an entry built to balance does not.
  if (!entry.missingAccounts.isEmpty()) {
    QStringList named;
    for (const QString& account : entry.missingAccounts)
      named << (account.isEmpty() ? QStringLiteral("(non indicato)") : account);
    return QStringLiteral("Sottoconto mancante: ") + named.join(QStringLiteral(", "));
  }
  return QStringLiteral("Scrittura non quadrata: dare %1, avere %2")
      .arg(entry.TotDare.ToPlainText(2), entry.TotAvere.ToPlainText(2));
}

Outcome PostAutoEntry(CompanyContext& company, const AutoEntry& entry, qint64* posted) {
  if (posted) *posted = 0;
  if (AutoEntryIsEmpty(entry)) return Outcome::Success();
  if (const QString refusal = AutoEntryRefusal(entry); !refusal.isEmpty()) return Outcome::Failure(refusal);
  try {
    qint64 iddoc = 0;
    if (Outcome r = WriteGiocon(company, iddoc, entry.DESMOV, entry.CODCENTRO, entry.UNIPRO, entry.DATREG); !r)
      return r;
    // An automatic entry is no VAT document's entry (OKIVA 0).
    Prepared edit(company.Connection(),
                  entry.IDWIZAR > 0
                      ? QStringLiteral("UPDATE GIOCON SET TIPOOPE = ?, OKINI = ?, OKWIZAR = -1, IDWIZAR = ?, "
                                       "CODWIZAR = ?, OKIVA = 0 WHERE IDDOC = ?")
                      : QStringLiteral("UPDATE GIOCON SET TIPOOPE = ?, OKINI = ?, OKIVA = 0 WHERE IDDOC = ?"));
    const QVariantList values = entry.IDWIZAR > 0
                                    ? QVariantList{entry.TIPOOPE, entry.OKINI ? -1 : 0, entry.IDWIZAR,
                                                   entry.CODWIZAR, iddoc}
                                    : QVariantList{entry.TIPOOPE, entry.OKINI ? -1 : 0, iddoc};
    if (!edit.Execute(values)) return Outcome::Failure(edit.Error());
    if (Outcome r = WriteMovconRows(company, iddoc, entry.lines, entry.CODCENTRO, 0, entry.DATREG, entry.OKINI); !r)
      return r;
    if (posted) *posted = iddoc;
    return Outcome::Success();
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
}

bool ReverseWizardOperation(CompanyContext& company, qint64 idwizar, const RunProgress* progress) {
  if (idwizar <= 0) return false;
  if (progress) progress->Phase(QStringLiteral("Storno operazione precedente ..."), 14);
  for (;;) {
    qint64 iddoc = 0;
    {
      Prepared find(company.Connection(),
                    QStringLiteral("SELECT IDDOC FROM GIOCON WHERE IDWIZAR = ? ORDER BY IDDOC LIMIT 1"));
      if (!find.Query({idwizar})) return false;
      if (!find.Row()) return true;
      iddoc = find.Int(0);
    }
    if (!DeleteGiocon(company, iddoc)) return false;
    if (progress) progress->Step();
  }
}

AutoVatDocument BeginAutoVatDocument(CompanyContext& company, const QString& activity, const QString& section,
                                     const QString& centre, const QDate& date, const QString& causal) {
  AutoVatDocument d;
  TMAdoConnection& db = company.Connection();
  LoadVatCausalOn(db, causal, d.causal);
  {
    Prepared read(db, QStringLiteral("SELECT TIPOATT FROM CODATT WHERE COD = ?"));
    if (read.Query({activity}) && read.Row()) d.TipoAtt = int(read.Int(0));
  }
  const TRecCauiva& c = d.causal;
  d.CODATT = activity;
  d.NRSEZ = section;
  d.CODCENTRO = centre;
  d.DATREG = date;
  d.CODCAU = causal;
  d.DESIVA = c.DESIVA;
  d.TIPOREG = QString::number(c.TIPOREG);
  d.SEGNOOPE = Currency::FromUnits(CausalSign(c));
  d.ANNO = YearStr(date);
  d.MESE = TwoDigits(date.month());
  d.TIPOOPE = c.TIPOOPE;
  d.OKAUTOFT = c.OKAUTOFT;
  d.IVASOSP = c.IVASOSP;
  if (d.TIPOREG == QLatin1String("1")) {
    TRecSezionali progressives;
    progressives.CODATT = d.CODATT;
    progressives.SEZ = d.NRSEZ;
    progressives.TIPOREG = d.TIPOREG;
    progressives.ANNO = d.ANNO;
    LoadProgsez(company, progressives);
    d.NRPROT = progressives.NRPROT + 1;
  }
  d.CR = c.TIPOOPE == 2 ? QStringLiteral("R") : c.TIPOOPE == 3 ? QStringLiteral("I") : QString();
  d.Active = true;
  return d;
}

void AddAutoVatLine(CompanyContext& company, AutoVatDocument& d, const QString& vatCode, const QString& kind,
                    double taxable, double vat, double deductible) {
  if (!d.Active || vatCode.isEmpty()) return;
  const Currency imp = RoundHalfUp(2, Currency::FromDouble(taxable));
  const Currency iva = RoundHalfUp(2, Currency::FromDouble(vat));
  if (Currency::FromDouble(taxable).IsZero() && Currency::FromDouble(vat).IsZero()) return;
  for (TVatLine& line : d.vatLines)
    if (line.CODIVA == vatCode) {
      line.IMP += imp;
      line.IVA += iva;
      return;
    }
  Prepared read(company.Connection(), QStringLiteral("SELECT DESIVA, TIVA, PERCIVA FROM CODIVA WHERE COD = ?"));
  // The kind is one letter (the VAT-line set's TVENT).
  if (kind.size() > 1 || !read.Query({vatCode}) || !read.Row()) {
    d.LineRefused = true;
    return;
  }
  TVatLine line;
  line.CODIVA = vatCode;
  line.DESIVA = read.Text(0);
  line.TIVA = int(read.Int(1));
  line.PERCIVA = Currency::FromDouble(read.Double(2));
  line.IMP = imp;
  line.IVA = iva;
  line.DET = Currency::FromDouble(deductible);
  line.TVENT = kind;
  d.OKIVA = true;
  d.vatLines.push_back(std::move(line));
}

bool AddAutoVatEntryLine(CompanyContext& company, AutoVatDocument& d, const QString& account, const QString& side,
                         const QString& note, Currency amount) {
  return d.Active && AppendDescribedLine(company, d.entryLines, account, side, QString(), note, amount);
}

Outcome BuildAutoVatEntryLines(CompanyContext& company, AutoVatDocument& d, bool withTaxableLines) {
  if (!d.Active) return Outcome::Success();
  d.OKGIOCON = true;
  // The counterpart's line needs its account now, not only at the post.
  DefaultCounterpart(d);
  VatPosting posting = PrepareVatPosting(company, d.causal, HeaderOf(d), d.vatLines, d.withholding);
  posting.options.skipTaxableLines = !withTaxableLines;
  QString refusal;
  d.entryLines = BuildVatEntryLines(company, posting, &refusal);
  for (TEntryLine& l : d.entryLines) l.UNIPRO = d.UNIPRO;
  const Outcome built = DescribeVatEntryLines(company, posting, d.entryLines, refusal);
  d.EntryRefusal = built ? QString() : built.Message();
  return built;
}

qint64 PostAutoVatDocument(CompanyContext& company, AutoVatDocument& d, QString* message) {
  qint64 result = 0;
  [&] {
    if (!d.Active || d.LineRefused) return;
    if (!d.EntryRefusal.isEmpty()) {
      if (message) *message = d.EntryRefusal;
      return;
    }
    if (d.TIPOREG == QLatin1String("2")) d.NRPROT = d.NRDOC;
    TEntryLines lines = d.entryLines;
    if (!NormaliseAndBalance(company, lines)) return;
    NestedTransaction tx(company.Connection());
    if (!tx.Began()) return;
    DefaultCounterpart(d);
    const qint64 given = d.IDDOC;
    if (d.IDDOC == 0) d.IDDOC = NewGeneratorId(company.Connection(), QStringLiteral("IDDOC"));
    auto fail = [&](const char* text) {
      if (text && message) *message = QString::fromUtf8(text);
      d.IDDOC = given;
    };
    if (d.IDDOC == 0) return fail(nullptr);
    if (!InsertMoviva(company, d)) return fail(nullptr);
    qint64 iddoc = d.IDDOC;
    const QString description =
        d.journalDescription.isEmpty() ? VatJournalDescription(HeaderOf(d)) : d.journalDescription;
    if (!WriteGiocon(company, iddoc, description, d.CODCENTRO, d.UNIPRO, d.DATREG))
      return fail(kAutoHeaderWriteFailed);
    TVatDocumentRows rows;
    rows.IDDOC = d.IDDOC;
    rows.CODFOR = d.CODFOR;
    rows.CODCLI = d.CODCLI;
    rows.CODATT = d.CODATT;
    rows.TIPOATT = d.TipoAtt;
    rows.TIPOREG = d.TIPOREG;
    rows.DATDOC = d.DATDOC;
    rows.DATREG = d.DATREG;
    PeriodMarks marks;
    if (!WriteRigivaRows(company, rows, d.vatLines, d.causal, nullptr, &marks)) return fail(kAutoVatRowsWriteFailed);
    if (!WriteMovconRows(company, d.IDDOC, lines, d.CODCENTRO, 0, d.DATREG, false, nullptr, &marks))
      return fail(kAutoLinesWriteFailed);
    if (!ApplyPeriodMarks(company, marks)) return fail(nullptr);
    if (!SetCompanyFlagValue(company, d.ANNO, QStringLiteral("LAST.IDDOC.IVA"), QString(), double(d.IDDOC)))
      return fail(nullptr);
    // Never backwards, and a protocol another document holds fails this one.
    bool taken = false;
    const ProtocolClaim claim{d.CODATT, d.TIPOREG, d.NRSEZ, d.ANNO, d.IDDOC, int(d.NRPROT), d.DATREG};
    if (!RecordSectionProtocol(company, claim, &taken) || taken) {
      if (taken && message) *message = QString::fromUtf8(kProtocolTakenMessage);
      return fail(nullptr);
    }
    if (!tx.Commit()) return fail(nullptr);
    result = d.IDDOC;
  }();
  d.Active = false;
  return result;
}

}  // namespace crv
