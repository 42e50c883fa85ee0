/*
 * Lays out the payment types form over the company's PAGAME table: kind of payment, instalments,
 * due-date rules, excluded months and charges. The code here records these rules and limits what
 * can be typed; it computes no due dates. PaymentTypeChoices feeds both combo boxes, with one
 * extra entry in front for the later instalments. The inherited window drives the record, calling
 * back here to validate the code and to decide on a deletion.
 */
#include "ledger/windows/payment_types_window.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/chart_of_accounts.h"
#include "ledger/windows/accounts_window_support.h"
#include "registry/windows/registry_form.h"

namespace crv {

// The number in front of a name is its position in the array: index 6 gives "6. Bonifico".
// Inserting a name in the middle would renumber those after it, so a new one belongs at the end,
// together with a higher loop bound.
QStringList PaymentTypeChoices() {
  static const char* const kNames[] = {"Contanti",
                                       "Rimessa diretta",
                                       "Ricevuta bancaria",
                                       "Tratta",
                                       "Cambiale",
                                       "C/C Postale",
                                       "Bonifico",
                                       "Contrassegno con assegno c/c",
                                       "Contrassegno con assegno circolare",
                                       "R.I.D.",
                                       "Carta di credito",
                                       "Bancomat",
                                       "Contrassegno contanti",
                                       "Mav"};
  QStringList items;
  // The bound must match the number of names, as a larger one would read past the array. The names
  // are taken as Latin-1, so a UTF-8 accented letter added above would come out as two characters.
  for (int i = 0; i < 14; ++i) items << QString::number(i) + QStringLiteral(". ") + QLatin1String(kNames[i]);
  return items;
}

namespace {

// Makes a check box that carries its own text and places it in the current row. The object name is
// the name of the field, such as "FINEMESE", and the box is tied to the form through its Config.
TMCheckBox* Tick(TBaseform* form, FieldRows& r, const QString& name, const QString& caption,
                 const QString& help = QString()) {
  auto* box = new TMCheckBox(nullptr, form->Config);
  box->setObjectName(name);
  box->setText(caption);
  box->HelpOnLine = help;
  r.Add(box);
  return box;
}

}  // namespace

TWinTabPaga::TWinTabPaga(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinTabPaga");
  setWindowTitle(QStringLiteral("Tipo di Pagamento"));
  ProcedureNo = kPaymentTypesProcedure;
  // Goes with the " Duplica" caption given to key 11 at the end of the constructor.
  DuplicateKey = true;
  Master->SetConnection(&CompanyDatabase());
  Master->SetTableName(QStringLiteral("PAGAME"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("PAGAME");
  Config->ClassPrint = QStringLiteral("TABPAGA");
  // Searching goes by description and names its own index, while Master stays on PrimaryKey, which
  // is also given as the key to synchronise on.
  Config->FindKeyName = QStringLiteral("FindKey");
  Config->SyncKey = QStringLiteral("PrimaryKey");
  Config->FindFieldName = QStringLiteral("DES");
  Config->FindDefInput = QStringLiteral("Descrizione,A,30,");
  Config->DisableCaFree = true;

  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Codice"), 4, 5);
  COD->Required = true;
  COD->NotEnableVar = true;
  DES = r.Upper("DES", QStringLiteral("Descrizione"), 30);
  DES->Required = true;
  r.Row();
  TIPO = r.Choice("TIPO", QStringLiteral("Tipo pagamento"), PaymentTypeChoices());
  r.Row();
  // The "X" entry takes position 0 and pushes the others down by one: "0. Contanti" is at position
  // 1 here and "13. Mav" at 14. A position in this box is therefore not the same as one in TIPO;
  // the printed number is what agrees between the two.
  QStringList later = {QStringLiteral("X. Tipo pagamento uguale per tutte le rate")};
  later << PaymentTypeChoices();
  TIPORATESUC = r.Choice("TIPORATESUC", QStringLiteral("Tipo pagamento\r\nrate successive"), later);
  r.Row();
  NRRATE = r.Number("NRRATE", QStringLiteral("Nr.Rate"), 0, 4);
  NRRATE->Required = true;
  Tick(this, r, "BASE", QStringLiteral("Solo imp."),
       QStringLiteral("Barrare la casella se la prima rata comprende solo la quota IMPONIBILE senza iva"));
  Tick(this, r, "SPESE", QStringLiteral("Solo spese"),
       QStringLiteral("Barrare la casella se la prima rata contiene solo il totale delle spese"));
  Tick(this, r, "IVA", QStringLiteral("Solo iva"),
       QStringLiteral("Barrare la casella se la prima rata contiene solo il totale IVA"));
  r.Row();
  GGPRIMA = r.Number("GGPRIMA", QStringLiteral("n°gg 1ª rata"), 0, 4);
  GGPRIMA->HelpOnLine = QStringLiteral("Numero di giorni dalla data di fattura alla data della prima scadenza");
  PERIODO = r.Number("PERIODO", QStringLiteral("n°gg tra 2 rate"), 0, 4);
  PERIODO->HelpOnLine = QStringLiteral("Numero di giorni tra due rate consecutive");
  GGFIX = r.Number("GGFIX", QStringLiteral("Scad. fissa"), 0, 3);
  // 31 is the highest day a month can have. Shorter months need no lower limit, since by the rule
  // in the help text a fixed day of 31 means the 30th in April.
  GGFIX->MaxValue = Currency::FromDouble(31);
  GGFIX->HelpOnLine = QStringLiteral(
      "Indicare eventuale giorno fisso di scadenza (se il giorno eccede la fine del mese la scadenza sarà fine mese)");
  Tick(this, r, "FINEMESE", QStringLiteral("Fine mese ?"),
       QStringLiteral("Barrando la casella tutte le rate sono spostate alla fine del mese"));
  // These four are counts or days, for which a minus sign has no meaning, so it is barred for all
  // of them in one place.
  for (TMEditNum* count : {NRRATE, GGPRIMA, PERIODO, GGFIX}) count->SetEnableNeg(false);
  r.Heading(QStringLiteral("Mesi esclusi"));
  // Pairs of field name and caption in calendar order. The loop below relies on there being
  // twelve, and on that order for the row break.
  const char* const months[][2] = {{"ESCLGEN", "Gennaio"},  {"ESCLFEB", "Febbraio"}, {"ESCLMAR", "Marzo"},
                                   {"ESCLAPR", "Aprile"},   {"ESCLMAG", "Maggio"},   {"ESCLGIU", "Giugno"},
                                   {"ESCLLUG", "Luglio"},   {"ESCLAGO", "Agosto"},   {"ESCLSET", "Settembre"},
                                   {"ESCLOTT", "Ottobre"},  {"ESCLNOV", "Novembre"}, {"ESCLDIC", "Dicembre"}};
  for (int m = 0; m < 12; ++m) {
    // Starts a second row at July, leaving six months on each.
    if (m == 6) r.Row();
    Tick(this, r, QLatin1String(months[m][0]), QLatin1String(months[m][1]));
  }
  r.Row();
  r.Number("SPESEINC", QStringLiteral("Spese incasso"), 2, 12);
  r.Number("SCONTOPAG", QStringLiteral("% Sc. cassa"), 2, 6);
  Tick(this, r, "BOLLIFT", QStringLiteral("Calcola bolli ?"));
  Tick(this, r, "DISATTIVA", QStringLiteral("Disattiva provvigioni ?"));
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  SetKeyCaption(11, QStringLiteral(" Duplica"));
  // Refuses a code already in PAGAME while a record is new; an existing record is let through
  // because its own code would be found. An empty code is not looked up.
  COD->OnValid = [this](QObject*, bool& abort) {
    if (Config->StatusForm() == sfNEW && !COD->Value().isEmpty())
      abort = RefuseExistingKey(CompanyDatabase(), QStringLiteral("PAGAME"), {QStringLiteral("COD")}, {COD->Value()});
  };
  resize(900, 480);
}

// The base window is asked first, and its refusal spares the engine's check. A failed check is
// handed on as its own outcome, so that it is not taken for a type nobody uses.
bool TWinTabPaga::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  CompanyContext company = CurrentCompanyContext();
  QString refusal;
  const Outcome checked = PaymentTypeDeleteRefusal(company, COD->Value(), &refusal);
  // The engine gives a single text where DeletionAllowed takes a list. An empty text must become
  // an empty list, because a list holding one empty string would still have an entry.
  return DeletionAllowed(checked, refusal.isEmpty() ? QStringList() : QStringList{refusal});
}

}  // namespace crv
