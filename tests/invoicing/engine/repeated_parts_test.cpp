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

// The goods header's VAT rates: a model's last rate line repeats below for
// each further rate of the document, named for that rate; the goods
// header's totals are no rate's.
TEST(RepeatedParts, TheVatRatesRepeatTheirLastLineAndNameWhatToAdd) {
  QList<ModelFieldRecord> model{Field("TMag1", "TOTIMP", 610, 808, 170)};
  for (int n = 1; n <= 3; ++n)
    for (const auto& [column, left] : {std::pair{"CIVA", 20}, std::pair{"DIVA", 55}, std::pair{"TOTIMP", 210}}) {
      ModelFieldRecord f = Field("TMag1", "", left, 790 + 18 * n, 120);
      f.NomeCampo = QString::fromLatin1(column) + QString::number(n);
      f.Campo = QStringLiteral("Campo%1").arg(left);
      model << f;
    }
  EXPECT_EQ(RepetitionOfField(model[0], TRepeatedPart::VatRates), 0);
  EXPECT_EQ(RepetitionOfField(model[0], TRepeatedPart::Instalments), 0);
  const TRepeatedLayout layout = LayOutRepeated(model, TRepeatedPart::VatRates, 6, OnA4, 1);
  ASSERT_TRUE(layout.repeats);
  EXPECT_EQ(layout.placed, 6);
  QStringList added;
  for (int i = 0; i < layout.records.size(); ++i)
    if (layout.copyOf[i] >= 0)
      added << QStringLiteral("%1 %2 %3").arg(layout.records[i].NomeCampo).arg(layout.records[i].Top).arg(
                   layout.records[i].Campo);
  EXPECT_EQ(added, QStringList({"CIVA4 862 Campo20.4", "DIVA4 862 Campo55.4", "TOTIMP4 862 Campo210.4",
                                "CIVA5 880 Campo20.5", "DIVA5 880 Campo55.5", "TOTIMP5 880 Campo210.5",
                                "CIVA6 898 Campo20.6", "DIVA6 898 Campo55.6", "TOTIMP6 898 Campo210.6"}));
  // A page with room for one more: the refusal says how many it prints and
  // which fields to add.
  const TRepeatedLayout short_ =
      LayOutRepeated(model, TRepeatedPart::VatRates, 6,
                     [](const ModelFieldRecord& r) { return r.Top < 870 && r.Left < 300; }, 1);
  EXPECT_TRUE(short_.Short(5));
  EXPECT_EQ(short_.placed, 4);
  EXPECT_EQ(PartShortMessage("/modelli/FATTURA.SDF", model, TRepeatedPart::VatRates, 6, 4),
            "Il modello FATTURA.SDF non ha spazio per le 6 aliquote IVA del documento: ne stampa 4; aggiungere al "
            "modello le righe delle aliquote seguenti (campi TMag1 CIVA5, DIVA5 e TOTIMP5 ...) o lasciare libero lo "
            "spazio sotto e accanto all'ultima riga");
}

// A schedule whose lines stand out of their order (lines 1 and 3 swapped):
// the rows added continue below the lowest line, one pitch apart, and a
// further column starts at the topmost line, as in a schedule in order.
TEST(InstalmentSchedule, LinesOutOfOrderContinueBelowTheLowestAndStartAColumnAtTheTop) {
  QList<ModelFieldRecord> swapped = Schedule(3);
  for (ModelFieldRecord& r : swapped) {
    if (r.Tabella == "SCA1") r.Tabella = "SCAX";
    if (r.Tabella == "SCA3") r.Tabella = "SCA1";
    if (r.Tabella == "SCAX") r.Tabella = "SCA3";
  }
  const TRepeatedLayout layout = LayOutSchedule(swapped, 8, OnA4);
  ASSERT_FALSE(layout.Short(8));
  const QMap<int, Placed> dates = DatesOf(layout);
  const int lefts[] = {40, 40, 40, 40, 40, 268, 268, 268}, tops[] = {1054, 1036, 1018, 1072, 1090, 1018, 1036, 1054};
  for (int n = 1; n <= 8; ++n) {
    ASSERT_TRUE(dates.contains(n)) << n;
    EXPECT_EQ(dates[n].left, lefts[n - 1]) << n;
    EXPECT_EQ(dates[n].top, tops[n - 1]) << n;
  }
}

// A line of a part an office copies to another place prints twice: the
// model is told, naming the line and its fields; a model in order, or a
// copy standing on its own field (told as a copy), is not.
TEST(RepeatedParts, ALineCopiedElsewhereIsNamed) {
  auto vatLine = [](int n, int top) {
    return QList<ModelFieldRecord>{Field("TMag1", qPrintable(QStringLiteral("CIVA%1").arg(n)), 20, top, 30),
                                   Field("TMag1", qPrintable(QStringLiteral("TOTIMP%1").arg(n)), 210, top, 130)};
  };
  QList<ModelFieldRecord> rates = vatLine(1, 808) + vatLine(2, 826);
  const QList<ModelFieldRecord> schedule = Schedule(3);
  struct Case {
    const char* what;
    QList<ModelFieldRecord> records;
    QString said;
  } cases[] = {
      {"in order", rates + schedule, ""},
      {"the second VAT line copied beside the totals", rates + vatLine(2, 900) + schedule,
       "Il modello M.SDF ripete in un altro punto la riga 2 delle aliquote IVA (campi TMag1 CIVA2 e TOTIMP2): "
       "ogni documento la stampa due volte"},
      {"the first instalment's date copied", rates + schedule + QList{Field("SCA1", "DATASC", 400, 1018)},
       "Il modello M.SDF ripete in un altro punto la riga 1 delle scadenze (campi SCA1 DATASC): "
       "ogni documento la stampa due volte"},
      {"a copy on its own field", rates + schedule + QList{schedule[1]}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PartRepeatMessage("C:/modelli/M.SDF", c.records), c.said);
  }
}
