#pragma once
// The print queues of the system and the input slots of a queue.
#include <QString>
#include <QStringList>
#include <functional>

namespace crv {

struct TInputSlots {
  QStringList names;     // each cut to 24 characters
  int defaultIndex = -1; // 0-based, -1 when the queue names none
};

// Replaceable by tests.
struct TPrinterSystem {
  std::function<QStringList()> queues;
  std::function<QString()> defaultQueue;
  std::function<TInputSlots(const QString& queue)> inputSlots;
  // Qt's page setup dialog on the queue; true when confirmed, with the
  // orientation chosen there.
  std::function<bool(const QString& queue, bool& landscape)> pageSetup;
};
TPrinterSystem& PrinterSystem();

// The input slots as `lpoptions -p <queue> -l` lists them ("InputSlot/...:
// *Auto Tray1 Tray2", the default marked with "*").
TInputSlots ParseInputSlots(const QString& lpoptionsOutput);

}  // namespace crv
