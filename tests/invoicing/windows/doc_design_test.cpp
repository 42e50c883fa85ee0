// The model designer driven as an operator would: fields placed from the
// field list, moved, edited, saved and loaded again; the movable controls.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "installer/sample_models.h"
#include "invoicing/engine/model_files.h"
#include "invoicing/engine/model_store.h"
#include "invoicing/windows/doc_design.h"
#include "invoicing/windows/document_printers_fixture.h"
#include "invoicing/windows/field_properties.h"
#include "invoicing/windows/movable_controls.h"
#include "platform/codepage.h"
#include "support/installation_fixture.h"

namespace crv::test {
namespace {

class DocDesignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Error().toStdString();
    QDir().mkpath(ConfigModelsFolder);
    ASSERT_TRUE(WriteTextFile(QDir(ConfigModelsFolder).filePath("Label.txt"),
                              "Fuori gruppo,T1.ANNO,4\r\n"
                              "---$,Parcella\r\n"
                              "Numero parcella,T1.NRDOC,6,0,1,\r\n"
                              "Totale,T1.TOTFATT,12,0,1,$\r\n"
                              "Imponibile,@CALC,12,0,1,$;T1.ONORARI+T1.CPA;\r\n"
                              "---$,Testi\r\n"
                              "LABEL Testo libero,LABEL.TESTO,10,0,-1,\r\n"
                              "RIGA Riga,RIGA.RIGA,132,0,-1,\r\n"));
    path_ = QDir(ConfigModelsFolder).filePath("PROVA.SDF");
  }

  // A designer on the fee-invoice field list with a model chosen.
  std::unique_ptr<TDocDesign> Designer(const QString& model) {
    auto designer = std::make_unique<TDocDesign>();
    designer->MostDocumentParts = [this] { return most_; };
    designer->ModelFileDialog = [this](bool save) -> std::optional<QString> {
      if (save) return std::nullopt;  // the save dialog cancelled: the current path
      return chosen_;
    };
    designer->Prepare("Label.txt");
    designer->LoadModelFile(model);
    designer->resize(1200, 900);
    designer->show();
    QApplication::processEvents();
    return designer;
  }

  QTreeWidgetItem* Entry(TDocDesign& d, const QString& text) {
    const QList<QTreeWidgetItem*> found = d.ListaCampi->findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  void Place(TDocDesign& d, const QString& entry, QPoint at) {
    QTreeWidgetItem* item = Entry(d, entry);
    ASSERT_NE(item, nullptr) << entry.toStdString();
    d.EntryChosen(item);
    d.SurfaceMouseDown(at, Qt::LeftButton);
  }

  InstallationFixture installation_;
  ScriptedBoxes boxes_;
  QString path_;
  std::optional<QString> chosen_;
  // The most instalments and VAT rates the office's documents carry.
  TPartCounts most_{27, kVatRates};
};

TEST_F(DocDesignTest, FieldsDrawnSavedAndLoadedAgain) {
  auto d = Designer(path_);
  EXPECT_TRUE(d->Design.Fields.isEmpty());
  EXPECT_TRUE(d->Design.Modified);  // a new model gets the A4 page
  EXPECT_EQ(d->windowTitle(), " Modello PROVA.SDF");
  // Entries outside the groups cannot be chosen.
  d->EntryChosen(Entry(*d, "Fuori gruppo"));
  EXPECT_FALSE(d->PlaceMode);

  Place(*d, "Numero parcella", QPoint(100, 40));
  Place(*d, "Totale", QPoint(500, 800));
  Place(*d, "Imponibile", QPoint(500, 820));
  Place(*d, "LABEL Testo libero", QPoint(40, 300));
  Place(*d, "RIGA Riga", QPoint(40, 260));
  ASSERT_EQ(d->Design.Fields.size(), 5);  // stored as placed, before any click
  const ModelFieldRecord total = d->Design.Fields[1].record;
  EXPECT_EQ(total.Sez, "P");
  EXPECT_TRUE(total.LastPage);  // a data field placed in the footer
  EXPECT_EQ(d->Design.Fields[2].record.TipoRec, "E");
  EXPECT_EQ(d->Design.Fields[4].record.Left, 1);

  // Moving the expression keeps its kind and its text.
  QWidget* expression = d->Control(3);
  ASSERT_NE(expression, nullptr);
  expression->move(520, 300);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  d->FieldMouseUp(expression, &up);
  EXPECT_EQ(d->Design.Find(3)->record.TipoRec, "E");
  EXPECT_EQ(d->Design.Find(3)->record.Contenuto, "T1.ONORARI+T1.CPA");
  EXPECT_EQ(d->Design.Find(3)->record.Sez, "R");

  // The properties of the fixed text: its content and frame.
  d->SelectControl(d->Control(4));
  d->RunProperties = [](TPropert& dialog) {
    dialog.Contenuto->setText("Parcella n.");
    dialog.FrameBottom->setChecked(true);
    dialog.Largh->setText("0");
    dialog.BOKClick();
  };
  d->ShowProprieta();
  EXPECT_EQ(d->Design.Find(4)->record.Contenuto, "Parcella n.");
  EXPECT_EQ(d->Design.Find(4)->record.Width, 10);
  EXPECT_TRUE(d->Design.Find(4)->record.DrawBottom);

  d->SaveClick();
  EXPECT_FALSE(d->Design.Modified);
  EXPECT_FALSE(d->Salva->isEnabled());
  ASSERT_TRUE(QFile::exists(path_));
  QFile file(path_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  file.close();
  EXPECT_EQ(saved.size(), 5 * 416);

  auto again = Designer(path_);
  ASSERT_EQ(again->Design.Fields.size(), 5);
  EXPECT_FALSE(again->Design.Modified);
  EXPECT_EQ(again->ControlCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const ModelFieldRecord& a = d->Design.Fields[i].record;
    const ModelFieldRecord& b = again->Design.Fields[i].record;
    EXPECT_EQ(b.TipoRec, a.TipoRec) << i;
    EXPECT_EQ(b.Left, a.Left) << i;
    EXPECT_EQ(b.Top, a.Top) << i;
    EXPECT_EQ(b.Tabella.trimmed(), a.Tabella.trimmed()) << i;
  }
  EXPECT_EQ(again->Design.Find(4)->record.Contenuto, "Parcella n.");
  if (const QString shots = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !shots.isEmpty()) {
    again->grab().save(QDir(shots).filePath("doc_design.png"));
    again->Surface->grab().save(QDir(shots).filePath("surface.png"));
  }
  // An unchanged model saves the same bytes.
  again->SaveClick();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), saved);
}

TEST_F(DocDesignTest, DotMatrixModelsSnapToTheirCells) {
  auto d = Designer(path_);
  d->Design.SetPageValue(TModelDesign::PageValue::Printer, 2);
  d->Griglia->setChecked(false);
  Place(*d, "Numero parcella", QPoint(100, 40));
  QWidget* control = d->Control(1);
  ASSERT_NE(control, nullptr);
  control->move(100, 100);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  d->FieldMouseUp(control, &up);
  EXPECT_EQ(d->Design.Find(1)->record.Left, 99);
  EXPECT_EQ(d->Design.Find(1)->record.Top, 90);
  d->FineMove(1, 1);
  EXPECT_EQ(d->Design.Find(1)->record.Left, 109);  // one cell right: 10 pixels, then to the cell
  EXPECT_EQ(d->Design.Find(1)->record.Top, 108);
}

TEST_F(DocDesignTest, PageSettingsThePrintersCannotPrintAreRefused) {
  auto d = Designer(path_);
  d->Design.SetPageValue(TModelDesign::PageValue::Printer, 2);
  d->Design.Modified = false;
  struct Case {
    QSpinBox* box;
    int value;
    const char* message;  // empty: accepted
  } cases[] = {
      {d->ALung, 0, "Valore non valido: Altez. 0 fuori dai limiti 2-99"},
      {d->ALung, 1, "Valore non valido: Altez. 1 fuori dai limiti 2-99"},
      {d->ALarg, 300, "Valore non valido: Larg 300 fuori dai limiti 1-255"},
      // A header as long as the page leaves the rows no room.
      {d->ATest, 71, "Valore non valido: le righe del documento non trovano posto nella pagina"},
      {d->PageAltez, 0, "Valore non valido: Altez 0 fuori dai limiti 1-999"},
      {d->ALung, 66, ""},
  };
  for (const Case& c : cases) {
    const TDesignerPrintValues before = d->Design.Print;
    const ModelPageRecord page = d->Design.Page;
    boxes_.errors.clear();
    c.box->setFocus();
    c.box->setValue(c.value);
    emit c.box->editingFinished();
    if (*c.message) {
      EXPECT_EQ(boxes_.errors, QStringList{c.message}) << c.value;
      EXPECT_EQ(d->Design.Print, before) << c.value;
      EXPECT_EQ(d->Design.Page, page) << c.value;
      EXPECT_NE(c.box->value(), c.value) << "the box shows the stored value again";
    } else {
      EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
      EXPECT_EQ(d->Design.Print.lines, 66);
    }
  }
  if (const QString shots = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !shots.isEmpty())
    d->grab().save(QDir(shots).filePath("doc_design_refused.png"));
}

// A pitch, a printer or a move with which a field would no longer print
// whole is refused, naming the field; the model stays as it was.
TEST_F(DocDesignTest, SettingsAndMovesThatPutAFieldOffThePageAreRefused) {
  auto d = Designer(path_);
  d->Griglia->setChecked(false);
  Place(*d, "Totale", QPoint(500, 800));  // 12 characters: 118 pixels wide
  QWidget* total = d->Control(1);
  ASSERT_NE(total, nullptr);
  auto choose = [](QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  };
  const QString refused = "Valore non valido: Errore nel campo Campo1: ";
  struct Case {
    QComboBox* box;
    int index;
    bool accepted;
  } cases[] = {
      {d->CAghi, 1, true},   // a dot-matrix layout on the page printer, 10 cpi
      {d->Cpi, 1, true},     // 12 cpi: 600 + 118 pixels
      {d->Cpi, 2, false},    // 15 cpi: 750 + 118, past the 794 of the paper
      {d->Cpi, 4, false},    // 20 cpi
  };
  for (const Case& c : cases) {
    const ModelPageRecord before = d->Design.Page;
    boxes_.errors.clear();
    choose(c.box, c.index);
    if (c.accepted) {
      EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
      EXPECT_NE(d->Design.Page, before) << c.index;
      continue;
    }
    ASSERT_EQ(boxes_.errors.size(), 1) << c.index;
    EXPECT_TRUE(boxes_.errors[0].startsWith(refused)) << boxes_.errors[0].toStdString();
    EXPECT_EQ(d->Design.Page, before) << c.index;
    EXPECT_EQ(c.box->currentIndex(), c.box == d->Cpi ? before.CPI : before.AGHI) << "the box shows the stored value";
  }
  // Dragged so that its box runs past the right edge: back where it was.
  boxes_.errors.clear();
  total->move(690, 800);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  d->FieldMouseUp(total, &up);
  ASSERT_EQ(boxes_.errors.size(), 1);
  EXPECT_TRUE(boxes_.errors[0].startsWith(refused)) << boxes_.errors[0].toStdString();
  EXPECT_EQ(d->Design.Find(1)->record.Left, total->x());
  EXPECT_LT(total->x() * 1.2 + 118, 794);
  // Inside, it moves.
  boxes_.errors.clear();
  total->move(400, 800);
  d->FieldMouseUp(total, &up);
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
  EXPECT_EQ(d->Design.Find(1)->record.Left, total->x());
}

TEST_F(DocDesignTest, AFontTallerThanTheRoomBelowItsBoxIsRefused) {
  auto d = Designer(path_);
  d->Griglia->setChecked(false);
  Place(*d, "Totale", QPoint(400, 800));
  QWidget* total = d->Control(1);
  ASSERT_NE(total, nullptr);
  // The lowest place the designer takes for the box: on the bottom edge.
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  for (int top = 1130; top > 800; --top) {
    boxes_.errors.clear();
    total->move(400, top);
    d->FieldMouseUp(total, &up);
    if (boxes_.errors.isEmpty()) break;
  }
  ASSERT_TRUE(boxes_.errors.isEmpty());
  const ModelFieldRecord before = d->Design.Find(1)->record;
  auto points = [&](const char* size) {
    boxes_.errors.clear();
    d->SelectControl(total);
    d->RunProperties = [size](TPropert& dialog) {
      dialog.Punti->setText(size);
      dialog.BOKClick();
    };
    d->ShowProprieta();
  };
  points("40");
  ASSERT_EQ(boxes_.errors.size(), 1);
  EXPECT_TRUE(boxes_.errors[0].startsWith("Valore non valido: Errore nel campo Campo1: esce dal bordo inferiore"))
      << boxes_.errors[0].toStdString();
  // It says what to change.
  EXPECT_TRUE(boxes_.errors[0].endsWith("(spostare il campo o ridurne l'\"Altezza\" o i \"Punti\")"))
      << boxes_.errors[0].toStdString();
  EXPECT_EQ(d->Design.Find(1)->record.FontDim, before.FontDim);
  points("9");
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
  EXPECT_EQ(d->Design.Find(1)->record.FontDim, 9);
}

// A font or a box with which a field could no longer hold the widest value
// its format prints is refused in the properties dialog, naming the field,
// and the dialog stays open; so is a neighbour's box that would take the
// room the field grows into. What fits is taken.
TEST_F(DocDesignTest, PropertiesWithWhichAFieldCannotHoldItsValueAreRefused) {
  const TModelContent sample = SampleLaserModel();
  ASSERT_TRUE(SaveModel(path_, sample));
  auto d = Designer(path_);
  // Opened, the shipped model has nothing to say: it holds what the
  // office's documents carry.
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
  const int net = int(FieldOf(sample, "T1", "NETTO")) + 1, client = int(FieldOf(sample, "Clienti", "DES")) + 1;
  const int label = int(TextOf(sample, "Netto a pagare")) + 1;
  auto change = [&](int number, const std::function<void(TPropert&)>& edit) {
    boxes_.errors.clear();
    d->SelectControl(d->Control(number));
    bool confirmed = false;
    d->RunProperties = [&](TPropert& dialog) {
      edit(dialog);
      dialog.BOKClick();
      confirmed = dialog.Confirmed;
    };
    d->ShowProprieta();
    return confirmed;
  };
  const struct {
    int field;
    const char* points;
    bool taken;
  } cases[] = {{net, "12", true}, {net, "14", false}, {net, "24", false}, {net, "40", false},
               {client, "24", false}, {client, "40", false}, {client, "10", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " at " + c.points);
    const int before = d->Design.Find(c.field)->record.FontDim;
    const bool taken = change(c.field, [&](TPropert& dialog) { dialog.Punti->setText(c.points); });
    EXPECT_EQ(taken, c.taken);
    if (c.taken) {
      EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
      EXPECT_EQ(d->Design.Find(c.field)->record.FontDim, QString(c.points).toInt());
      continue;
    }
    ASSERT_EQ(boxes_.errors.size(), 1);
    EXPECT_TRUE(boxes_.errors[0].startsWith(QStringLiteral("Valore non valido: Errore nel campo Campo%1: ").arg(c.field)))
        << boxes_.errors[0].toStdString();
    EXPECT_EQ(d->Design.Find(c.field)->record.FontDim, before);
  }
  // The label beside the net to pay, widened and aligned so that its text
  // would stand where the largest amount prints: the amount is named.
  EXPECT_FALSE(change(label, [](TPropert& dialog) {
    dialog.Largh->setText("290");
    dialog.Destra->click();
  }));
  ASSERT_EQ(boxes_.errors.size(), 1);
  EXPECT_TRUE(boxes_.errors[0].startsWith(QStringLiteral("Valore non valido: Errore nel campo Campo%1: ").arg(net)))
      << boxes_.errors[0].toStdString();
  EXPECT_EQ(d->Design.Find(label)->record.Width, 170);
  // What was taken saves.
  EXPECT_TRUE(d->Design.Save(path_).Ok());
}

// The documents a model does not print, by the instalments they carry, are
// told as information as it opens, and again after a save that changes
// them; a limit none of the office's documents reaches is not told.
TEST_F(DocDesignTest, TheDocumentsAModelDoesNotPrintAreToldWhenItOpensAndWhenASaveChangesThem) {
  const TModelContent sample = SampleLaserModel();
  ASSERT_TRUE(SaveModel(path_, sample));
  auto d = Designer(path_);
  EXPECT_TRUE(boxes_.errors.isEmpty()) << "the shipped model holds an office's 27 instalments: "
                                       << boxes_.errors.join("; ").toStdString();
  most_ = {36, kVatRates};
  d->LoadModelFile(path_);
  const QString tail = QStringLiteral(" scadenze: per stamparli aggiungere al modello le righe delle scadenze seguenti");
  ASSERT_EQ(boxes_.informations.size(), 1);
  EXPECT_EQ(boxes_.errors, boxes_.informations) << "told as information";
  EXPECT_TRUE(boxes_.informations[0].startsWith("Il modello PROVA.SDF non stampa:\n- i documenti con più di 27" + tail))
      << boxes_.informations[0].toStdString();
  // A note put where the schedule's third column goes on: fewer fit.
  ModelFieldRecord note = d->Design.Find(int(TextOf(sample, "MODELLO DI ESEMPIO")) + 1)->record;
  note.Top = 1000;
  note.Sez = "P";
  d->Design.Store(note);
  boxes_.informations.clear();
  d->SaveClick();
  ASSERT_EQ(boxes_.informations.size(), 1) << boxes_.errors.join("; ").toStdString();
  EXPECT_TRUE(boxes_.informations[0].contains("più di 20" + tail)) << boxes_.informations[0].toStdString();
  // Saved again unchanged: nothing new to tell.
  boxes_.informations.clear();
  d->SaveClick();
  EXPECT_TRUE(boxes_.informations.isEmpty()) << boxes_.informations.join("; ").toStdString();
}

// A model whose schedule skips its second line: the designer warns of it
// as it opens the model and at every save, naming the fields to add, until
// the line is there again.
TEST_F(DocDesignTest, ARepeatedPartSkippingALineIsWarnedOfOnOpeningAndSaving) {
  TModelContent sample = SampleLaserModel();
  QList<ModelFieldRecord> kept;
  for (const ModelFieldRecord& f : sample.fields)
    if (f.Tabella != "SCA2") kept << f;
  sample.fields = NumberedForSaving(kept);
  ASSERT_TRUE(SaveModel(path_, sample));
  const QString warning = "Il modello PROVA.SDF salta la riga 2 delle scadenze (mancano i campi SCA2 DATASC e TOTSC): "
                          "stampa solo i documenti fino a 1 scadenza";
  auto d = Designer(path_);
  EXPECT_EQ(boxes_.errors, QStringList{warning});
  EXPECT_TRUE(boxes_.informations.isEmpty()) << "a warning, not information";
  for (int save = 0; save < 2; ++save) {
    boxes_.errors.clear();
    d->SaveClick();
    EXPECT_EQ(boxes_.errors, QStringList{warning}) << save;
  }
  // The line drawn again from the first: nothing more to say.
  for (const ModelFieldRecord& f : d->Design.Records())
    if (f.Tabella == "SCA1") {
      ModelFieldRecord second = f;
      second.Nro = d->Design.NextNumber();
      second.Tabella = "SCA2";
      second.Top += 18;
      d->Design.Store(second);
    }
  boxes_.errors.clear();
  d->SaveClick();
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
}

// A line of the schedule the office copied beside the totals prints that
// instalment twice: the designer says so when the model opens and at every
// save, until the copy is deleted.
TEST_F(DocDesignTest, ARepeatedPartsLineCopiedElsewhereIsWarnedOfOnOpeningAndSaving) {
  TModelContent sample = SampleLaserModel();
  for (const ModelFieldRecord& f : SampleLaserModel().fields)
    if (f.Tabella == "SCA2") {
      ModelFieldRecord copy = f;
      copy.Left += 440;
      sample.fields << copy;
    }
  sample.fields = NumberedForSaving(sample.fields);
  ASSERT_TRUE(SaveModel(path_, sample));
  const QString warning = "Il modello PROVA.SDF ripete in un altro punto la riga 2 delle scadenze (campi SCA2 DATASC "
                          "e TOTSC): ogni documento la stampa due volte";
  auto d = Designer(path_);
  EXPECT_EQ(boxes_.errors.value(0), warning);  // besides the schedule's limit the copy brings
  boxes_.errors.clear();
  d->SaveClick();
  EXPECT_EQ(boxes_.errors, QStringList{warning});
  for (int number = d->Design.LastNumber; number > d->Design.LastNumber - 2; --number) {
    d->SelectControl(d->Control(number));
    d->DeleteField();
  }
  boxes_.errors.clear();
  d->SaveClick();
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
}

// A model saved earlier with a field that cannot hold its widest value (an
// amount in a box too narrow for the largest): a click on it changes
// nothing, and no move leaves it unable to print whole, past the page's
// edge least of all; once it fits it moves like any other.
TEST_F(DocDesignTest, AFieldThatCannotPrintWholeMovesOnlyWhereItDoes) {
  TModelContent model;
  model.page = A4Page();
  ModelFieldRecord total;
  TModelSession::ResetModelRecord(total);
  total.RecFlag = "*";
  total.TipoRec = "L";
  total.Tabella = "T1";
  total.NomeCampo = "TOTFATT";
  total.Lunghezza = 12;
  total.Valuta = "$";
  total.Separatori = true;
  total.Decimali = 2;
  total.Allineamento = 1;
  total.FontTipo = "Arial";
  total.FontDim = 9;
  total.Left = 600;
  total.Top = 800;
  total.Width = 40;  // the largest amount needs some 110 pixels
  total.Height = 17;
  total.Righe = 1;
  total.Sez = SectionOfTop(total.Top, model.page);
  ModelFieldRecord label = total;
  label.TipoRec = "C";
  label.Tabella = label.NomeCampo = "";
  label.Contenuto = "Totale";
  label.Valuta = " ";
  label.Separatori = false;
  label.Allineamento = 0;
  label.Left = 545;  // right beside it: its amount has no free room to grow into
  label.Width = 50;
  model.fields = {total, label};
  ASSERT_TRUE(SaveModel(path_, model));
  auto d = Designer(path_);
  // Loaded, the model's faults are listed, the field named.
  ASSERT_EQ(boxes_.errors.size(), 1);
  EXPECT_TRUE(boxes_.errors[0].contains("Errore nel campo Campo1: l'importo più largo")) << boxes_.errors[0].toStdString();
  boxes_.errors.clear();
  const ModelFieldRecord loaded = d->Design.Find(1)->record;
  QWidget* field = d->Control(1);
  ASSERT_NE(field, nullptr);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);

  // A click without a move.
  d->Design.Modified = false;
  d->FieldMouseUp(field, &up);
  EXPECT_EQ(d->Design.Find(1)->record.Height, 17);
  EXPECT_EQ(d->Design.Find(1)->record, loaded);
  EXPECT_FALSE(d->Design.Modified);
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();

  const struct {
    const char* what;
    int left;
    bool taken;
  } moves[] = {{"past the right edge", 780, false}, {"still too narrow for its amount", 602, false}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.what);
    boxes_.errors.clear();
    field->move(m.left, 800);
    d->FieldMouseUp(field, &up);
    ASSERT_EQ(boxes_.errors.size(), 1);
    EXPECT_TRUE(boxes_.errors[0].startsWith("Valore non valido: Errore nel campo Campo1: "))
        << boxes_.errors[0].toStdString();
    EXPECT_EQ(d->Design.Find(1)->record.Left, 600);
    EXPECT_EQ(field->x(), 600);
  }
  // Widened in its properties so that it holds the largest amount, it is
  // taken, and then moves.
  boxes_.errors.clear();
  d->SelectControl(field);
  d->RunProperties = [](TPropert& dialog) {
    dialog.Largh->setText("150");
    dialog.BOKClick();
  };
  d->ShowProprieta();
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
  ASSERT_EQ(d->Design.Find(1)->record.Width, 150);
  field->move(610, 800);
  d->FieldMouseUp(field, &up);
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
  EXPECT_EQ(d->Design.Find(1)->record.Left, 610);
  EXPECT_EQ(d->Design.Find(1)->record.Height, 17);
}

TEST_F(DocDesignTest, DeletingAndTheCloseQuestion) {
  auto d = Designer(path_);
  Place(*d, "Numero parcella", QPoint(100, 40));
  d->SelectControl(d->Control(1));
  d->DeleteField();
  EXPECT_TRUE(d->Design.Fields.isEmpty());
  EXPECT_EQ(d->ControlCount(), 0);
  d->SelectedNumber = 1;
  d->DeleteField();
  EXPECT_EQ(boxes_.errors.last(), QString::fromUtf8("Non è possibile cancel. il campo"));

  boxes_.answers = {false};
  EXPECT_FALSE(d->CloseQuestion());
  EXPECT_EQ(boxes_.questions.last(), "Si vuole chiudere la procedura ?");
  EXPECT_TRUE(d->isVisible());
  // Yes: the unsaved model may be saved, the scratch list goes.
  boxes_.answers = {true, false};
  EXPECT_TRUE(d->CloseQuestion());
  EXPECT_EQ(boxes_.questions.last(), QString::fromUtf8("Il modello non è stato salvato. Salvare?"));
  EXPECT_FALSE(QFile::exists(d->ScratchPath));
  EXPECT_EQ(QFileInfo(path_).size(), 0);  // not saved: the model stays as the loading created it
}

// An office's model with records without "*" among its fields (the 14th
// of 53, where the designer once stopped loading, and the last) and a
// picture whose file is gone (the 40th): the designer shows the fields it can, says
// which records it keeps as they are, and Salva writes every record back
// in its place, byte for byte; a field the operator deletes is the only
// record that goes.
TEST_F(DocDesignTest, RecordsTheDesignerDoesNotShowAreSavedInTheirPlace) {
  TModelContent model = SampleLaserModel();
  ModelFieldRecord logo = model.fields[0];
  logo.TipoRec = "I";
  logo.NomeImg = "manca.bmp";
  model.fields.insert(39, logo);
  ASSERT_EQ(model.fields.size(), 53);
  ASSERT_TRUE(SaveModel(path_, model).Ok());
  auto bytesOf = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  QByteArray file = bytesOf(path_);
  for (int record : {14, 53}) {
    const int at = (record - 1) * kModelFieldSize;
    file[at + 1] = ' ';                // RecFlag " "
    file[at + 101 + 70] = char(0xA7);  // past Contenuto's length: not significant
  }
  {
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(file);
  }
  auto d = Designer(path_);
  EXPECT_EQ(d->Design.Fields.size(), 50);
  EXPECT_EQ(d->ControlCount(), 50);
  EXPECT_FALSE(d->Salva->isEnabled());
  EXPECT_TRUE(boxes_.errors.contains("Non esiste il file manca.bmp")) << boxes_.errors.join('\n').toStdString();
  EXPECT_EQ(boxes_.informations,
            QStringList{QString::fromUtf8("I record 14, 53 del modello PROVA.SDF non hanno il segno \"*\": le stampe "
                                          "li saltano, il disegno non li mostra e il salvataggio li conserva come sono.")});

  QFile::remove(path_);
  d->SaveClick();
  EXPECT_EQ(bytesOf(path_), file) << boxes_.errors.join('\n').toStdString();

  d->SelectControl(d->Control(5));
  d->DeleteField();
  d->SaveClick();
  const QByteArray after = bytesOf(path_);
  ASSERT_EQ(after.size(), 52 * kModelFieldSize) << boxes_.errors.join('\n').toStdString();
  auto record = [](const QByteArray& bytes, int n) { return bytes.mid((n - 1) * kModelFieldSize, kModelFieldSize); };
  EXPECT_EQ(record(after, 4), record(file, 4));
  EXPECT_EQ(record(after, 13), record(file, 14));
  EXPECT_EQ(record(after, 52), record(file, 53));
  ModelFieldRecord picture;
  ASSERT_TRUE(DecodeModelField(record(after, 39), &picture, QString()).Ok());
  EXPECT_EQ(picture.NomeImg.trimmed(), "manca.bmp");
  EXPECT_EQ(picture.Nro, 39);  // numbered for its place, as every record
  EXPECT_EQ(picture.Campo, "Campo39");
  EXPECT_EQ(record(after, 39), RenumberedFieldBytes(record(file, 40), 39));
}

TEST_F(DocDesignTest, NoModelChosen) {
  auto d = std::make_unique<TDocDesign>();
  chosen_ = QString();
  d->ModelFileDialog = [this](bool) { return chosen_; };
  d->Prepare("Label.txt");
  EXPECT_FALSE(d->ChooseModel());
  EXPECT_EQ(boxes_.errors.last(), "E' necessario specificare il nome del modello");
  EXPECT_TRUE(d->Design.ModelPath.isEmpty());
}

TEST(MovableControls, LockedControlsFireTheirEventsButNeverMove) {
  QWidget surface;
  surface.resize(400, 400);
  TStaticTextMove text(&surface);
  TImageMove picture(&surface);
  text.setGeometry(10, 10, 80, 20);
  picture.setGeometry(100, 100, 50, 50);
  surface.show();
  int downs = 0, ups = 0;
  for (TMoveState* m : {&text.Move, &picture.Move}) {
    m->OnMouseDown = [&](QWidget*, QMouseEvent*) { ++downs; };
    m->OnMouseUp = [&](QWidget*, QMouseEvent*) { ++ups; };
  }
  auto drag = [](QWidget* w, Qt::MouseButton button) {
    QTest::mousePress(w, button, Qt::NoModifier, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 15), w->mapToGlobal(QPointF(25, 15)), Qt::NoButton, button,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, button, Qt::NoModifier, QPoint(25, 15));
  };
  drag(&text, Qt::LeftButton);
  EXPECT_EQ(text.pos(), QPoint(10, 10));  // locked after creation
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  text.Move.Locked = false;
  picture.Move.Locked = false;
  drag(&text, Qt::RightButton);
  EXPECT_EQ(text.pos(), QPoint(10, 10));  // texts move with the left button only
  drag(&picture, Qt::RightButton);
  EXPECT_EQ(picture.pos(), QPoint(120, 110));
  drag(&text, Qt::LeftButton);
  EXPECT_EQ(text.pos(), QPoint(30, 20));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // given back after each move
}

TEST(MovableControls, HoverColourOnlyWithHotTrack) {
  TStaticTextMove text;
  const QColor normal = text.palette().color(QPalette::WindowText);
  text.Move.Enter();
  EXPECT_EQ(text.palette().color(QPalette::WindowText), normal);
  text.Move.HotTrack = true;
  text.Move.ColHot = Qt::red;
  text.Move.Enter();
  EXPECT_EQ(text.palette().color(QPalette::WindowText), QColor(Qt::red));
  text.Move.Leave();
  EXPECT_EQ(text.palette().color(QPalette::WindowText), normal);
}

}  // namespace
}  // namespace crv::test
