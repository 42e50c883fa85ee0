#include "run_options.h"

namespace crv {

QString RunUsage() {
  return QStringLiteral(
      "uso: pcode_run edit --root <cartella dati> --year <aaaa> --model <modello> --quadro <nome>\n"
      "                    [--company <codice>] [--record <n>] [--operator <codice>]\n"
      "                    [--menu <menu> [--status <file di stato>]]\n");
}

RunOptions ParseRunOptions(const QStringList& arguments) {
  RunOptions o;
  QStringList args = arguments;
  if (args.isEmpty()) {
    o.error = QStringLiteral("manca il comando");
    return o;
  }
  o.command = args.takeFirst();
  if (o.command != QLatin1String("edit")) {
    o.error = QStringLiteral("comando sconosciuto: ") + o.command;
    return o;
  }
  while (!args.isEmpty()) {
    const QString option = args.takeFirst();
    if (args.isEmpty()) {
      o.error = QStringLiteral("manca il valore di ") + option;
      return o;
    }
    const QString value = args.takeFirst();
    if (option == QLatin1String("--root")) o.root = value;
    else if (option == QLatin1String("--year")) o.year = value;
    else if (option == QLatin1String("--model")) o.model = value;
    else if (option == QLatin1String("--quadro")) o.quadro = value;
    else if (option == QLatin1String("--company")) o.company = value;
    else if (option == QLatin1String("--operator")) o.operatorCode = value;
    else if (option == QLatin1String("--menu")) o.menu = value;
    else if (option == QLatin1String("--status")) o.status = value;
    else if (option == QLatin1String("--record")) {
      bool ok = false;
      o.record = value.toInt(&ok);
      if (!ok || o.record < 0) o.error = QStringLiteral("record non valido: ") + value;
    } else {
      o.error = QStringLiteral("opzione sconosciuta: ") + option;
    }
    if (!o.error.isEmpty()) return o;
  }
  if (o.root.isEmpty() || o.year.isEmpty() || o.model.isEmpty() || o.quadro.isEmpty())
    o.error = QStringLiteral("servono --root, --year, --model e --quadro");
  return o;
}

}  // namespace crv
