// crv-external-entries <file> [year] [company]: writes a record file of
// the other package's VAT documents for trying the import by hand: four
// purchases and three sales of external company 00001 (VAT codes 020 and
// 010, two new suppliers, one of them a natural person, and a customer
// with a payment causal), and a record of another company.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "exchange/external_records.h"

using crv::test::ExternalRecord;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    QTextStream(stderr) << "uso: crv-external-entries <file> [anno] [ditta]\n";
    return 2;
  }
  const QString year = args.size() > 2 ? args[2] : QStringLiteral("2026");
  const QString company = args.size() > 3 ? args[3] : QStringLiteral("00001");
  std::vector<ExternalRecord> records;
  auto record = [&](const char* causal, const char* name, const char* vat, const char* taxCode, int day, int month,
                    int number, std::vector<crv::test::ExternalVatLine> lines) {
    ExternalRecord r;
    r.company = company;
    r.causal = QString::fromLatin1(causal);
    r.causalText = r.causal == QLatin1String("001") ? QStringLiteral("FATTURA ACQ.") : QStringLiteral("FATTURA VEND.");
    r.name = QString::fromLatin1(name);
    r.vatNumber = QString::fromLatin1(vat);
    r.taxCode = QString::fromLatin1(taxCode);
    r.natural = r.taxCode.size() == 16 ? QStringLiteral("S") : QStringLiteral(" ");
    r.date = QStringLiteral("%1%2%3").arg(day, 2, 10, QChar('0')).arg(month, 2, 10, QChar('0')).arg(year);
    r.number = QStringLiteral("%1").arg(number, 5, 10, QChar('0'));
    r.lines = std::move(lines);
    records.push_back(r);
    return &records.back();
  };
  record("001", "CARTOLERIA CENTRALE SRL", "01122334455", "", 10, 2, 101, {{45000, "020", 9900}});
  record("001", "CARTOLERIA CENTRALE SRL", "01122334455", "", 24, 2, 117, {{30000, "020", 6600}, {5000, "010", 500}});
  record("001", "ROSSI MARIO", "", "RSSMRA70A01F205Z", 3, 3, 7, {{80000, "020", 17600}});
  record("001", "TRASPORTI VELOCI SNC", "02233445566", "", 12, 3, 45, {{12000, "010", 1200}});
  record("011", "HOTEL BELVEDERE SRL", "03344556677", "", 15, 2, 900, {{250000, "020", 55000}});
  record("011", "HOTEL BELVEDERE SRL", "03344556677", "", 15, 3, 901, {{180000, "020", 39600}})->payment =
      QStringLiteral("001");
  record("011", "BIANCHI ARREDI SAS", "04455667788", "", 20, 3, 902, {{60000, "020", 13200}, {20000, "010", 2000}});
  ExternalRecord other = records.front();
  other.company = QStringLiteral("00099");
  records.insert(records.begin() + 2, other);
  QFile out(args[1]);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    QTextStream(stderr) << "impossibile scrivere " << args[1] << "\n";
    return 1;
  }
  out.write(crv::test::ExternalFile(records));
  return 0;
}
