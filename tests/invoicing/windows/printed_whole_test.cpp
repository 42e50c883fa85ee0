// A printed document is the document or nothing. On both printers every
// field prints every character of its data, no text stands over another
// and each row's amount stands on its row; what a model cannot hold is
// refused before anything prints, naming the field and the model. The
// designer refuses the settings with which a field cannot hold the widest
// value its format can print. Read back from what was painted: the laser
// page's items (their rectangles and texts), the lines sent to the
// dot-matrix port.
#include <QRegularExpression>
#include <functional>

#include "common/amount_limits.h"
#include "common/currency.h"
#include "common/formats.h"
#include "common/text_layout.h"
#include "invoicing/engine/field_evaluation.h"
#include "invoicing/engine/model_check.h"
#include "invoicing/engine/model_store.h"
#include "invoicing/windows/document_printers_fixture.h"

namespace crv::test {
namespace {

const char* const kModel = "PROVA.SDF";
const double kLargest = kLargestDocumentAmount.ToDouble();

QString Amount(double value) { return FormatNumberText(value, 2, true); }

// What the document holds: the net to pay, the client's name and its first
// row.
struct Document {
  double net = 1292.45;
  QString client = "ROSSI MARIO";
  QString row = "Prestazione 1";
  double rowAmount = 100;
};

// A field of a model: a column of a table, or a fixed text.
struct Field {
  const char* table;
  const char* column;  // or the fixed text
  qsizetype In(const TModelContent& m) const { return table ? FieldOf(m, table, column) : TextOf(m, column); }
};
const Field kNet{"T1", "NETTO"}, kRow{"T2", "DES"}, kRowAmount{"T2", "IMPORTO"}, kClient{"Clienti", "DES"};

struct Case {
  std::string what;
  bool dotMatrix;
  std::function<void(TModelContent&)> model;
  Document document;
  std::optional<Field> refused = std::nullopt;   // the printer refuses, naming it
  std::optional<Field> designer = std::nullopt;  // the designer refuses, naming it
  std::optional<Field> cut = std::nullopt;       // a description that prints cut visibly ("...")
};

// The document with the description that printed cut visibly as it
// printed: its longest start, followed by "...", found in `printed`.
Document AsCut(Document d, const std::optional<Field>& cut, const QString& printed) {
  if (!cut) return d;
  QString& text = cut->column == QLatin1String("DES") && QLatin1String(cut->table) == QLatin1String("T2") ? d.row
                                                                                                          : d.client;
  for (qsizetype n = text.size() - 1; n > 0; --n)
    if (const QString shown = text.left(n).trimmed() + QStringLiteral("..."); printed.contains(shown)) {
      text = shown;
      return d;
    }
  ADD_FAILURE() << "not cut visibly: " << text.toStdString();
  return d;
}

class PrintedWholeTest : public DocumentPrintersTest {
 protected:
  void Hold(const Document& d) {
    TMAdoConnection& db = company_->Db();
    ASSERT_TRUE(db.Execute("UPDATE PARCFAT SET NETTO = ? WHERE IDDOC = ?", {d.net, kFeeInvoiceId}));
    ASSERT_TRUE(db.Execute("UPDATE CLIENTI SET DES = ? WHERE COD = '000012'", {d.client}));
    ASSERT_TRUE(db.Execute("UPDATE PARCFATRIG SET DES = ?, IMPORTO = ? WHERE IDDOC = ? AND IDRIG = 1",
                           {d.row, d.rowAmount, kFeeInvoiceId}));
  }

  // The laser page's text items, or nothing when the print was refused.
  bool PrintLaser(QList<TPageItem>* texts) {
    TPrintOptions& o = PrintOptions();
    o.Preview = true;
    o.Pdf = false;
    TOptionsChosenScope chosen;
    TReportForm form(company_->Context());
    form.RunPreview = [](TPreviewForm&) {};
    const bool printed =
        form.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", kModel, 1, "P", kFeeInvoiceId, "CLIENTI");
    texts->clear();
    for (const TReportPage& page : form.Pages().Pages)
      for (const TPageItem& item : page.items)
        if (item.kind == TPageItem::Text) *texts << item;
    return printed;
  }

  bool PrintText(QStringList* lines) {
    const bool printed = PrintDotMatrix(1, "S", kModel);
    *lines = PrintedLines(Read("lpt1.prn"));
    return printed;
  }
};

// The consecutive items whose texts make up `text` (a wrapped field prints
// a line an item); empty when none do.
QList<TPageItem> ItemsOf(const QList<TPageItem>& items, const QString& text) {
  for (qsizetype i = 0; i < items.size(); ++i) {
    QString joined;
    for (qsizetype j = i; j < items.size() && joined.size() < text.size(); ++j) {
      joined += items[j].text.trimmed();
      if (joined == text) return items.mid(i, j - i + 1);
    }
  }
  return {};
}

void ExpectLaserPageWhole(const QList<TPageItem>& items, const Document& d) {
  for (qsizetype i = 0; i < items.size(); ++i) {
    EXPECT_GE(items[i].rect.left(), -0.01) << items[i].text.toStdString();
    EXPECT_LE(items[i].rect.right(), UnitsFromMm(210) + 0.01) << items[i].text.toStdString();
    for (qsizetype j = i + 1; j < items.size(); ++j)
      EXPECT_FALSE(items[i].rect.intersects(items[j].rect))
          << '"' << items[i].text.toStdString() << "\" over \"" << items[j].text.toStdString() << '"';
  }
  for (const QString& whole :
       {Amount(d.net), d.client, d.row, Amount(d.rowAmount), SentenceCase(AmountInWords(d.net))})
    EXPECT_FALSE(ItemsOf(items, whole).isEmpty()) << whole.toStdString();
  // The row's amount on its row.
  const QList<TPageItem> row = ItemsOf(items, d.row), amount = ItemsOf(items, Amount(d.rowAmount));
  if (!row.isEmpty() && !amount.isEmpty())
    EXPECT_NEAR(row[0].rect.center().y(), amount[0].rect.center().y(), 0.5);
}

void ExpectTextPageWhole(const QStringList& lines, const Document& d, int columns) {
  for (const QString& line : lines) EXPECT_LE(line.size(), columns) << line.toStdString();
  const QString all = lines.join('\n');
  EXPECT_TRUE(all.contains(d.client)) << d.client.toStdString();
  EXPECT_TRUE(all.contains(QRegularExpression("NETTO A PAGARE +" + QRegularExpression::escape(Amount(d.net)) + "$",
                                              QRegularExpression::MultilineOption)))
      << Amount(d.net).toStdString();
  // The row and its amount on one line, each whole between blanks.
  const QRegularExpression row("(^| )" + QRegularExpression::escape(d.row) + "( |$)"),
      amount("(^| )" + QRegularExpression::escape(Amount(d.rowAmount)) + "( |$)");
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&](const QString& line) { return line.contains(row) && line.contains(amount); }))
      << d.row.toStdString();
  // The net to pay in words, on as many lines as it takes.
  QString joined;
  for (const QString& line : lines) joined += line.trimmed();
  EXPECT_TRUE(joined.contains(SentenceCase(AmountInWords(d.net)))) << SentenceCase(AmountInWords(d.net)).toStdString();
}

TEST_F(PrintedWholeTest, EveryFieldPrintsItsWholeDataOrThePrintIsRefusedNamingIt) {
  Prepare(3);
  MapPorts();
  PrintOptions().PortName = "LPT1";
  PrintOptions().PrintType = 0;
  PrintOptions().SendPageLength = false;
  auto edit = [](Field field, std::function<void(ModelFieldRecord&)> change) {
    return [=](TModelContent& m) { change(m.fields[field.In(m)]); };
  };
  auto both = [](std::function<void(TModelContent&)> a, std::function<void(TModelContent&)> b) {
    return [=](TModelContent& m) {
      a(m);
      b(m);
    };
  };
  auto points = [&](int size) { return edit(kNet, [size](ModelFieldRecord& f) { f.FontDim = size; }); };
  const auto unchanged = [](TModelContent&) {};
  std::vector<Case> cases;
  // The samples hold every amount from a cent to the largest, and a name as
  // long as its column.
  for (bool dot : {false, true})
    for (double amount : {0.01, 1334.99, 1000000.0, 1234567890.12, kLargest})
      cases.push_back({std::string(dot ? "dot-matrix" : "laser") + " sample, " + Amount(amount).toStdString(), dot,
                       unchanged, Document{amount, "ROSSI MARIO COSTRUZIONI S.R.L.", "Prestazione 1", amount}, {}, {}});
  cases.push_back({"laser sample, 30 W", false, unchanged, Document{kLargest, QString(30, 'W')}, {}, {}});
  cases.push_back({"dot-matrix sample, 30 W", true, unchanged, Document{kLargest, QString(30, 'W')}, {}, {}});

  // Laser: the net to pay in narrower boxes. Free room on the left takes
  // what the box cannot; without it the print stops.
  cases.push_back({"laser net in 75 pixels", false, edit(kNet, [](ModelFieldRecord& f) {
                     f.Left = 695;
                     f.Width = 75;
                   }),
                   Document{1234567890.12}, {}, {}});
  auto squeezed = both(edit({nullptr, "Netto a pagare"}, [](ModelFieldRecord& f) { f.Width = 290; }),
                       edit(kNet, [](ModelFieldRecord& f) {
                         f.Left = 720;
                         f.Width = 50;
                       }));
  cases.push_back({"laser net squeezed, small amount", false, squeezed, Document{1292.45}, {}, kNet});
  cases.push_back({"laser net squeezed, large amount", false, squeezed, Document{1234567890.12}, kNet, kNet});
  cases.push_back({"laser net on the left edge", false, edit(kNet, [](ModelFieldRecord& f) {
                     f.Left = 0;
                     f.Width = 40;
                   }),
                   Document{1334.99}, kNet, kNet});
  // Fonts from 8 to 40 points on the net to pay, between two totals.
  for (int size : {8, 10, 12})
    cases.push_back({"laser net at " + std::to_string(size), false, points(size), {1334.99}, {}, {}});
  for (int size : {14, 24, 40})
    cases.push_back({"laser net at " + std::to_string(size), false, points(size), {1334.99}, kNet, kNet});
  // A description cut visibly needs a line of its font: at 24 points the
  // client's name has none.
  cases.push_back({"laser client at 24", false, edit(kClient, [](ModelFieldRecord& f) { f.FontDim = 24; }),
                   Document{1292.45, "ROSSI MARIO COSTRUZIONI S.R.L."}, kClient, kClient});
  // A row description sized by its text beside the row's amount.
  auto autoSizeRow = edit(kRow, [](ModelFieldRecord& f) {
    f.Width = 200;
    f.AutoSize = true;
  });
  cases.push_back({"laser AutoSize row beside its amount", false, autoSizeRow,
                   Document{1292.45, "ROSSI MARIO", "Prestazione professionale di consulenza 05/2026", 40}, {}, {}});
  // Fifty of the widest letters the row's column holds, in 10 points: more
  // than the whole free room up to the amount.
  cases.push_back({"laser AutoSize row too long for its room", false, edit(kRow, [](ModelFieldRecord& f) {
                     f.Width = 200;
                     f.AutoSize = true;
                     f.FontDim = 10;
                   }),
                   Document{1292.45, "ROSSI MARIO", QString(50, 'W'), 40}, {}, {}, kRow});
  // The same description right of the amount, near the edge of the paper.
  auto rowRightOfAmount = both(edit(kRowAmount, [](ModelFieldRecord& f) {
                                 f.Left = 480;
                                 f.Width = 120;
                               }),
                               edit(kRow, [](ModelFieldRecord& f) {
                                 f.Left = 605;
                                 f.Width = 95;
                                 f.AutoSize = true;
                               }));
  cases.push_back({"laser AutoSize row right of its amount", false, rowRightOfAmount, Document{}, {}, {}});
  cases.push_back({"laser AutoSize row right of its amount, too long", false, rowRightOfAmount,
                   Document{1292.45, "ROSSI MARIO", "Prestazione professionale di consulenza", 40}, {}, {}, kRow});
  // A label that grows downwards, above the amount in words.
  const Field inWords{nullptr, "Netto a pagare in lettere:"};
  cases.push_back({"laser Stretch label over the words", false, edit(inWords, [](ModelFieldRecord& f) {
                     f.Width = 60;
                     f.AutoStrech = true;
                   }),
                   Document{}, inWords, inWords});

  // Dot-matrix: a box of 12 columns with free room on its left, then
  // without it.
  auto twelve = edit(kNet, [](ModelFieldRecord& f) {
    f.Left = 653;
    f.Width = 119;
  });
  cases.push_back({"dot-matrix net in 12 columns", true, twelve, Document{1000000}, {}, {}});
  auto twelveSqueezed = both(twelve, edit({nullptr, "NETTO A PAGARE"}, [](ModelFieldRecord& f) { f.Width = 297; }));
  cases.push_back({"dot-matrix net squeezed, 1.000.000,00", true, twelveSqueezed, Document{1000000}, {}, kNet});
  cases.push_back({"dot-matrix net squeezed, 1.234.567.890,12", true, twelveSqueezed, Document{1234567890.12}, kNet,
                   kNet});
  cases.push_back({"dot-matrix net on the left edge", true, edit(kNet, [](ModelFieldRecord& f) {
                     f.Left = 0;
                     f.Width = 20;
                   }),
                   Document{1334.99}, kNet, kNet});
  auto dotAutoSizeRow = edit(kRow, [](ModelFieldRecord& f) {
    f.Width = 198;
    f.AutoSize = true;
  });
  cases.push_back({"dot-matrix AutoSize row beside its amount", true, dotAutoSizeRow,
                   Document{1292.45, "ROSSI MARIO", "Prestazione professionale di consulenza 05/2026", 40}, {}, {}});
  auto dotRowRightOfAmount = both(edit(kRowAmount, [](ModelFieldRecord& f) {
                                    f.Left = 396;
                                    f.Width = 198;
                                  }),
                                  edit(kRow, [](ModelFieldRecord& f) {
                                    f.Left = 614;
                                    f.Width = 158;
                                    f.AutoSize = true;
                                  }));
  cases.push_back({"dot-matrix AutoSize row right of its amount", true, dotRowRightOfAmount, Document{}, {}, {}});
  cases.push_back({"dot-matrix AutoSize row right of its amount, too long", true, dotRowRightOfAmount,
                   Document{1292.45, "ROSSI MARIO", "Prestazione professionale di consulenza", 40}, {}, {}, kRow});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TModelContent model = c.dotMatrix ? SampleDotMatrixModel() : SampleLaserModel();
    c.model(model);
    const QList<ModelFieldRecord> stored = NumberedForSaving(model.fields);
    auto named = [&](const Field& f) {
      const qsizetype at = f.In(model);
      EXPECT_GE(at, 0);
      return QStringLiteral("Errore nel campo ") + stored.value(at).Campo + QLatin1Char(':');
    };
    const QString designed = DesignedModelProblem(model.page, model.print, stored);
    QFile::remove(dir_.filePath("lpt1.prn"));
    if (c.designer)
      EXPECT_TRUE(designed.contains(named(*c.designer))) << designed.toStdString();
    else
      EXPECT_EQ(designed, "");
    ASSERT_TRUE(SaveModel(QDir(ConfigModelsFolder).filePath(kModel), model));
    Hold(c.document);
    boxes_.errors.clear();
    QList<TPageItem> items;
    QStringList lines;
    const bool printed = c.dotMatrix ? PrintText(&lines) : PrintLaser(&items);
    if (c.refused) {
      EXPECT_FALSE(printed);
      const QString said = boxes_.errors.join('\n');
      EXPECT_TRUE(said.contains(named(*c.refused))) << said.toStdString();
      EXPECT_TRUE(said.contains(kModel)) << said.toStdString();
      EXPECT_TRUE(items.isEmpty());
      EXPECT_FALSE(QFile::exists(dir_.filePath("lpt1.prn")));
      continue;
    }
    ASSERT_TRUE(printed) << boxes_.errors.join('\n').toStdString();
    EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join('\n').toStdString();
    QString printedTexts = lines.join('\n');
    for (const TPageItem& item : items) printedTexts += item.text.trimmed() + QLatin1Char('\n');
    const Document shown = AsCut(c.document, c.cut, printedTexts);
    if (c.dotMatrix)
      ExpectTextPageWhole(lines, shown, model.print.columns);
    else
      ExpectLaserPageWhole(items, shown);
  }
}

// A description longer than its room prints cut where the room ends, not
// at the field's characters (50), and shows it; the amount stays on its row.
TEST_F(PrintedWholeTest, ADescriptionLongerThanItsRoomIsCutVisiblyWhereTheRoomEnds) {
  Prepare(3);
  MapPorts();
  PrintOptions().PortName = "LPT1";
  PrintOptions().SendPageLength = false;
  ASSERT_TRUE(SaveModel(QDir(ConfigModelsFolder).filePath(kModel), SampleDotMatrixModel()));
  const QString sixty = "Consulenza per la dichiarazione dei redditi e per il bilancio";
  ASSERT_EQ(sixty.size(), 61);
  Hold(Document{1292.45, "ROSSI MARIO", sixty, 40});
  QStringList lines;
  ASSERT_TRUE(PrintText(&lines)) << boxes_.errors.join('\n').toStdString();
  // The row's box ends at column 52 and its amount starts at 58: the room
  // takes half of the space between, to column 55.
  const QString cut = sixty.left(49) + "...";
  EXPECT_TRUE(lines.join('\n').contains(QRegularExpression(QRegularExpression::escape(cut) + " +40,00$",
                                                           QRegularExpression::MultilineOption)))
      << lines.join('\n').toStdString();
}

}  // namespace
}  // namespace crv::test
