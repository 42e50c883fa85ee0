/*
 * Answers what the program asks about print queues through one table of functions: Qt gives the
 * queue names, the default queue and the page setup dialog, while the input slots come from
 * running lpoptions and parsing its text.
 */
#include "printing/windows/printer_queues.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

namespace crv {

TInputSlots ParseInputSlots(const QString& output) {
  TInputSlots found;
  for (const QString& line : output.split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1String("InputSlot"))) continue;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) break;
    const QStringList items = line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString item : items) {
      if (item.startsWith(QLatin1Char('*'))) {
        item.remove(0, 1);
        // The size before the item is added is its 0-based index: "Auto *Tray1" gives 1.
        found.defaultIndex = int(found.names.size());
      }
      found.names << item.left(24);
    }
    break;
  }
  return found;
}

TPrinterSystem& PrinterSystem() {
  // Built at the first call and returned by reference, so a function replaced in it stays replaced
  // for later callers.
  static TPrinterSystem system{
      [] { return QPrinterInfo::availablePrinterNames(); },
      [] { return QPrinterInfo::defaultPrinterName(); },
      [](const QString& queue) {
        QProcess lpoptions;
        lpoptions.start(QStringLiteral("lpoptions"), {QStringLiteral("-p"), queue, QStringLiteral("-l")});
        // A command that fails or takes over five seconds gives no names and index -1.
        if (!lpoptions.waitForFinished(5000) || lpoptions.exitCode() != 0) return TInputSlots{};
        return ParseInputSlots(QString::fromLocal8Bit(lpoptions.readAllStandardOutput()));
      },
      [](const QString& queue, bool& landscape) {
        QPrinter printer;
        if (!queue.isEmpty()) printer.setPrinterName(queue);
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPageSetupDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted) return false;
        // Written after a confirmation only; cancelling leaves the caller's value.
        landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        return true;
      }};
  return system;
}

}  // namespace crv
