// The pages of the registry dialog: every control named like its column
// and bound to the dataset of its table.
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/small_controls.h"
#include "registry/windows/registry_form.h"
#include "registry/windows/subject_dialog.h"

namespace crv {

namespace {

// Field groups of the dialog: the kind groups (see KindUsesGroup) and the
// groups the dependent rules switch.
enum Group {
  // These numbers go to FieldRows::Group, and the kind groups must agree with KindUsesGroup, so
  // they cannot be renumbered here alone. Zero has no name in the list: the builders pass it to
  // put the following fields in no group.
  kPersonGroup = 1,
  kCompanyGroup = 2,
  kDomicileGroup = 3,
  kDeedsGroup = 4,
  kBusinessGroup = 5,
  kInpsGroup = 6,
  kArtisanGroup = 7,
  kCorrespondenceGroup = 10,
  kPersonalGroup = 11,
  kCorporationGroup = 12,
  kIrapSection2Group = 14,
};

// The texts are UTF-8 literals, some with accented letters, so they are converted explicitly. The
// order of the texts is the order of the choices; inserting one in the middle would shift those
// after it, and code such as ChangeUnit compares a choice by number.
QStringList Items(std::initializer_list<const char*> texts) {
  QStringList items;
  for (const char* t : texts) items << QString::fromUtf8(t);
  return items;
}

// Adds an empty page to a tab widget, which takes ownership of it. The page has no layout yet: the
// caller builds one through FieldRows, or directly as for the links page. The object name
// identifies the page independently of its Italian caption.
QWidget* NewPage(QTabWidget* tabs, const QString& caption, const QString& name) {
  auto* page = new QWidget(tabs);
  page->setObjectName(name);
  tabs->addTab(page, caption);
  return page;
}

// A detail grid over an in-memory dataset, with a caption above it.
TMDBGrid* NewLinesGrid(TBaseform* form, FieldRows& rows, QWidget* page, const QString& name, TMemDataSet* lines,
                       const QString& caption, const QStringList& help) {
  // NewGridPage passes an empty caption, because the tab already carries the title; in that case
  // no heading row is added.
  if (!caption.isEmpty()) rows.Heading(caption);
  auto* grid = new TMDBGrid(page, form->Config);
  grid->setObjectName(name);
  // The grid edits rows the dialog holds in memory, so it is told neither to read nor to write a
  // table itself. Loading and saving stay with the dialog, together with the rest of the subject.
  grid->NotReadTable = true;
  grid->NotWriteTable = true;
  grid->SetDataSet(lines);
  grid->HelpOnLine = help;
  StyleGrid(grid);
  grid->setMinimumHeight(120);
  // The stretch factor gives the grid the spare height of the page, while the minimum set above
  // keeps some rows visible when the window is small.
  rows.Layout()->addWidget(grid, 1);
  return grid;
}

// A page of the inner tabs that holds only a detail grid.
TMDBGrid* NewGridPage(TBaseform* form, QTabWidget* tabs, const QString& caption, const QString& pageName,
                      const QString& gridName, TMemDataSet* lines, const QStringList& help) {
  QWidget* page = NewPage(tabs, caption, pageName);
  // The row builder lives just for this call. The grid is created as a child of the page, so it
  // outlives the builder.
  FieldRows rows(form, page);
  return NewLinesGrid(form, rows, page, gridName, lines, QString(), help);
}

}  // namespace

// Builds the main page on the Subject row. FieldRows keeps a current dataset and a current group:
// Bind and Group apply to the fields created after them until the next call. Moving a field across
// one of those calls therefore changes the dataset it edits or the rule that switches it.
void TWinDLGANAGRA::BuildSubjectPage(QWidget* page) {
  FieldRows r(this, page);
  r.Bind(&Subject);
  r.Heading(QStringLiteral(" Dati anagrafici persona fisica"));
  r.Group(kPersonGroup);
  COGNOME = r.Upper("COGNOME", QStringLiteral("Cognome"), 24);
  NOME = r.Upper("NOME", QStringLiteral("Nome"), 20);
  SESSO = r.Choice("SESSO", QStringLiteral("Sesso"), Items({"0. ..", "1. M", "2. F"}));
  r.Row();
  DATNASC = r.Date("DATNASC", QStringLiteral("Data di nascita"));
  // The lookup is given a last argument of 0 where most others have 20, 30 or 40, and the town
  // name has an editable field of its own right after it. The same pairing is used for ATT2007 and
  // DESATT.
  NASCCOD = r.Code("NASCCOD", QStringLiteral("Comune di nascita"), 4, "NEWCOM", "DATI_TABELLE", 0);
  // The first number is the column width and the second the width shown, so 37 characters can be
  // stored in a field that displays 30. Without a second number a single width serves for both.
  NASCCITTA = r.Upper("NASCCITTA", QString(), 37, 30);
  NASCPR = r.Upper("NASCPR", QStringLiteral("Pr"), 2, 3);
  r.Row();
  STATCIV = r.Choice("STATCIV", QStringLiteral("Stato civile"),
                     Items({"0. ..", "1. Celibe / nubile", "2. Coniugato/a", "3. Vedovo/a", "4. Separato/a",
                            "5. Divorziato/a", "6. Deceduto/a", "7. Tutelato/a", "8. Figlio minore"}));
  NAZIONALITA = r.Choice("NAZIONALITA", QStringLiteral("Nazionalità"), Items({"0. Italiana", "1. Estera", "2. Entrambe"}));
  // Leaves the person group before the ages, which are display fields and not data of the subject.
  // LABEL_ETA_ANNO is kept as a member because its text stops at the slash, leaving the year to be
  // completed later.
  r.Group(0);
  ETA_OGGI = r.Shown("ETA_OGGI", QStringLiteral("Età"), 4);
  LABEL_ETA_ANNO = new QLabel(QStringLiteral("al 31/12/"), page);
  r.Add(LABEL_ETA_ANNO);
  ETA_ANNO = r.Shown("ETA_ANNO", QString(), 4);

  r.Heading(QStringLiteral(" Dati società / ente"));
  r.Group(kCompanyGroup);
  RAGSOC = r.Upper("RAGSOC", QStringLiteral("Ragione sociale"), 60, 45);
  r.Row();
  DATCOST = r.Date("DATCOST", QStringLiteral("Data costituzione"));
  NATGIU = r.Code("NATGIU", QStringLiteral("Natura giuridica"), 2, "NATGIU");

  // Ends the company group, so the registered office that follows is tied neither to persons nor
  // to companies.
  r.Group(0);
  r.Heading(QStringLiteral(" Sede legale"));
  LEGDATVAR = r.Date("LEGDATVAR", QStringLiteral("data variaz."));
  // The tuple comes back as code, town, postcode, province, which is not the order of the members
  // in the class. All are of the same type, so two swapped names would compile and silently
  // exchange their contents. The prefix LEG is what the column names are built from.
  std::tie(LEGCOD, LEGCITTA, LEGCAP, LEGPR) = r.TownLine(QStringLiteral("LEG"), AddressEntry::TownLookedUp);
  r.Row();
  std::tie(LEGTIPOLOGIA, LEGVIA, LEGNUMCIV, LEGFRAZIONE) = r.StreetLine(QStringLiteral("LEG"));
  BSTOLEG = r.Button("BSTOLEG", QStringLiteral("Apri scheda storico\r\nvariazioni sede legale"));

  r.Heading(QStringLiteral(" Domicilio fiscale"));
  // Created outside the domicile group, whose fields depend on it. Inside the group it would be
  // switched off along with them, and the operator could no longer tick it.
  DOMDIV = r.Flag("DOMDIV", QStringLiteral("Domicilio diverso dalla sede legale"),
                  QStringLiteral("Barrare [X] se il domicilio fiscale è diverso dalla sede legale"));
  r.Group(kDomicileGroup);
  DOMDATVAR = r.Date("DOMDATVAR", QStringLiteral("data variaz."));
  std::tie(DOMCOD, DOMCITTA, DOMCAP, DOMPR) = r.TownLine(QStringLiteral("DOM"), AddressEntry::TownLookedUp);
  r.Row();
  std::tie(DOMTIPOLOGIA, DOMVIA, DOMNUMCIV, DOMFRAZIONE) = r.StreetLine(QStringLiteral("DOM"));
  // Closes the domicile group, so that the history button and the region and local body codes do
  // not depend on the DOMDIV tick.
  r.Group(0);
  BSTODOM = r.Button("BSTODOM", QStringLiteral("Apri scheda storico\r\nvariazioni domicilio fiscale"));
  r.Row();
  CODREG = r.Code("CODREG", QStringLiteral("Regione"), 2, "REGIONI", "DATI_TABELLE", 20);
  CODENTE = r.Code("CODENTE", QStringLiteral("Ente locale"), 2, "CODENTI", "DATI_TABELLE", 20);

  r.Heading(QStringLiteral(" Residenza estera"));
  // The controls for foreign residence are not kept in members, because no rule here needs them.
  // They are bound by column name, and their values travel through the Subject row like the
  // others.
  r.Text("ESTCODFISC", QStringLiteral("Codice fiscale estero"), 25);
  r.Upper("ESTSTATO", QStringLiteral("Stato estero"), 25);
  r.Upper("ESTSTATOCOD", QStringLiteral("Stato cod"), 6);
  r.Row();
  r.Upper("ESTSTATODES", QStringLiteral("Stato federato, provincia, contea"), 32);
  r.Upper("ESTSTATOLOC", QStringLiteral("Località di residenza estera"), 25);
  r.Row();
  r.Upper("ESTSTATOIND", QStringLiteral("Indirizzo estero"), 39);
  r.Stretch();
}

// Builds the page from two rows: contacts and the mailing address edit Subject, while the address
// for serving deeds edits Deeds from the second Bind on. The grid at the bottom works on a third
// dataset, Contacts.
void TWinDLGANAGRA::BuildVariousPage(QWidget* page) {
  FieldRows r(this, page);
  r.Bind(&Subject);
  r.Heading(QStringLiteral(" Recapiti"));
  TEL = r.Text("TEL", QStringLiteral("Telefono"), 13);
  FAX = r.Text("FAX", QStringLiteral("Fax"), 13);
  EMAIL = r.Text("EMAIL", QStringLiteral("E-mail"), 60, 36);
  r.Heading(QStringLiteral(" Indirizzo per la corrispondenza"));
  // Chooses which address is used for correspondence. It stays outside the correspondence group
  // that follows, so the operator can still change the choice when the address fields of that
  // group are disabled.
  INDCORTIPO = r.Choice("INDCORTIPO", QStringLiteral("Indirizzo"),
                        Items({"0. Sede legale", "1. Domicilio fiscale", "2. Altro"}));
  INDCORTIT = r.Choice("INDCORTIT", QStringLiteral("Titolo"), Items({"0. Spettabile", "1. Gentile", "2. Egregio"}));
  r.Group(kCorrespondenceGroup);
  r.Row();
  std::tie(INDCORCOD, INDCORCITTA, INDCORCAP, INDCORPR) =
      r.TownLine(QStringLiteral("INDCOR"), AddressEntry::TownLookedUp);
  r.Row();
  INDCORIND = r.Upper("INDCORIND", QStringLiteral("Indirizzo"), 50, 40);
  // The group stops here: the care-of line and the post office box stay available whichever
  // address is chosen above.
  r.Group(0);
  r.Row();
  r.Upper("INDCORPRESSO", QStringLiteral("Presso"), 50, 40);
  r.Upper("INDCORCPOSTA", QStringLiteral("Casella postale"), 8);

  r.Heading(QStringLiteral(" Domicilio per la notifica degli atti"));
  r.Bind(&Deeds);
  ATTICOD = r.Code("ATTICOD", QStringLiteral("Codice archivio domiciliazione"), 2, "DOMATTI", "DATI_PENNARK", 30);
  // Names ATTICOGNOME, a real column of Deeds edited just below, as the description field of this
  // lookup. The lookups on ANADITTE set Link.ObjName instead.
  ATTICOD->Link.FieldDes = QStringLiteral("ATTICOGNOME");
  r.Group(kDeedsGroup);
  r.Row();
  r.Upper("ATTICOGNOME", QStringLiteral("Cognome oppure ufficio o ragione sociale"), 42, 34);
  r.Upper("ATTINOME", QStringLiteral("Nome"), 22);
  // Upper returns the new control, so the tax code input type can be set in the same statement
  // without keeping a member for it.
  r.Upper("ATTICODFISC", QStringLiteral("Codice fiscale"), 16)->SetInputType(esCodFisc);
  r.Row();
  // The column of the town code is named explicitly here. Built from the prefix in the manner of
  // LEGCOD and DOMCOD it would be ATTICOD, which is already the archive code above. The town is
  // typed, not looked up as on the first page.
  r.TownLine(QStringLiteral("ATTI"), AddressEntry::Typed, QStringLiteral("ATTICODCOM"));
  r.Row();
  r.StreetLine(QStringLiteral("ATTI"));
  r.Row();
  r.Upper("ATTISTATO", QStringLiteral("Stato estero"), 25);
  r.Upper("ATTISTATOCOD", QStringLiteral("Stato cod"), 6);
  r.Upper("ATTISTATODES", QStringLiteral("Stato federato, provincia, contea"), 32, 24);
  r.Row();
  r.Upper("ATTISTATOLOC", QStringLiteral("Località di residenza estera"), 25);
  r.Upper("ATTISTATOIND", QStringLiteral("Indirizzo estero"), 39);
  r.Group(0);
  GRID_ANAREC = NewLinesGrid(this, r, page, "GRID_ANAREC", &Contacts, QStringLiteral(" Altri recapiti e contatti vari"),
                             {QStringLiteral("0.Telefono;1.Fax;2.Cellulare;3.Email;4.Indirizzo internet;5.altro"),
                              QStringLiteral("Descrizione"), QStringLiteral("Recapito")});
}

// The representative's code, office and start date are edited in Returns; the address and
// telephone below belong to another subject and are displayed. RAPCOD is also passed by
// ShowComposition when it loads the partners, to mark the one who represents the company.
void TWinDLGANAGRA::BuildRepresentativePage(QWidget* page) {
  FieldRows r(this, page);
  r.Bind(&Returns);
  r.Heading(QStringLiteral(" Rappresentante legale"));
  RAPCOD = r.Code("RAPCOD", QStringLiteral("Rappr. legale / erede / firm. dich. / curatore fallimentare"), 6,
                  "ANADITTE", "DATI_PENNARK", 40);
  // Asks the lookup for the DES column of the registry entry. The same setting is repeated on
  // SCRCONSOGG, CODPROF and IDETERZO, which also refer to a subject of ANADITTE.
  RAPCOD->Link.ObjName = QStringLiteral("DES");
  RAPCOD->HelpOnLine = QStringLiteral("Codice anagrafica, [F3] - Lista, [F4] - Visualizza, [F8] - Nuovo");
  r.Row();
  RAPDATCAR = r.Date("RAPDATCAR", QStringLiteral("in carica dal"));
  RAPCODCAR = r.Code("RAPCODCAR", QStringLiteral("Codice carica"), 2, "CODCAR", "DATI_TABELLE", 40);
  BSTORAP = r.Button("BSTORAP", QStringLiteral("Apri scheda storico\r\nvariazioni rapresentante legale"));
  // From here nothing is bound: the fields show data of the representative, and a binding to
  // Returns would look for RAP_ columns in this subject's own row. AddressEntry::Shown makes the
  // address lines display fields too.
  r.Bind(nullptr);
  r.Heading(QStringLiteral(" Domicilio fiscale del rappresentante"));
  r.Shown("RAP_DOMDATVAR", QStringLiteral("data variaz."), 10);
  r.TownLine(QStringLiteral("RAP_DOM"), AddressEntry::Shown);
  r.Row();
  r.StreetLine(QStringLiteral("RAP_DOM"), AddressEntry::Shown);
  r.Row();
  r.Shown("RAP_TEL", QStringLiteral("Telefono"), 13);
  r.Shown("RAP_FAX", QStringLiteral("Fax"), 13);
  r.Stretch();
}

// Builds the registrations with an outer part and a set of inner tabs. The outer fields and
// several tabs share the single Registrations row, while the accounting records use the Records
// row and the grids have datasets of their own.
void TWinDLGANAGRA::BuildRegistrationsPage(QWidget* page) {
  FieldRows r(this, page);
  r.Bind(&Registrations);
  r.Group(kBusinessGroup);
  r.Heading(QStringLiteral(" Camera di commercio, R.E.A., partita iva"));
  r.Upper("REGIMPCITTA", QStringLiteral("Registro imprese di"), 40, 30);
  REGIMPNUM = r.Upper("REGIMPNUM", QStringLiteral("num."), 16);
  r.Date("REGIMPDATA", QStringLiteral("data"));
  r.Row();
  r.Upper("REANUM", QStringLiteral("R.E.A. num."), 16);
  r.Date("READATA", QStringLiteral("data"));
  // The VAT number is a column of Subject in the middle of fields of Registrations. The binding is
  // switched for this one control and restored right after, otherwise PIVADATA and those that
  // follow would be sought in the wrong row.
  r.Bind(&Subject);
  PIVA = r.Text("PIVA", QStringLiteral("Partita iva"), 11);
  PIVA->SetInputType(esPIva);
  PIVA->HelpOnLine = QStringLiteral("Partita iva, [Ctrl+D] - dal codice fiscale");
  r.Bind(&Registrations);
  r.Date("PIVADATA", QStringLiteral("rilasciata il"));
  PIVADATCESS = r.Date("PIVADATCESS", QStringLiteral("cessata il"));
  r.Row();
  r.Upper("AGENTRATE", QStringLiteral("Ufficio delle entrate"), 40, 30);
  // The issue date of the tax code applies to subjects without a business as well, so it is taken
  // out of the business group. The group is opened again before TIPOCDC.
  r.Group(0);
  r.Date("CODFISCDATA", QStringLiteral("Cod. fiscale rilasciato il"));
  // Repeats the tax code for reading. It is left unbound so that it cannot write a column of its
  // own into the Registrations row, which is bound again for the fields below.
  r.Bind(nullptr);
  ISCR_CODFISC = r.Shown("ISCR_CODFISC", QStringLiteral("Codice fiscale"), 16);
  r.Bind(&Registrations);
  r.Group(kBusinessGroup);
  r.Row();
  // The prefixes have two digits because the list goes past nine. They follow the position in the
  // list: 09 is the tenth entry, counting from 00.
  TIPOCDC = r.Choice("TIPOCDC", QStringLiteral("Contributo CCIAA"),
                     Items({"00. Non soggetto al pagamento del contributo", "01. [Sez.Ord] - Imprese individuali commerciali",
                            "02. [Sez.Ord] - Società cooperative", "03. [Sez.Ord] - Società di mutuo soccorso",
                            "04. [Sez.Ord] - Consorzi no equip. a soc. di cap.",
                            "05. [Sez.Ord] - Enti economici pubblici e privati",
                            "06. [Sez.Ord] - Az. spec./consorzi L.267/2000", "07. [Sez.Ord] - GEIE",
                            "08. [Sez.Ord] - Società di persone snc-sas", "09. [Sez.Ord] - Società di capitali",
                            "10. [Sez.Spe] - Piccoli imprenditori", "11. [Sez.Spe] - Società semplici non agricole",
                            "12. [Sez.Spe] - Società tra avvocati"}));
  TIPOSEDE = r.Choice("TIPOSEDE", QStringLiteral("Tipo sede"),
                      Items({"0. ..", "1. Sede principale", "2. Filiale", "3. Succursale", "4. Magazzino",
                             "5. Stabilimento", "6. Ufficio", "7. Negozio", "8. Deposito", "9. Laboratorio",
                             "A. Altri"}));
  r.Group(0);

  auto* inner = new QTabWidget(page);
  inner->setObjectName("PAGINE_ISCRIZIONI");
  r.Layout()->addWidget(inner, 1);

  {  // INPS / INAIL
    QWidget* p = NewPage(inner, QStringLiteral("INPS / INAIL"), "PAGE_INPS");
    // Each inner page has its own row builder. The dataset and the group set on the outer one do
    // not carry over, so every block here starts with its own Bind and Group.
    FieldRows i(this, p);
    i.Bind(&Registrations);
    i.Group(kInpsGroup);
    i.Choice("INPSTIPO", QStringLiteral("Gestione INPS"), Items({"0. ..", "1. Commerciante", "2. Artigiano", "3. Agricoltura"}));
    i.Date("INPSDATA", QStringLiteral("iscritto il"));
    i.Upper("INPSCODAZ", QStringLiteral("Codice azienda"), 16);
    i.Code("INPSSEDE", QStringLiteral("Sede INPS"), 5, "CODINPS", "DATI_TABELLE", 20);
    i.Row();
    i.Flag("INPSNOANZ", QStringLiteral("Nessuna anzianità contributiva al 31/12/1995"));
    i.Choice("INPSATTPART", QStringLiteral("Attività particolare"),
             Items({"0. ..", "1. Affittacamere", "2. Produttore assicuraz 3/4 gruppo"}));
    // Groups replace one another and do not nest. The artisan fields belong to their own group,
    // the separate pension scheme to the personal one, and the INPS group has to be named again
    // for the contribution reductions further down.
    i.Group(kArtisanGroup);
    i.Row();
    i.Upper("INPSARTNUM", QStringLiteral("Albo artigiani num."), 10);
    i.Date("INPSARTDATA", QStringLiteral("data"));
    i.Upper("INPSARTSEDE", QStringLiteral("sede"), 40, 24);
    i.Group(kPersonalGroup);
    i.Row();
    i.Choice("INPSSTRA", QStringLiteral("Gestione separata"),
             Items({"0. non soggetto", "1. non iscritto altre forme di previdenza obbligatoria",
                    "2. titolare di pensione diretta", "3. tit. di pens. indiretta o iscritto altre forme prev."}));
    i.Date("INPSSTRADATA", QStringLiteral("iscritto il"));
    i.Upper("INPSCODSOC", QStringLiteral("Ditta attività prevalente"), 6);
    i.Group(kInpsGroup);
    i.Row();
    i.Choice("IVSRID", QStringLiteral("Riduzione contributi"),
             Items({"0. ..", "A. Art. 59 c.15 L.449/97 (50%)", "B. Art. 1 c.7 L.223/90 (3%)"}));
    i.Date("IVSRIDDATINI", QStringLiteral("dal"));
    i.Date("IVSRIDDATEND", QStringLiteral("al"));
    i.Row();
    i.Upper("IVSNOTE", QStringLiteral("Note"), 60, 40);
    i.Group(0);
    // Placed through the same row builder as the fields, so the grid comes below them on the page.
    // Group 0 is set first, keeping the INAIL positions out of the INPS group.
    GRID_ANAINAIL = NewLinesGrid(this, i, p, "GRID_ANAINAIL", &Insurance, QStringLiteral(" Posizioni INAIL"),
                                 {QStringLiteral("Codice ditta"), QStringLiteral("C.C."), QStringLiteral("Posizione assicurativa"),
                                  QStringLiteral("C.C."), QStringLiteral("Sede INAIL"), QStringLiteral("Data iscrizione"),
                                  QStringLiteral("Annotazioni")});
  }
  GRID_ANAALTREISCR = NewGridPage(this, inner, QStringLiteral("Altre iscrizioni, albi e ruoli"), "PAGE_ALTREISCR",
                                  "GRID_ANAALTREISCR", &OtherRegistrations,
                                  {QStringLiteral("Dal"), QStringLiteral("Al"), QStringLiteral("Numero"),
                                   QStringLiteral("Descrizione iscrizione, albo o ruolo")});
  {
    QWidget* p = NewPage(inner, QStringLiteral("Scritture contabili"), "PAGE_SCRITTURE");
    FieldRows i(this, p);
    // The page edits the Records row, not Registrations as the neighbouring tabs do. The choice of
    // place is tied to having a business, while the details that follow are in no group.
    i.Bind(&Records);
    i.Group(kBusinessGroup);
    SCRCONTIPO = i.Choice("SCRCONTIPO", QStringLiteral("Scritture contabili tenute presso"),
                          Items({"0. ..", "1. Sede legale", "2. Domicilio fiscale", "3. Soggetto diverso",
                                 "4. Presso unità locale"}));
    i.Group(0);
    SCRCONDATA = i.Date("SCRCONDATA", QStringLiteral("dalla data"));
    i.Row();
    // This depositary goes with choice 3 of SCRCONTIPO and the unit field after it with choice 4.
    // Both controls exist at the same time; ChangeUnit and DeleteUnit read the unit one to see
    // whether the records are kept there.
    SCRCONSOGG = i.Code("SCRCONSOGG", QStringLiteral("Depositario scritture"), 6, "ANADITTE", "DATI_PENNARK", 40);
    SCRCONSOGG->Link.ObjName = QStringLiteral("DES");
    SCRCONSOGG->HelpOnLine = QStringLiteral("Codice anagrafica, [F3] - Lista, [F4] - Visualizza, [F8] - Nuovo");
    SCRCONUNILOC = i.Upper("SCRCONUNILOC", QStringLiteral("Unità locale"), 4);
    i.Row();
    SCRCONDATAATT = i.Date("SCRCONDATAATT", QStringLiteral("Attestazione tenuta scritture del"));
    SCRCONOK = i.Flag("SCRCONOK", QStringLiteral("Attestazione"));
    // The attestation is shown but not ticked by hand: it is excluded from editing, and taking the
    // focus away keeps it out of the tab order.
    SCRCONOK->NotEnableVar = true;
    SCRCONOK->setFocusPolicy(Qt::NoFocus);
    i.Row();
    // The town fields are listed with name, caption, column width and shown width, so each one can
    // be marked as it is created. The address follows from the place chosen above, hence it is not
    // open to editing.
    for (auto [name, caption, width, shown] :
         {std::tuple{"SCRCONCOD", "Comune", 4, 4}, std::tuple{"SCRCONCITTA", "", 37, 30},
          std::tuple{"SCRCONCAP", "Cap", 5, 5}, std::tuple{"SCRCONPR", "Pr", 2, 3}}) {
      TMEditStr* e = i.Upper(name, QString::fromUtf8(caption), width, shown);
      e->NotEnableVar = true;
    }
    i.Row();
    // StreetLine returns a tuple of controls. std::apply unpacks it and the fold expression sets
    // the flag on each, so a control added to the tuple would be covered without a change here.
    std::apply([](auto*... e) { ((e->NotEnableVar = true), ...); }, i.StreetLine(QStringLiteral("SCRCON")));
    i.Row();
    SCRCONDATVAR = i.Date("SCRCONDATVAR", QStringLiteral("data variaz."));
    SCRCONTEL = i.Text("SCRCONTEL", QStringLiteral("Telefono"), 13);
    SCRCONFAX = i.Text("SCRCONFAX", QStringLiteral("Fax"), 13);
    i.Row();
    SCRCONNOTE = i.Upper("SCRCONNOTE", QStringLiteral("Note"), 80, 50);
    i.Stretch();
  }
  {
    QWidget* p = NewPage(inner, QStringLiteral("Attività esercitate (sede)"), "PAGE_ATTIVITA");
    FieldRows i(this, p);
    i.Bind(&Registrations);
    i.Group(kBusinessGroup);
    // The principal activity has its description in DESATT, an editable field beside it that is
    // saved with the row. The 2004 and 2002 codes have no such field and pass a width of 20 to
    // their lookups.
    ATT2007 = i.Code("ATT2007", QStringLiteral("Attività principale"), 6, "ATT2007", "DATI_TABELLE", 0);
    i.Upper("DESATT", QString(), 60, 40);
    i.Row();
    i.Code("ATT2004", QStringLiteral("Codice 2004"), 5, "NEWATT", "DATI_TABELLE", 20);
    i.Code("ATT2002", QStringLiteral("Codice 2002"), 5, "OLDATT_STUDIO", "DATI_TABELLE", 20);
    i.Row();
    i.Date("ATTDATINI", QStringLiteral("inizio"));
    ATTDATEND = i.Date("ATTDATEND", QStringLiteral("fine"));
    SEDETIPO = i.Choice("SEDETIPO", QStringLiteral("Indirizzo sede principale"),
                        Items({"0. .", "1. Sede legale", "2. Domicilio fiscale", "3. Altro"}));
    // The address of the main seat is placed after the group ends, and SEDETIPO above says where
    // that address comes from. The address controls are not kept in members and are reached
    // through the Registrations row.
    i.Group(0);
    i.Row();
    i.TownLine(QStringLiteral("SEDE"), AddressEntry::Typed);
    i.Date("SEDEDATVAR", QStringLiteral("data variaz."));
    i.Row();
    i.StreetLine(QStringLiteral("SEDE"));
    GRID_ANAATT = NewLinesGrid(this, i, p, "GRID_ANAATT", &Activities, QStringLiteral(" Attività secondarie"),
                               {QStringLiteral("Codice attività 2007"), QStringLiteral("Descrizione attività"),
                                QStringLiteral("Codice 2004"), QStringLiteral("Codice 2002"), QStringLiteral("Inizio"),
                                QStringLiteral("Fine")});
  }
  GRID_ANALICENZE = NewGridPage(this, inner, QStringLiteral("Licenze (sede)"), "PAGE_LICENZE", "GRID_ANALICENZE",
                                &Licences,
                                {QStringLiteral("Dal"), QStringLiteral("Al"), QStringLiteral("Numero"),
                                 QStringLiteral("Descrizione licenza")});
  {
    QWidget* p = NewPage(inner, QStringLiteral("Cassetto fiscale"), "PAGE_CASSETTO");
    FieldRows i(this, p);
    i.Bind(&Registrations);
    i.Date("CASSFISCDAL", QStringLiteral("Accesso richiesto il"));
    i.Date("CASSFISCAL", QStringLiteral("scade il"));
    i.Row();
    i.Upper("CASSFISCNOTE", QStringLiteral("Note"), 80, 50);
    i.Stretch();
  }
}

// The grid is a list of the units loaded by LoadUnits. The rows are changed through the separate
// unit dialog opened by the three buttons, which saves them at once, so no binding to a row of the
// subject is needed here.
void TWinDLGANAGRA::BuildUnitsPage(QWidget* page) {
  FieldRows r(this, page);
  r.Heading(QStringLiteral(" Unità locali"));
  GRID_ANALOC = new TMRXDBGrid(page);
  GRID_ANALOC->setObjectName("GRID_ANALOC");
  GRID_ANALOC->SetDataSet(&Units);
  r.Layout()->addWidget(GRID_ANALOC, 1);
  r.Row();
  BLOCNEW = r.Button("BLOCNEW", QStringLiteral("Nuova unità locale"));
  BLOCVAR = r.Button("BLOCVAR", QStringLiteral("Visualizza/Varia unità locale"));
  BLOCDEL = r.Button("BLOCDEL", QStringLiteral("Elimina unità locale"));
}

// Builds the page on the Identification row. The document of recognition is in the personal group,
// since a company has none; the method, the professional and the service stay in no group.
void TWinDLGANAGRA::BuildIdentificationPage(QWidget* page) {
  FieldRows r(this, page);
  r.Bind(&Identification);
  r.Heading(QStringLiteral(" Identificazione del cliente"));
  r.Choice("MODALITA", QStringLiteral("Modalità"),
           Items({"0. non effettuata", "1. eseguita personalmente", "2. eseguita da altro professionista",
                  "3. eseguita tramite pubblico ufficiale", "4. eseguita tramite documento di riconoscimento",
                  "5. eseguita tramite intermediario", "6. eseguita tramite ulteriore modalità indicata dall'U.I.C."}));
  r.Date("DATAIDE", QStringLiteral("data"));
  r.Row();
  CODPROF = r.Code("CODPROF", QStringLiteral("Professionista"), 6, "ANADITTE", "DATI_PENNARK", 40);
  CODPROF->Link.ObjName = QStringLiteral("DES");
  r.Row();
  r.Upper("ATTIDE", QStringLiteral("Attività"), 80, 50);
  r.Row();
  r.Upper("IDEPOTERI", QStringLiteral("Poteri di rappresentanza"), 80, 50);
  r.Group(kPersonalGroup);
  r.Heading(QStringLiteral(" Documento di riconoscimento"));
  TIPODOC = r.Choice("TIPODOC", QStringLiteral("Tipo documento"),
                     Items({"0. ..", "1. Carta di identità", "2. Patente di guida", "3. Passaporto", "4. Porto d'armi",
                            "5. Tessera postale", "6. Altro"}));
  // Has no caption because it sits beside the document type and completes it, for instance with a
  // text for the choice 6, Altro.
  DOCDES = r.Text("DOCDES", QString(), 60, 36);
  r.Row();
  r.Upper("DOCNUM", QStringLiteral("Numero"), 16);
  r.Date("DOCDATA", QStringLiteral("rilasciato il"));
  r.Date("DOCDATASCAD", QStringLiteral("scade il"));
  r.Row();
  r.Upper("DOCAUTORITA", QStringLiteral("Autorità"), 60, 40);
  r.Group(0);
  r.Heading(QStringLiteral(" Prestazione"));
  IDETERZO = r.Code("IDETERZO", QStringLiteral("Per conto di"), 6, "ANADITTE", "DATI_PENNARK", 40);
  IDETERZO->Link.ObjName = QStringLiteral("DES");
  r.Row();
  r.Number("IDEPRESTAZIONE", QStringLiteral("Valore della prestazione"), 2);
  r.Stretch();
}

// Company data come first, then three inner tabs: the partners and two further pages that edit the
// same Company row. The group changes often in the upper part, because a sole business, a company
// and a corporation each use different fields.
void TWinDLGANAGRA::BuildCompanyPage(QWidget* page) {
  FieldRows r(this, page);
  r.Bind(&Company);
  r.Group(kBusinessGroup);
  SIGLA = r.Upper("SIGLA", QStringLiteral("Sigla / denominazione impresa"), 60, 40);
  // The single-partner tick belongs to corporations, a narrower group than the companies whose
  // deed and capital fields follow.
  r.Group(kCorporationGroup);
  SOCUNICO = r.Flag("SOCUNICO", QStringLiteral("Socio unico"));
  r.Group(kCompanyGroup);
  r.Row();
  r.Upper("ATTONUM", QStringLiteral("Atto costitutivo num."), 16);
  r.Date("ATTODATA", QStringLiteral("del"));
  r.Upper("ATTONOTAIO", QStringLiteral("Notaio"), 60, 24);
  r.Text("ATTOTEL", QStringLiteral("Tel."), 13);
  r.Row();
  r.Date("DURATAEND", QStringLiteral("Durata fino al"));
  r.Flag("DURATANOLIM", QStringLiteral("Illimitata"));
  r.Flag("PROROGAIND", QStringLiteral("Proroga tacita (Art. 2273)"));
  r.Flag("PROROGAOGNI", QStringLiteral("Proroga automatica"));
  r.Text("PROROGAANNI", QStringLiteral("anni"), 2);
  r.Row();
  r.Number("CAPSOCDEL", QStringLiteral("Capitale deliberato"), 2);
  r.Number("CAPSOCSOTT", QStringLiteral("sottoscritto"), 2);
  r.Number("CAPSOCVERS", QStringLiteral("versato"), 2);
  r.Date("CAPSOCDAL", QStringLiteral("dal"));
  r.Row();
  r.Flag("OKCONC", QStringLiteral("Tassa concessione governativa"));
  r.Number("TOTCONF", QStringLiteral("Totale conferimenti"), 2);
  r.Date("CONFDAL", QStringLiteral("dal"));
  r.Group(0);
  r.Row();
  ALTRUIDIROK = r.Flag("ALTRUIDIROK", QStringLiteral("Soggetta a direzione altrui"));
  r.Upper("ALTRUIDIRDES", QString(), 60, 40);
  // A family or spouses' business is a form of sole business, so these fields leave the company
  // group for the INPS one. The commands of the partners page read them through CompanyOf.
  r.Group(kInpsGroup);
  r.Row();
  IMPRFAM = r.Flag("IMPRFAM", QStringLiteral("Impresa familiare"));
  IMPRCON = r.Flag("IMPRCON", QStringLiteral("Impresa coniugale"));
  // The owner's percentage, with two decimals. It counts together with the partners' shares:
  // SavePartnersToHistory asks for a total of 100, so an owner at 51 needs partners adding up to
  // 49.
  QUOTATIT = r.Number("QUOTATIT", QStringLiteral("% quota titolare"), 2, 8);
  r.Group(0);

  auto* inner = new QTabWidget(page);
  inner->setObjectName("PAGINE_SOCIETA");
  r.Layout()->addWidget(inner, 1);
  // The partners page is built by a method of its own, as it shows rows saved separately from the
  // Company row. It has to exist before LoadPartnerTabs or ShowComposition run, since they write
  // to its controls.
  BuildPartnersPage(NewPage(inner, QStringLiteral("Soci / collaboratori / cons. amm. / organo controllo"), "PAGE_SOCI"));
  {
    QWidget* p = NewPage(inner, QStringLiteral("Convocazione assemblea"), "PAGE_ASSEMBLEA");
    FieldRows i(this, p);
    // Bound to the same Company row as the upper part, so the values of this tab and the next are
    // gathered together with it even if the tabs are not opened.
    i.Bind(&Company);
    i.Group(kCompanyGroup);
    i.Upper("CONVMOD", QStringLiteral("Modalità di convocazione"), 40);
    i.Upper("CONVQUORUM", QStringLiteral("Quorum"), 30);
    i.Flag("CONVARBITRATO", QStringLiteral("Clausola arbitrale"));
    i.Row();
    // The notes are spread over two columns of 53 characters each. Text does not flow from one to
    // the other; the second has no caption and reads as a continuation.
    i.Upper("CONVNOTE1", QStringLiteral("Note"), 53, 40);
    i.Row();
    i.Upper("CONVNOTE2", QString(), 53, 40);
    i.Stretch();
  }
  {
    QWidget* p = NewPage(inner, QStringLiteral("Stato della società, situazione / ONLUS"), "PAGE_STATO");
    FieldRows i(this, p);
    i.Bind(&Company);
    i.Group(kCompanyGroup);
    i.Code("STATSOC", QStringLiteral("Stato della società"), 2, "STATSOC", "DATI_TABELLE", 30);
    i.Date("STATSOCDAL", QStringLiteral("dal"));
    i.Row();
    i.Code("SITSOC", QStringLiteral("Situazione"), 2, "SITSOC", "DATI_TABELLE", 30);
    i.Date("SITSOCDAL", QStringLiteral("dal"));
    i.Row();
    i.Upper("FUSIONECODFISC", QStringLiteral("Codice fiscale controparte fusione"), 16);
    i.Row();
    i.Code("ONLUS", QStringLiteral("ONLUS"), 2, "TIPOONLUS", "DATI_TABELLE", 30);
    i.Code("ONLUSATT", QStringLiteral("Attività ONLUS"), 2, "ATTONLUS", "DATI_TABELLE", 30);
    i.Stretch();
  }
}

// Builds the controls that ShowComposition fills. None is bound to a row of the subject, because
// the partners are saved by their own dialog and the totals are calculated.
void TWinDLGANAGRA::BuildPartnersPage(QWidget* page) {
  FieldRows r(this, page);
  // A bare tab bar and not a tab widget: one grid serves the current composition and the saved
  // ones, and changing tab reloads its rows. The tabs themselves are added by LoadPartnerTabs.
  SOCI_TAB = new QTabBar(page);
  SOCI_TAB->setObjectName("SOCI_TAB");
  r.Layout()->addWidget(SOCI_TAB);
  GRID_ANASOCI = new TMRXDBGrid(page);
  GRID_ANASOCI->setObjectName("GRID_ANASOCI");
  GRID_ANASOCI->SetDataSet(&Partners);
  r.Layout()->addWidget(GRID_ANASOCI, 1);
  r.Row();
  // Created directly and not through the row builder's Number, because it shows a sum taken from
  // partnerLines_ and has no column behind it. Read-only and without focus, it is skipped by the
  // keyboard; the amount in euro after it is set up the same way.
  SOCI_TOTPERC = new TMEditNum(page, nullptr);
  SOCI_TOTPERC->setObjectName("SOCI_TOTPERC");
  SOCI_TOTPERC->SetNrDec(2);
  SOCI_TOTPERC->setReadOnly(true);
  SOCI_TOTPERC->setFocusPolicy(Qt::NoFocus);
  r.Add(SOCI_TOTPERC, QStringLiteral("Tot. quote %"));
  SOCI_TOTEURO = new TMEditNum(page, nullptr);
  SOCI_TOTEURO->setObjectName("SOCI_TOTEURO");
  SOCI_TOTEURO->SetNrDec(2);
  SOCI_TOTEURO->setReadOnly(true);
  SOCI_TOTEURO->setFocusPolicy(Qt::NoFocus);
  r.Add(SOCI_TOTEURO, QStringLiteral("Euro"));
  // Start and end of the composition on display, as given by SummarizeComposition. The start is
  // also the date that a new period has to exceed when the partners are moved to history.
  SOCI_DAL = new TMEditDate(page, nullptr);
  SOCI_DAL->setObjectName("SOCI_DAL");
  SOCI_DAL->setReadOnly(true);
  r.Add(SOCI_DAL, QStringLiteral(" dal .."));
  SOCI_AL = new TMEditDate(page, nullptr);
  SOCI_AL->setObjectName("SOCI_AL");
  SOCI_AL->setReadOnly(true);
  SOCI_AL->setFocusPolicy(Qt::NoFocus);
  r.Add(SOCI_AL, QStringLiteral("al .."));
  // Receives the highest number among the saved compositions, which is not necessarily how many
  // there are.
  SOCI_NRSTO = NewDisplayEdit(page, nullptr, "SOCI_NRSTO", 3);
  r.Add(SOCI_NRSTO, QStringLiteral("Nr.Storici"));
  r.Row();
  // The buttons start with no state of their own here: ShowComposition enables or disables them
  // each time a composition is shown, and rewrites the tooltip of BSOCDEL to say whether a partner
  // or a saved composition would go.
  BSOCNEW = r.Button("BSOCNEW", QStringLiteral("Aggiungi nuovo socio"));
  BSOCVAR = r.Button("BSOCVAR", QStringLiteral("Visualizza/Varia dati socio"));
  BSOCDEL = r.Button("BSOCDEL", QStringLiteral("Elimina dati socio"));
  BSOCSTO = r.Button("BSOCSTO", QStringLiteral("Salva dati in storico\r\ne crea nuovo elenco soci"));
  BSOCPRINT = r.Button("BSOCPRINT", QStringLiteral("Stampa elenco soci"));
}

// Builds the options for the tax returns on the Returns row, which the representative page edits
// as well. The two destinations of the tax share concern individuals and are in the personal
// group; the other options are on an inner tab.
void TWinDLGANAGRA::BuildReturnsPage(QWidget* page) {
  FieldRows r(this, page);
  r.Bind(&Returns);
  r.Group(kPersonalGroup);
  r.Heading(QStringLiteral(" Destinazione 8 e 5 per mille"));
  r.Choice("DEST8MILLE", QStringLiteral("8 per mille"),
           Items({"0. ..", "1. Stato", "2. Chiesa cattolica", "3. Unione chiese cristiane avv. 7° gg",
                  "4. Assemblea di Dio", "5. Chiesa Valdese", "6. Chiesa Luterana",
                  "7. Unione comunità ebraiche italiane"}));
  r.Row();
  r.Choice("DEST5MILLE", QStringLiteral("5 per mille"),
           Items({"0. ..", "1. Sostegno volontariato", "2. Ricerca scientifica", "3. Ricerca sanitaria",
                  "4. Sostegno assoc. sportive", "5. Att. sociali comune di residenza"}));
  r.Upper("DEST5CODFISC", QStringLiteral("Codice fiscale beneficiario"), 16);
  r.Group(0);

  auto* inner = new QTabWidget(page);
  inner->setObjectName("PAGINE_DICHIARAZIONI");
  r.Layout()->addWidget(inner, 1);
  QWidget* p = NewPage(inner, QStringLiteral("Opzioni fiscali"), "PAGE_OPZIONI");
  FieldRows i(this, p);
  i.Bind(&Returns);
  ICIACCT1 = i.Flag("ICIACCT1", QStringLiteral("ICI acconto 1"));
  ICIACCT2 = i.Flag("ICIACCT2", QStringLiteral("ICI acconto 2"));
  ICIACCT3 = i.Flag("ICIACCT3", QStringLiteral("ICI acconto 3"));
  i.Flag("NOICICCP", QStringLiteral("No ICI c/c postale"));
  i.Flag("NOICIDIC", QStringLiteral("No dichiarazione ICI"));
  // Group taxation, transparency and the tax calculation are for corporations. The wider company
  // group takes over for the controlled foreign companies, and group 0 for the fields that suit
  // any subject.
  i.Group(kCorporationGroup);
  i.Row();
  i.Date("GRUPPOCESDATA", QStringLiteral("Fine tassazione di gruppo"));
  i.Flag("OKNI", QStringLiteral("Modello NI"));
  i.Date("MODNIDATA", QStringLiteral("del"));
  i.Choice("TIPOCALCIMP", QStringLiteral("Calcolo imposte"), Items({"0. Normale", "1. Trasparenza", "2. Consolidato"}));
  i.Row();
  i.Date("TRASPDATRIC", QStringLiteral("Trasparenza richiesta il"));
  i.Date("TRASPDATINI", QStringLiteral("dal"));
  i.Date("TRASPDATEND", QStringLiteral("al"));
  i.Group(kCompanyGroup);
  i.Row();
  i.Flag("CONTRA", QStringLiteral("Controllate estere"));
  i.Flag("CONTRB", QStringLiteral("[A]"));
  i.Flag("CONTRC", QStringLiteral("[B]"));
  i.Group(0);
  i.Row();
  i.Code("SOCOPCAUSEESC", QStringLiteral("Società di comodo: esclusione"), 2, "SOCOPESC", "DATI_TABELLE", 30);
  i.Flag("SOCOPTRASFORMAZIONE", QStringLiteral("Trasformazione"));
  i.Flag("SOCOPINTERPELLO", QStringLiteral("Interpello"));
  i.Row();
  // The region shown here is read-only and repeats a value edited elsewhere, so it is left
  // unbound. Returns must be bound again right after, or IRAPCODAGE and the options below would
  // edit nothing.
  i.Bind(nullptr);
  OPZ_CODREG = i.Shown("OPZ_CODREG", QStringLiteral("Regione"), 3);
  i.Bind(&Returns);
  i.Group(kBusinessGroup);
  IRAPCODAGE = i.Code("IRAPCODAGE", QStringLiteral("Codice aliquota Irap"), 6, "IRAP2011", "DATI_TABELLE", 30);
  i.Group(0);
  i.Upper("IRAPAGEDES", QStringLiteral("Note"), 80, 30);
  i.Group(kBusinessGroup);
  i.Row();
  // The VAT settlement period applies to any business, while the two ticks after it are limited to
  // companies. The ticks for the previous year go back to the business group, which is why it is
  // named twice.
  TIPOLIQ = i.Choice("TIPOLIQ", QStringLiteral("Liquidazione iva"),
                     Items({"0. ..", "1. Mensile", "2. Trimestrale + int.", "3. Trimestrale no int.",
                            "4. Trimestrale int. solo 4 trim."}));
  i.Group(kCompanyGroup);
  OKMENS = i.Flag("OKMENS", QStringLiteral("Mensile"));
  OKTRIM = i.Flag("OKTRIM", QStringLiteral("Trimestrale"));
  i.Group(kBusinessGroup);
  OKMENSPRE = i.Flag("OKMENSPRE", QStringLiteral("Mensile anno prec."));
  OKTRIMPRE = i.Flag("OKTRIMPRE", QStringLiteral("Trimestrale anno prec."));
  i.Group(0);
  i.Row();
  i.Flag("ANNODIV", QStringLiteral("Anno diverso"));
  i.Group(kBusinessGroup);
  i.Flag("OKTERZI", QStringLiteral("Terzi"));
  i.Group(0);
  i.Flag("IRAPESC", QStringLiteral("Esclusione Irap"));
  // A group used for these two controls alone, so that section II of the Irap form can be switched
  // separately from the other Irap options, which stay in group 0 or in the business one.
  i.Group(kIrapSection2Group);
  i.Flag("IRAPS2", QStringLiteral("Irap sez. II"),
         QStringLiteral("Barrare per compilare la sezione II del quadro IQ (metodo srl)"));
  i.Text("IRAPS2SCAD", QStringLiteral("scadenza opzione"), 4);
  i.Group(0);
  i.Stretch();
}

// The flags are columns of Subject, the accounting regimes columns of Returns, and two inner tabs
// hold the links and the notes. Members are kept for the controls named in the class; the others
// are handled through their rows.
void TWinDLGANAGRA::BuildFlagsPage(QWidget* page) {
  FieldRows r(this, page);
  r.Bind(&Subject);
  r.Heading(QStringLiteral(" Flag"));
  OKCONT = r.Flag("OKCONT", QStringLiteral("Contabilità"));
  OKFISC = r.Flag("OKFISC", QStringLiteral("Dichiarazioni"));
  OKPAGHE = r.Flag("OKPAGHE", QStringLiteral("Paghe"));
  OKCLIENTE = r.Flag("OKCLIENTE", QStringLiteral("Cliente dello studio"));
  // The client flag is displayed and not ticked by hand, so it is excluded from editing and from
  // the focus, as SCRCONOK is.
  OKCLIENTE->NotEnableVar = true;
  OKCLIENTE->setFocusPolicy(Qt::NoFocus);
  r.Group(kBusinessGroup);
  r.Row();
  OKAZIENDA = r.Flag("OKAZIENDA", QStringLiteral("Azienda"));
  OKPROF = r.Flag("OKPROF", QStringLiteral("Professionista"));
  // Changing the dataset does not change the group: the accounting regimes and the intra-Community
  // flag go to Returns and remain in the business group opened above.
  r.Bind(&Returns);
  r.Row();
  r.Code("TIPOCONTAZIENDA", QStringLiteral("Contabilità azienda"), 2, "TIPOCONT", "DATI_TABELLE", 20);
  r.Date("SCADCONTAZIENDA", QStringLiteral("scadenza opzione"));
  r.Row();
  r.Code("TIPOCONTPROF", QStringLiteral("Contabilità professionista"), 2, "TIPOCONT", "DATI_TABELLE", 20);
  r.Date("SCADCONTPROF", QStringLiteral("scadenza opzione"));
  r.Row();
  r.Flag("OKINTRA", QStringLiteral("Operazioni intracomunitarie"));
  r.Date("DATAINTRA", QStringLiteral("richiesta il"));
  r.Group(0);

  auto* inner = new QTabWidget(page);
  inner->setObjectName("PAGINE_FLAG");
  r.Layout()->addWidget(inner, 1);
  QWidget* links = NewPage(inner, QStringLiteral("Collegamenti"), "PAGE_COLLEGAMENTI");
  // A plain layout is enough, as the page holds a single grid and no bound field. The rows come
  // from LoadLinks, which runs again after a partner is added, changed or deleted.
  auto* box = new QVBoxLayout(links);
  GRID_LINKS = new TMRXDBGrid(links);
  GRID_LINKS->setObjectName("GRID_LINKS");
  GRID_LINKS->SetDataSet(&Links);
  box->addWidget(GRID_LINKS);
  QWidget* notes = NewPage(inner, QStringLiteral("Note"), "PAGE_NOTE");
  FieldRows n(this, notes);
  // The notes page has a new row builder and must be bound to Subject itself: the outer builder is
  // on Returns by now, and its binding would not carry over anyway.
  n.Bind(&Subject);
  NOTEDITTA = n.Memo("NOTEDITTA", QString());
  // Lets the memo take the free height of the page. This has to follow the creation of the memo,
  // because a stretch factor can be set just for a widget already in the layout.
  n.Layout()->setStretchFactor(NOTEDITTA, 1);
}

}  // namespace crv
