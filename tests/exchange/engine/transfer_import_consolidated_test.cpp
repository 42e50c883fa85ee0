// The VAT documents of consolidated months stay out of an import, the
// months being the receiving company's whatever reader built the
// parameters the import was handed.
#include "books/paracon.h"
#include "data/data_control.h"
#include "exchange/transfer_import_fixture.h"

namespace crv::test {
namespace {

enum class Reader { ReadParacon, LoadParacon, ByHand };

// The parameters of the receiving company as each reader builds them;
// by hand: read, with no consolidated month.
TRecParacon ParametersBy(Reader reader, CompanyContextFixture& company) {
  TRecParacon paracon;
  switch (reader) {
    case Reader::ReadParacon:
    case Reader::ByHand:
      EXPECT_TRUE(ReadParacon(company.Db(), "01", &paracon));
      if (reader == Reader::ByHand) paracon.lastConsolidatedVat = QDate();
      break;
    case Reader::LoadParacon: {
      // The program's own reader works on the open company: one opened
      // for the time of the reading, the loaded values given back after.
      const TRecParacon kept = RecParacon;
      {
        TDataControl control;
        EXPECT_TRUE(control.DBDitta.Open(company.DatabasePath()));
        EXPECT_TRUE(LoadParacon("01"));
        paracon = RecParacon;
      }
      RecParacon = kept;
      break;
    }
  }
  return paracon;
}

TEST_F(TransferImportTest, ConsolidatedMonthsComeFromTheCompanyWhicheverReaderBuiltTheParameters) {
  const QString package = Send();
  TMAdoConnection sender;
  ASSERT_TRUE(sender.Open(senderPath_));
  struct Case {
    const char* title;
    QStringList consolidated;  // the months marked in IVA_CONSOLIDATA of 2011
    QDate upTo;                // the documents registered up to it stay out
  } cases[] = {
      {"no month", {}, QDate()},
      {"January to March", {"DEF01", "DEF02", "DEF03"}, QDate(2011, 3, 31)},
      {"June alone: the months before it are consolidated too", {"DEF06"}, QDate(2011, 6, 30)},
  };
  for (const Case& c : cases) {
    const int outside =
        c.upTo.isValid() ? sender.SelectValue("SELECT count(*) FROM MOVIVA WHERE DATREG <= ?", {c.upTo}).toInt() : 0;
    if (c.upTo.isValid()) ASSERT_GT(outside, 0) << c.title;
    for (const Reader reader : {Reader::ReadParacon, Reader::LoadParacon, Reader::ByHand}) {
      CompanyContextFixture& receiver = Receiver();
      if (!c.consolidated.isEmpty())
        ASSERT_TRUE(receiver.Db().Execute(QString("INSERT INTO IVA_CONSOLIDATA (ANNO, %1) VALUES ('2011'%2)")
                                              .arg(c.consolidated.join(", "),
                                                   QString(", -1").repeated(c.consolidated.size()))))
            << receiver.Db().LastError().toStdString();
      receiver.Context().MutableParacon() = ParametersBy(reader, receiver);
      if (reader != Reader::ByHand) EXPECT_EQ(receiver.Context().Paracon().lastConsolidatedVat, c.upTo) << c.title;
      TransferImportReport report;
      const Outcome r = Import(package, &report);
      ASSERT_TRUE(r) << c.title << ": " << r.Message().toStdString();
      const int total = sender.SelectValue("SELECT count(*) FROM MOVIVA").toInt();
      EXPECT_EQ(receiver.Db().SelectValue("SELECT count(*) FROM MOVIVA").toInt(), total - outside)
          << c.title << ", reader " << int(reader);
      if (c.upTo.isValid())
        EXPECT_EQ(receiver.Db().SelectValue("SELECT count(*) FROM MOVIVA WHERE DATREG <= ?", {c.upTo}).toInt(), 0)
            << c.title << ", reader " << int(reader);
      EXPECT_EQ(report.notes.filter("periodo iva già consolidato").size(), outside) << c.title << ", reader "
                                                                                     << int(reader);
    }
  }
}

}  // namespace
}  // namespace crv::test
