/*
 * Turns the command line into a RunOptions and holds the usage text. The parser takes the command
 * word first, then eats the options from left to right: a flag alone, any other option with the
 * argument after it. Once the list is empty it checks what the command needs as a whole. Nothing
 * is thrown or printed here: a refusal travels in the error field, which main prints before the
 * usage text, leaving with exit code 2.
 */
#include "run_options.h"

namespace crv {

// Nothing ties this text to the parser, so an option added or renamed in ParseRunOptions has to be
// changed here by hand.
QString RunUsage() {
  return QStringLiteral(
      "uso: pcode_run edit --root <cartella dati> --year <aaaa> --model <modello> --quadro <nome>\n"
      "                    [--company <codice>] [--record <n>] [--operator <codice>]\n"
      "                    [--menu <menu> [--status <file di stato>]]\n"
      "       pcode_run run  --root <cartella dati> --year <aaaa> --model <modello> --quadro <nome>\n"
      "                    (--position <n> | --event CREATE|LOAD|OPEN|CHANGE:<campo>)\n"
      "                    [--company <codice>] [--record <n>] [--operator <codice>] [--seconds <s>] [--fields]\n"
      "                    [--save]\n"
      "     pcode_run gerico --install <cartella programma> --year <aaaa> --model <modello> --quadro <nome>\n"
      "                    [--company <codice>] [--record <n>] [--operator <codice>] [--model-year <aaaa>]\n"
      "     pcode_run gerico-batch --install <cartella programma> --year <aaaa> --model <modello>\n"
      "                    --quadro <riepilogo> --include <QUADRO[:record]>,... [--company <codice>]\n"
      "                    [--record <n>] [--operator <codice>] [--model-year <aaaa>]\n"
      "  pcode_run parametri --install <cartella programma> --year <aaaa> --model <modello> --quadro <nome>\n"
      "                    --calc-model 740|750|760|761 [--kind 1|2] [--activity <codice>] [--tax-code <cf>]\n"
      "                    [--amount <importo>] [--company <codice>] [--record <n>] [--operator <codice>] [--model-year <aaaa>]\n"
      " pcode_run import-tel --install <cartella programma> --year <aaaa> --model <modello> --quadro <nome>\n"
      "                    --model-type 1|2|3|4 --kind ANA|PAR|<mappa> [--tel-year <aaaa>] [--tax-code <cf>]\n"
      "                    [--conv-euro] [--company <codice>] [--record <n>] [--operator <codice>]\n"
      "(al posto di --root, --install indica la cartella del programma di un'installazione)\n");
}

RunOptions ParseRunOptions(const QStringList& arguments) {
  RunOptions o;
  QStringList args = arguments;
  if (args.isEmpty()) {
    o.error = QStringLiteral("manca il comando");
    return o;
  }
  o.command = args.takeFirst();
  if (o.command != QLatin1String("edit") && o.command != QLatin1String("run") &&
      o.command != QLatin1String("gerico") && o.command != QLatin1String("gerico-batch") &&
      o.command != QLatin1String("parametri") && o.command != QLatin1String("import-tel")) {
    o.error = QStringLiteral("comando sconosciuto: ") + o.command;
    return o;
  }
  while (!args.isEmpty()) {
    const QString option = args.takeFirst();
    // Flags are matched before a value is taken, since they have none. The command is part of the
    // match: with edit, a closing --save passes these tests by and is refused for its missing
    // value.
    if (option == QLatin1String("--fields") && o.command == QLatin1String("run")) {
      o.fields = true;
      continue;
    }
    if (option == QLatin1String("--conv-euro") && o.command == QLatin1String("import-tel")) {
      o.convEuro = true;
      continue;
    }
    if (option == QLatin1String("--save") && o.command == QLatin1String("run")) {
      o.save = true;
      continue;
    }
    if (args.isEmpty()) {
      o.error = QStringLiteral("manca il valore di ") + option;
      return o;
    }
    // The next argument is the value whatever it starts with, so --record -1 reaches the range
    // check below. An option given twice keeps its last value.
    const QString value = args.takeFirst();
    if (option == QLatin1String("--root")) o.root = value;
    else if (option == QLatin1String("--year")) o.year = value;
    else if (option == QLatin1String("--model")) o.model = value;
    else if (option == QLatin1String("--quadro")) o.quadro = value;
    else if (option == QLatin1String("--company")) o.company = value;
    else if (option == QLatin1String("--operator")) o.operatorCode = value;
    else if (option == QLatin1String("--menu")) o.menu = value;
    else if (option == QLatin1String("--status")) o.status = value;
    else if (option == QLatin1String("--install")) o.install = value;
    else if (option == QLatin1String("--model-year")) o.modelYear = value;
    else if (option == QLatin1String("--include")) o.include = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    else if (option == QLatin1String("--event") && o.command == QLatin1String("run")) o.event = value;
    else if (option == QLatin1String("--tax-code")) o.taxCode = value;
    else if (option == QLatin1String("--activity")) o.activity = value;
    else if (option == QLatin1String("--kind")) o.kind = value;
    else if (option == QLatin1String("--calc-model")) o.calcModel = value;
    else if (option == QLatin1String("--amount")) o.amount = value;
    else if (option == QLatin1String("--model-type")) o.modelType = value;
    else if (option == QLatin1String("--tel-year")) o.telYear = value;
    else if (option == QLatin1String("--position") && o.command == QLatin1String("run")) {
      bool ok = false;
      // Read wide and then capped: 3000000000 does not fit an int and becomes 1 << 30, that is
      // 1073741824, instead of being refused. Zero is refused because position 0 stands for no
      // position given.
      const long long n = value.toLongLong(&ok);
      if (!ok || n <= 0) o.error = QStringLiteral("numero non valido: ") + value;
      else o.position = int(qMin<long long>(n, 1 << 30));
    } else if (option == QLatin1String("--seconds") && o.command == QLatin1String("run")) {
      bool ok = false;
      const double s = value.toDouble(&ok);
      if (!ok || !(s > 0)) o.error = QStringLiteral("numero non valido: ") + value;
      else o.seconds = s;
    } else if (option == QLatin1String("--record")) {
      bool ok = false;
      o.record = value.toInt(&ok);
      // toInt gives 0 on failure, which is a valid record here, so only ok tells bad text from
      // record 0. A number too large for an int is refused, not capped.
      if (!ok || o.record < 0) o.error = QStringLiteral("record non valido: ") + value;
    } else {
      o.error = QStringLiteral("opzione sconosciuta: ") + option;
    }
    if (!o.error.isEmpty()) return o;
  }
  // These wait for the end of the loop because options may come in any order; the first rule that
  // fails gives the message. For run, the two sides of == agree when both starts or neither are
  // given: --position 5 with --event LOAD compares true with true, no start at all false with
  // false, and both are refused.
  if ((o.root.isEmpty() && o.install.isEmpty()) || o.year.isEmpty() || o.model.isEmpty() || o.quadro.isEmpty())
    o.error = QStringLiteral("servono --root (o --install), --year, --model e --quadro");
  else if (o.command == QLatin1String("gerico-batch") && o.include.isEmpty())
    o.error = QStringLiteral("servono i quadri del calcolo (--include)");
  else if (o.command == QLatin1String("parametri") && o.calcModel.isEmpty())
    o.error = QStringLiteral("serve il modello del calcolo (--calc-model)");
  else if (o.command == QLatin1String("import-tel") && (o.modelType.isEmpty() || o.kind.isEmpty()))
    o.error = QStringLiteral("servono --model-type e --kind");
  else if (o.command == QLatin1String("run") && (o.position > 0) == !o.event.isEmpty())
    o.error = QStringLiteral("serve --position oppure --event");
  // Filled in only now, when --year has been read wherever it stood: --year 2020 alone gives model
  // year 2020 too.
  if (o.modelYear.isEmpty()) o.modelYear = o.year;
  return o;
}

}  // namespace crv
