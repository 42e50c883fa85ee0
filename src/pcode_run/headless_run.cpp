/*
 * Runs one routine of a quadro with no window and prints everything it does, so that a run can be
 * read as text. The quadro is opened with its record events suspended, the requested routine is
 * then run, and the outcome, field values, queued events and exports are printed. Messages,
 * questions, object calls and progress all reach the same stream through the host and callbacks
 * wired up beforehand. With the save option the record is saved at the end and the fields carried
 * to other quadri are read back.
 */
#include "headless_run.h"

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_obj.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/quadro_host.h"
#include "taxforms/windows/current_environment.h"
#include "taxlinks/engine/link_opcodes.h"

namespace crv {
namespace {

// The operator of a run without windows: messages are printed, questions
// answered no, lists cancelled.
class PrintingHost : public QuadroHost {
 public:
  // The stream is held by reference and must outlive the host.
  explicit PrintingHost(QTextStream& out) : out_(out) {}
  void ShowError(const QString& message) override { out_ << "messaggio: " << message << "\n"; }
  bool Ask(const QString& question, bool) override {
    out_ << "domanda (risposta no): " << question << "\n";
    return false;
  }
  // The answer -1 means that no line was chosen; 0 could be taken for the first line.
  int SelectFromList(const QString& title, const QStringList& lines, int) override {
    out_ << "scelta (annullata): " << title << " [" << lines.join(QStringLiteral(" | ")) << "]\n";
    return -1;
  }
  void Beep() override { out_ << "beep\n"; }
  bool ShowRecordList(TPCodeQuadro&, RecordListRequest& request) override {
    out_ << "lista (nessuna scelta): " << request.tableName << "\n";
    return false;
  }
  bool RunShown(TPCodeQuadro& quadro, int record) override {
    out_ << "quadro mostrato (chiuso subito): " << quadro.CurrentQuadro() << " record " << record << "\n";
    return false;
  }
  // No one to give up: the run waits for the file as long as it takes, or
  // for another station up to the wait's bound.
  bool WaitForFile(const QString& path, const std::function<bool(int ms)>& finished, FileWaitCause cause) override {
    out_ << (cause == FileWaitCause::HeldElsewhere ? "attesa del file in uso da un altro posto di lavoro: "
                                                   : "attesa del file: ")
         << path << "\n";
    // Flushed before the wait begins, otherwise the line could stay in the buffer for as long as
    // the run is blocked.
    out_.flush();
    return QuadroHost::WaitForFile(path, finished, cause);
  }

 private:
  QTextStream& out_;
};

// The progress window of a run without windows: each call is printed.
RunProgress PrintedProgress(QTextStream& out) {
  // The callbacks keep a reference to the stream, so it has to live as long as the session that
  // receives them.
  RunProgress progress;
  progress.phase = [&out](const QString& title, int total) {
    out << "avanzamento: apre \"" << title << "\" su " << total << "\n";
  };
  progress.titledStep = [&out](const QString& text, int count) {
    out << "avanzamento: passo di " << count << " \"" << text << "\"\n";
  };
  progress.step = [&out] { out << "avanzamento: passo di 1 \"\"\n"; };
  progress.subPhase = [&out](const QString& title, int total) {
    out << "avanzamento: sottobarra \"" << title << "\" su " << total << "\n";
  };
  progress.subStep = [&out](const QString&) { out << "avanzamento: passo della sottobarra\n"; };
  progress.close = [&out] { out << "avanzamento: chiude\n"; };
  return progress;
}

// The host object of the run: it takes every command and property write
// and knows no property; each call is printed.
void RecordObjectCalls(TPCodeObj& object, QTextStream& out) {
  // The parameters arrive as one string separated by character 255; they are shown with bars
  // between them.
  auto params = [](const QString& list) { return list.split(QChar(255)).join(QStringLiteral(" | ")); };
  object.onExecCmd = [&out, params](TPCodeQuadro&, const QString& name, const QString& cmd, const QString& list,
                                    bool& error) {
    out << "comando oggetto: " << name << "." << cmd << " [" << params(list) << "]\n";
    error = false;
  };
  object.onGetValStr = [&out](TPCodeQuadro&, const QString& name, const QString& property, QString& value,
                              bool& error) {
    out << "proprietà letta: " << name << "->" << property << "\n";
    // Reading reports an error with an empty value, whereas commands and writes are accepted. The
    // routine thus learns that the property is unknown instead of working with a made-up value.
    value.clear();
    error = true;
  };
  object.onGetValNum = [&out](TPCodeQuadro&, const QString& name, const QString& property, Currency& value,
                              bool& error) {
    out << "proprietà letta: " << name << "->" << property << "\n";
    value = Currency();
    error = true;
  };
  object.onSetValStr = [&out](TPCodeQuadro&, const QString& name, const QString& property, QString& value,
                              bool& error) {
    out << "proprietà scritta: " << name << "->" << property << "=" << value << "\n";
    error = false;
  };
  object.onSetValNum = [&out](TPCodeQuadro&, const QString& name, const QString& property, Currency& value,
                              bool& error) {
    out << "proprietà scritta: " << name << "->" << property << "=" << GeneralNumberText(value.ToDouble())
        << "\n";
    error = false;
  };
}

// The host's command event: the opcode and the block up to its last item.
void PrintHostCommand(TTypePcode instruction, const TExternalParam& block, QTextStream& out) {
  // Only trailing empty items are dropped, since an empty one in the middle holds a position. A
  // block of "a", "", "b", "", "" leaves used at 3 and prints three items, the second empty; a
  // block with nothing in it prints empty brackets.
  int used = int(block.size());
  while (used > 0 && block[used - 1].isEmpty()) --used;
  QStringList items;
  for (int i = 0; i < used; ++i) items << block[i];
  out << "comando esterno: " << TypePcodeName(instruction) << " [" << items.join(QStringLiteral(" | ")) << "]\n";
}

// The carried fields read back from each target quadro's first record.
void PrintCarried(const QList<TExportEntry>& exports, TConfPCode& conf, QTextStream& out) {
  // Remembers the lines already printed, so several exports to one field are reported once as long
  // as they read back the same.
  QStringList done;
  for (const TExportEntry& entry : exports) {
    const TFieldAddress a = TFieldAddress::Decode(entry.fieldOperand);
    // Field 0 means that the export names no field, so there is nothing to read back.
    if (a.field == 0) continue;
    // A separate quadro is opened for each export and reads the value from the target's own table,
    // which shows what was really stored and not what the export intended.
    TPCodeQuadro target(conf.Environment(), false);
    target.SetConfPCode(&conf);
    target.SetCurrentQuadro(entry.quadro);
    if (!target.OpenAsTable() || a.field > target.FieldCount()) continue;
    const QString line = entry.quadro + "." + target.FieldRecord(a.field).Name() + "=";
    const FieldValue v = target.GetFieldValue(a.field);
    const QString shown = line + (v.numeric() ? GeneralNumberText(v.number) : v.text);
    if (!done.contains(shown)) out << "riportato: " << shown << "\n";
    done << shown;
    target.CloseAsTable();
  }
}

// Codes 14 to 22 are the function keys, 13 above their number: 14 gives F1 and 22 gives F9. A code
// without a name is printed as its number.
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

// Returns 2 when the quadro does not open or the field to change is unknown, 1 when the routine
// fails or refuses, and 0 otherwise.
int RunQuadroProgram(const RunOptions& o, QTextStream& out) {
  const TaxFormEnvironment env = CurrentTaxFormEnvironment();
  TConfPCode conf(env);
  conf.SetAnnoFisc(o.year);
  conf.SetModName(o.model);
  conf.SetCodDitta(o.company);
  TPCodeObj object;  // outlives the quadro, which tells it of its end
  TPCodeQuadro quadro(env, false);
  QuadroSession& session = quadro.Session();
  // Without a positive number of seconds the session keeps the limit it came with.
  if (o.seconds > 0) session.limits.seconds = o.seconds;
  session.progress = PrintedProgress(out);
  session.links = std::make_shared<LinkSession>();  // no window: an import is cancelled
  PrintingHost host(out);
  QuadroLabel messages;
  messages.onChange = [&] {
    if (messages.Visible() && !messages.Text().isEmpty()) out << "etichetta: " << messages.Text() << "\n";
  };
  quadro.SetHost(&host);
  RecordObjectCalls(object, out);
  quadro.SetPCodeObj(&object);
  quadro.onExternalCommand = [&out](TPCodeQuadro&, TTypePcode instruction, TExternalParam& block) {
    PrintHostCommand(instruction, block, out);
  };
  quadro.SetLabelMessage(&messages);
  quadro.SetConfPCode(&conf);
  quadro.SetVirtualPathBin(vPathBinMod);
  quadro.SetAnnoFisc(o.year);
  quadro.SetModName(o.model);
  quadro.SetCompanyCode(o.company);
  quadro.SetCurrentQuadro(o.quadro);
  // All the settings that locate the quadro are made before the opening; with no record given, the
  // first one is used.
  quadro.SetCurrentRecTable(o.record > 0 ? o.record : 1);
  // The opening runs no routine: the run runs the one asked for.
  quadro.SuspendRecordEvents(true);
  const Outcome opened = quadro.OpenModelFiles(0);
  quadro.SuspendRecordEvents(false);
  // Both checks are needed, as an opening can report success and still leave no open quadro; the
  // line then carries no reason.
  if (!opened || !quadro.IsOpen()) {
    out << "il quadro non si apre" << (opened ? QString() : QStringLiteral(": ") + opened.Message()) << "\n";
    return 2;
  }

  // The outcome of the first routine and the events it queued.
  Outcome first = Outcome::Success();
  // Set before Execute is called, because a routine may start another through this same runner.
  // The inner call then finds it true and leaves the outcome and queue of the outermost routine
  // alone.
  bool firstSeen = false;
  QList<TQueuedEvent> queued;
  quadro.SetRoutineRunner([&](TPCodeQuadro& q, int& position, bool& cancel) {
    const bool outermost = !firstSeen;
    firstSeen = true;
    const Outcome run = q.Execute(position, cancel);
    if (outermost) {
      first = run;
      // Copied as soon as the first routine ends, before later dispatching can change the queue.
      queued = q.Machine().eventQueue;
    }
    return run;
  });

  bool refused = false;
  const QString event = o.event.toUpper();
  // A position takes precedence over an event name. If neither applies, no routine is run, the
  // outcome stays at success and the values are printed as loaded.
  if (o.position > 0) {
    refused = quadro.RunEvent(o.position);
  } else if (event == QLatin1String("CREATE")) {
    refused = quadro.RunEvent(quadro.Header().CreatePc());
  } else if (event == QLatin1String("LOAD")) {
    refused = quadro.RunEvent(quadro.Header().LoadPc());
  } else if (event == QLatin1String("OPEN")) {
    // RunRecordEvents answers in the opposite sense to RunEvent, true when all went well, hence
    // the negation.
    refused = !quadro.RunRecordEvents(true);
  } else if (event.startsWith(QLatin1String("CHANGE:"))) {
    // The name is cut from the option as typed, after the 7 characters of "CHANGE:", because the
    // upper-case copy would have altered its case. "change:Abc" therefore matches the branch and
    // looks for "Abc".
    const int field = quadro.FindField(o.event.mid(7));
    if (field == 0) {
      out << "campo sconosciuto: " << o.event.mid(7) << "\n";
      return 2;
    }
    const double value = quadro.GetFieldNumber(field);
    // Code 13 is the CHANGE event. The current value serves as both old and new one, so the
    // routine runs without the field being altered.
    quadro.QueueEvent({field, 13, value, value});
    refused = quadro.DispatchFieldEvents();
  }

  // An error takes precedence over a refusal, since a failed routine may also be reported as
  // refused.
  out << "esito: " << (!first ? QStringLiteral("errore: ") + first.Message()
                              : refused ? QStringLiteral("rifiutato") : QStringLiteral("terminato"))
      << "\n";
  // Fields are numbered from 1; 0 stands for no field, as in the events printed below.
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
  // A copy is taken because the save below runs further routines on the same machine, and
  // PrintCarried needs the list afterwards.
  const QList<TExportEntry> exports = quadro.Machine().exports;
  for (const TExportEntry& e : exports) {
    const int field = TFieldAddress::Decode(e.fieldOperand).field;
    out << "esporta: " << e.quadro << (field ? QStringLiteral(" campo ") + QString::number(field) : QString())
        << " = " << e.text << "\n";
  }
  // The runner refers to local variables that are destroyed before the quadro, so it must not stay
  // installed. Removing it here also keeps the routines of the save out of the recorded outcome.
  quadro.SetRoutineRunner({});
  if (o.save) {
    // The save of the quadro: its OK routine, its record, then the carry
    // of its exports into the quadri they name.
    out << (quadro.SaveCurrentRecord(false) ? "salvato\n" : "non salvato\n");
    PrintCarried(exports, conf, out);
  }
  quadro.CloseQuadro();
  // The result of the save is printed but does not affect the exit code.
  return !first || refused ? 1 : 0;
}

}  // namespace crv
