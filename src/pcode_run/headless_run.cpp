#include "headless_run.h"

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadro_host.h"

namespace crv {
namespace {

// The operator of a run without windows: messages are printed, questions
// answered no, lists cancelled.
class PrintingHost : public QuadroHost {
 public:
  explicit PrintingHost(QTextStream& out) : out_(out) {}
  void ShowError(const QString& message) override { out_ << "messaggio: " << message << "\n"; }
  bool Ask(const QString& question, bool) override {
    out_ << "domanda (risposta no): " << question << "\n";
    return false;
  }
  int SelectFromList(const QString& title, const QStringList& lines, int) override {
    out_ << "scelta (annullata): " << title << " [" << lines.join(QStringLiteral(" | ")) << "]\n";
    return -1;
  }
  void Beep() override { out_ << "beep\n"; }

 private:
  QTextStream& out_;
};

QString EventName(int code) {
  switch (code) {
    case 2: return QStringLiteral("LOAD");
    case 3: return QStringLiteral("UPDATE");
    case 7: return QStringLiteral("RECALC");
    case 11: return QStringLiteral("ARRIVE");
    case 12: return QStringLiteral("DEPART");
    case 13: return QStringLiteral("CHANGE");
    default: return code >= 14 && code <= 22 ? QStringLiteral("F%1").arg(code - 13) : QString::number(code);
  }
}

}  // namespace

int RunQuadroProgram(const RunOptions& o, QTextStream& out) {
  if (o.budget > 0) PCodeInstructionBudget = o.budget;
  const TaxFormEnvironment env = CurrentTaxFormEnvironment();
  TConfPCode conf(env);
  conf.SetAnnoFisc(o.year);
  conf.SetModName(o.model);
  conf.SetCodDitta(o.company);
  TPCodeQuadro quadro(env, false);
  PrintingHost host(out);
  QuadroLabel messages;
  messages.onChange = [&] {
    if (messages.Visible() && !messages.Text().isEmpty()) out << "etichetta: " << messages.Text() << "\n";
  };
  quadro.SetHost(&host);
  quadro.SetLabelMessage(&messages);
  quadro.SetConfPCode(&conf);
  quadro.SetVirtualPathBin(vPathBinMod);
  quadro.SetAnnoFisc(o.year);
  quadro.SetModName(o.model);
  quadro.SetCompanyCode(o.company);
  quadro.SetCurrentQuadro(o.quadro);
  quadro.SetCurrentRecTable(o.record > 0 ? o.record : 1);
  // The opening runs no routine: the run runs the one asked for.
  quadro.SuspendRecordEvents(true);
  const Outcome opened = quadro.OpenModelFiles(0);
  quadro.SuspendRecordEvents(false);
  if (!opened || !quadro.IsOpen()) {
    out << "il quadro non si apre" << (opened ? QString() : QStringLiteral(": ") + opened.Message()) << "\n";
    return 2;
  }

  // The outcome of the first routine and the events it queued.
  Outcome first = Outcome::Success();
  bool firstSeen = false;
  QList<TQueuedEvent> queued;
  quadro.SetRoutineRunner([&](TPCodeQuadro& q, int& position, bool& cancel) {
    const bool outermost = !firstSeen;
    firstSeen = true;
    const Outcome run = q.Execute(position, cancel);
    if (outermost) {
      first = run;
      queued = q.Machine().eventQueue;
    }
    return run;
  });

  bool refused = false;
  const QString event = o.event.toUpper();
  if (o.position > 0) {
    refused = quadro.RunEvent(o.position);
  } else if (event == QLatin1String("CREATE")) {
    refused = quadro.RunEvent(quadro.Header().CreatePc());
  } else if (event == QLatin1String("LOAD")) {
    refused = quadro.RunEvent(quadro.Header().LoadPc());
  } else if (event == QLatin1String("OPEN")) {
    refused = !quadro.RunRecordEvents(true);
  } else if (event.startsWith(QLatin1String("CHANGE:"))) {
    const int field = quadro.FindField(o.event.mid(7));
    if (field == 0) {
      out << "campo sconosciuto: " << o.event.mid(7) << "\n";
      return 2;
    }
    const double value = quadro.GetFieldNumber(field);
    quadro.QueueEvent({field, 13, value, value});
    refused = quadro.DispatchFieldEvents();
  }

  out << "esito: " << (!first ? QStringLiteral("errore: ") + first.Message()
                              : refused ? QStringLiteral("rifiutato") : QStringLiteral("terminato"))
      << "\n";
  for (int f = 1; f <= quadro.FieldCount(); ++f) {
    const TFieldRecord& record = quadro.FieldRecord(f);
    const FieldValue v = quadro.GetFieldValue(f);
    out << record.Name() << "=" << (v.numeric() ? GeneralNumberText(v.number) : v.text);
    if (o.fields) out << "  [" << QString::fromLatin1(quadro.FieldAddress(f).Encode().toHex(' ')) << "]";
    out << "\n";
  }
  for (const TQueuedEvent& e : queued)
    out << "evento: " << EventName(e.code) << " "
        << (e.field ? quadro.FieldRecord(e.field).Name() : QStringLiteral("(quadro)")) << "\n";
  quadro.SetRoutineRunner({});
  quadro.CloseQuadro();
  return !first || refused ? 1 : 0;
}

}  // namespace crv
