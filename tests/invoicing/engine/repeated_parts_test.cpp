#include <gtest/gtest.h>

#include "invoicing/engine/repeated_parts.h"

using namespace crv;

namespace {

ModelFieldRecord Field(const QString& tabella, const char* name, int left, int top, int width = 90,
                       const char* section = "P") {
  ModelFieldRecord f;
  f.RecFlag = QStringLiteral("*");
  f.TipoRec = QStringLiteral("L");
  f.Sez = QLatin1String(section);
  f.Tabella = tabella;
  f.NomeCampo = QLatin1String(name);
  f.Left = left;
  f.Top = top;
  f.Width = width;
  f.Height = 17;
  return f;
}

// The schedule of the sample fee model: date and amount, rows 18 apart.
QList<ModelFieldRecord> Schedule(int rows, int firstTop = 1018) {
  QList<ModelFieldRecord> records{Field("T1", "NETTO", 560, 916, 140)};
  for (int n = 1; n <= rows; ++n) {
    records << Field(QStringLiteral("SCA%1").arg(n), "DATASC", 40, firstTop + (n - 1) * 18);
    records << Field(QStringLiteral("SCA%1").arg(n), "TOTSC", 140, firstTop + (n - 1) * 18, 110);
  }
  return records;
}

// An A4 page of 794 x 1123 design pixels.
bool OnA4(const ModelFieldRecord& r) {
  return r.Left >= 0 && r.Top >= 0 && r.Left + r.Width <= 794 && r.Top + r.Height <= 1123;
}

struct Placed {
  int left, top;
};

// Where the date field of each instalment lies.
int InstalmentOf(const ModelFieldRecord& r) { return RepetitionOfField(r, TRepeatedPart::Instalments); }

QMap<int, Placed> DatesOf(const TRepeatedLayout& layout) {
  QMap<int, Placed> dates;
  for (const ModelFieldRecord& r : layout.records)
    if (InstalmentOf(r) > 0 && r.NomeCampo == QLatin1String("DATASC")) dates[InstalmentOf(r)] = {r.Left, r.Top};
  return dates;
}

TRepeatedLayout LayOutSchedule(const QList<ModelFieldRecord>& records, int count, const TFitsOnPage& fits) {
  return LayOutRepeated(records, TRepeatedPart::Instalments, count, fits, 1);
}

}  // namespace

TEST(InstalmentSchedule, EveryInstalmentGetsARowBelowOrBesideTheModelsRows) {
  struct Case {
    int modelRows, instalments;
    QList<int> lefts, tops;  // of instalments 1..n
  } cases[] = {
      {3, 2, {40, 40}, {1018, 1036}},
      {3, 4, {40, 40, 40, 40}, {1018, 1036, 1054, 1072}},
      // Five rows fit under 1123; then a column to the right, from the top.
      {3, 8, {40, 40, 40, 40, 40, 268, 268, 268}, {1018, 1036, 1054, 1072, 1090, 1018, 1036, 1054}},
      {3, 12, {40, 40, 40, 40, 40, 268, 268, 268, 268, 268, 496, 496}, {1018, 1036, 1054, 1072, 1090, 1018, 1036, 1054, 1072, 1090, 1018, 1036}},
      // One row: the pitch is its height.
      {1, 3, {40, 40, 40}, {1018, 1035, 1052}},
  };
  for (const Case& c : cases) {
    const TRepeatedLayout layout = LayOutSchedule(Schedule(c.modelRows), c.instalments, OnA4);
    const QMap<int, Placed> dates = DatesOf(layout);
    ASSERT_TRUE(layout.repeats);
    EXPECT_FALSE(layout.Short(c.instalments)) << c.instalments;
    for (int n = 1; n <= c.instalments; ++n) {
      ASSERT_TRUE(dates.contains(n)) << c.instalments << " " << n;
      EXPECT_EQ(dates[n].left, c.lefts[n - 1]) << c.instalments << " " << n;
      EXPECT_EQ(dates[n].top, c.tops[n - 1]) << c.instalments << " " << n;
    }
    // Each added row carries its amount too, and nothing lands off the page.
    int amounts = 0;
    for (const ModelFieldRecord& r : layout.records) {
      EXPECT_TRUE(OnA4(r));
      if (InstalmentOf(r) > 0 && r.NomeCampo == QLatin1String("TOTSC")) ++amounts;
    }
    EXPECT_EQ(amounts, std::max(c.modelRows, c.instalments));
  }
}

TEST(InstalmentSchedule, APageWithoutRoomIsToldNotCut) {
  // A schedule at the foot of the page: three rows, the page ends at 1123.
  const TRepeatedLayout layout =
      LayOutSchedule(Schedule(3, 1060), 40, [](const ModelFieldRecord& r) { return OnA4(r) && r.Left + r.Width <= 500; });
  EXPECT_TRUE(layout.Short(40));
  EXPECT_EQ(layout.placed, 6);  // 1060, 1078, 1096 and one more column of three
}

TEST(InstalmentSchedule, ModelsWithoutAScheduleAndRowFieldsAreLeftAlone) {
  QList<ModelFieldRecord> none{Field("T1", "NETTO", 560, 916, 140), Field("SCA2", "ALTRO", 40, 1018)};
  TRepeatedLayout layout = LayOutSchedule(none, 5, OnA4);
  EXPECT_FALSE(layout.repeats);
  EXPECT_FALSE(layout.Short(5));
  EXPECT_EQ(layout.records, none);
  // Due dates in the body would repeat on every row: they get no more rows.
  QList<ModelFieldRecord> body{Field("SCA1", "DATASC", 40, 300, 90, "R")};
  layout = LayOutSchedule(body, 3, OnA4);
  EXPECT_TRUE(layout.Short(3));
  EXPECT_EQ(layout.records.size(), 1);
}
