/*
 * Finds list files, reads their sections into records, and walks a file together with the files it
 * links to. The readers here get their path from ChooseListFile, so an operator's file replaces
 * the standard one as a whole, not section by section. LoadListDefinition fills a complete record,
 * while a walk adds short ones that carry little more than the name, kind and title. The folder
 * override and the current list variables are process-wide: a walk leaves the last admitted
 * section in them.
 */
#include "data/lists/list_files.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include "common/folders.h"
#include "data/lists/list_context.h"
#include "data/lists/list_sql_text.h"
#include "platform/codepage.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace crv {

namespace {

// Two empty folders mean that no override is set.
ListFolders& OverrideFolders() {
  static ListFolders folders;
  return folders;
}

// Longer values are cut at this length without any report.
constexpr int kMaxValueLength = 2047;
constexpr int kMaxSeries = 99;
constexpr int kMaxChecks = 15;
// LINK keys may point back to a file already being walked; stop there.
constexpr int kMaxLinkDepth = 16;

QString ListPath(const QString& folder, const QString& listFile) {
  // QDir takes an empty path as the working directory, so without this test a missing folder
  // setting would pick up files from there.
  if (folder.isEmpty()) return {};
  return ResolvePath(QDir(folder).filePath(listFile + QStringLiteral(".LST")));
}

// The standard lists are stored in UTF-8; an operator's own, from older
// installations, in Windows-1252.
bool LoadListFile(IniFile& ini, const QString& path) {
  QString text;
  if (!ReadTextFileUtf8OrAnsi(path, text)) return false;
  ini.setText(text);
  return true;
}

QString Read(const IniFile& ini, const QString& section, const QString& key) {
  return ini.readString(section, key).left(kMaxValueLength);
}

// Reads KEY1, KEY2 ... up to max; the first empty value ends the series.
QStringList ReadSeries(const IniFile& ini, const QString& section, const QString& key, int max) {
  QStringList out;
  // Stopping at a gap keeps position and key number in step: entry i of the result is key i + 1.
  // With FLD1, FLD2 and FLD4 present, the result has two entries.
  for (int n = 1; n <= max; ++n) {
    const QString v = Read(ini, section, key + QString::number(n));
    if (v.isEmpty()) break;
    out << v;
  }
  return out;
}

// The three lists must grow together, because the query takes the condition and the tag of a tab
// by the same number.
void AddTab(TObjRec* rec, const QString& caption, const QString& condition, const QString& tag) {
  rec->TabCaptions << caption;
  rec->TabConditions << condition;
  rec->TabTags << tag;
}

// One entry can give several tabs. The two automatic forms hold field, condition and tag after the
// keyword, while a plain entry holds caption, condition and tag. Commas separate the elements, so
// a condition cannot contain one.
void ExpandTabs(TObjRec* rec, const QStringList& entries) {
  const ListCompanyValues& company = CurrentListCompanyValues();
  const int year = company.FiscalYear();
  for (const QString& entry : entries) {
    const QString head = ListElement(entry, 0);
    const QString field = ListElement(entry, 1);
    const QString condition = ListElement(entry, 2);
    const QString tag = ListElement(entry, 3);
    if (head == QLatin1String("@AUTOMESI")) {
      for (int month = 1; month <= 12; ++month) {
        QString c = condition;
        // The condition is a pattern: its %1 becomes the range of that month in the fiscal year,
        // applied to the field.
        c.replace(QStringLiteral("%1"), SqlMonthRangeText(field, year, month));
        AddTab(rec, QLocale().monthName(month, QLocale::ShortFormat), c, tag);
      }
    } else if (head == QLatin1String("@AUTOANNOFISC")) {
      // For fiscal year 2024 the tabs are 2022, 2023, 2024 and 2025. If they are the first tabs,
      // the default becomes "3", the 1-based position of 2024.
      for (int y = year - 2; y <= year + 1; ++y) {
        QString c = condition;
        c.replace(QStringLiteral("%1"), field + QStringLiteral("=\"") + QString::number(y) + QLatin1Char('"'));
        AddTab(rec, QString::number(y), c, tag);
        // A default written in the file wins, which works because TAB.DEFAULT is read before the
        // tabs are expanded.
        if (y == year && rec->TabDefault.isEmpty()) rec->TabDefault = QString::number(rec->TabCaptions.size());
      }
    } else {
      AddTab(rec, head, field, ListElement(entry, 2));
    }
  }
}

// A missing element is stored as an empty string rather than skipped, so the three lists keep the
// same length.
void ReadTriples(const QStringList& entries, QStringList& captions, QStringList& conditions, QStringList& tags) {
  for (const QString& e : entries) {
    captions << ListElement(e, 0);
    conditions << ListElement(e, 1);
    tags << ListElement(e, 2);
  }
}

// A LINK value decides before TYPE is looked at, and an unknown or empty TYPE counts as a query.
TListObjectKind KindOf(const QString& link, const QString& type) {
  if (!link.isEmpty()) return lkLink;
  if (type == QLatin1String("VIEW")) return lkView;
  if (type == QLatin1String("OBJLINK")) return lkObjLink;
  return lkQuery;
}

// One walk over a file and the files its LINK keys name. Each (file,
// section) is listed once: a LINK back to a file being walked is a cycle,
// reported and not followed, and a section reached again through another
// path is not listed twice, so damaged files cannot make the walk grow
// without bound.
struct ListWalk {
  TListObjectKinds filter;
  TObjLib* lib;
  ListWalkTarget* target;
  // Holds the sections met so far, admitted or not. Entries stay for the whole walk, unlike those
  // of openFiles.
  QSet<QString> visited;
  QStringList openFiles;  // the files being walked, outermost first
  QString problem;

  static QString Key(const QString& file, const QString& section) {
    // Names are compared in upper case. The separator keeps file "AB" with section "C" apart from
    // file "A" with section "BC".
    return file.toUpper() + QLatin1Char('\x1f') + section.toUpper();
  }

  // Goes depth first, in the order of the sections in the file. A file that is missing or cannot
  // be read is passed over without a report.
  void Run(const QString& listFile, void* parent, int depth) {
    // openFiles already stops loops; this bounds a long chain of different files. The first file
    // has depth 0, so up to 17 files can be nested.
    if (depth > kMaxLinkDepth) {
      Report(QStringLiteral("Collegamenti tra liste troppo profondi nel file %1.LST").arg(listFile));
      return;
    }
    const QString path = ChooseListFile(listFile);
    if (path.isEmpty()) return;
    IniFile ini;
    if (!LoadListFile(ini, path)) return;
    for (const QString& section : ini.sectionNames()) {
      const QString key = Key(listFile, section);
      if (visited.contains(key)) continue;  // listed already, or a header written twice
      visited.insert(key);
      const QString link = Read(ini, section, QStringLiteral("LINK"));
      QString title = Read(ini, section, QStringLiteral("TITOLO"));
      if (title.isEmpty()) title = section;
      const TListObjectKind kind =
          KindOf(link, link.isEmpty() ? Read(ini, section, QStringLiteral("TYPE")) : QString());
      // When a LINK section is not admitted, the entries of its file hang directly under the
      // parent instead.
      void* node = parent;
      if (filter.Admits(kind)) {
        // Set before AddEntry is called, so the target finds the current list variables already
        // pointing at this section.
        CurrentListFile = listFile;
        CurrentListSection = section;
        CurrentListKind = kind;
        TObjRec* rec = nullptr;
        // The library owns the record. Without a library the target receives a null record.
        if (lib) rec = lib->At(AddListObject(*lib, listFile, section, kind, link, title));
        if (target) node = target->AddEntry(parent, title, listFile, section, kind, rec);
      }
      if (link.isEmpty()) continue;
      // If A links to B and B links back to A, openFiles holds A and B when the second link is
      // read, so it is reported. The walk then goes on with the next section of B.
      if (openFiles.contains(link.toUpper())) {
        // Following it would list its sections inside themselves.
        Report(QStringLiteral("Errore di configurazione: il file %1.LST, sezione [%2], "
                              "collega la lista %3 che la contiene")
                   .arg(listFile, section, link));
        continue;
      }
      // Pushed and popped around the call, so openFiles holds the current path alone. A file
      // linked from two separate branches is therefore not reported as a loop; the second time,
      // visited skips its sections.
      openFiles << link.toUpper();
      Run(link, node, depth + 1);
      openFiles.removeLast();
    }
  }

  void Report(const QString& text) {
    // Keeps the first problem; later ones are dropped.
    if (problem.isEmpty()) problem = text;
  }
};

}  // namespace

// The configuration folders of the folder layout.
ListFolders DefaultListFolders() {
  if (ProgramFolder.isEmpty()) return {};
  const QString code = CurrentListCompanyValues().operatorCode;
  // The code is joined straight to the folder name: code 07 gives config/user07. Without an
  // operator the folder is empty and just the standard one is searched.
  return {code.isEmpty() ? QString() : QDir(ProgramFolder).filePath(QStringLiteral("config/user") + code),
          ConfigToolkitFolder.isEmpty() ? QDir(ProgramFolder).filePath(QStringLiteral("config/toolkit"))
                                        : ConfigToolkitFolder};
}

ListFolders CurrentListFolders() {
  const ListFolders& o = OverrideFolders();
  // One folder is enough to make the override count; the other then stays empty and is not filled
  // from the defaults.
  if (!o.operatorFolder.isEmpty() || !o.standardFolder.isEmpty()) return o;
  return DefaultListFolders();
}

void SetListFolders(const ListFolders& folders) { OverrideFolders() = folders; }

QString ChooseListFile(const QString& listFile) {
  if (listFile.isEmpty()) return {};
  const ListFolders folders = CurrentListFolders();
  for (const QString& folder : {folders.operatorFolder, folders.standardFolder}) {
    const QString path = ListPath(folder, listFile);
    if (!path.isEmpty() && QFileInfo(path).isFile()) return path;
  }
  return {};
}

bool LoadListDefinition(TObjRec* rec, const QString& listFile, const QString& section) {
  if (!rec || listFile.isEmpty() || section.isEmpty()) return false;
  const QString path = ChooseListFile(listFile);
  if (path.isEmpty()) return false;
  // Reset comes after the file is found: a missing file leaves the record as it was, while a read
  // failure leaves it empty.
  rec->Reset();
  IniFile ini;
  if (!LoadListFile(ini, path)) return false;
  auto r = [&](const char* key) { return Read(ini, section, QLatin1String(key)); };
  rec->ListFile = listFile;
  rec->Section = section;
  rec->Title = r("TITOLO");
  rec->Link = r("LINK");
  rec->OrderBy = r("ORDERBY");
  rec->WhereConst = r("WHERE.CONST");
  rec->WhereOkPrint = r("WHERE.OKPRINT");
  rec->WhereOkDelete = r("WHERE.OKDELETE");
  rec->WherePreselect = r("WHERE.PRESELECT");
  rec->WhereStorico = r("WHERE.STORICO");
  rec->WherePTable = r("WHERE.PTABLE");
  rec->WhereRange = r("WHERE.RANGE");
  rec->WhereSubsel = r("WHERE.SUBSEL");
  rec->ObjLink = r("OBJLINK");
  rec->ObjLinkLib = r("OBJLINK.LIB");
  rec->ObjLinkName = r("OBJLINK.NAME");
  rec->ObjLinkTitle = r("OBJLINK.TITOLO");
  rec->ObjLinkWhere = r("OBJLINK.WHERE");
  rec->ObjLinkHide = r("OBJLINK.HIDE");
  rec->RetKey = r("RETKEY");
  rec->HideMulti = r("HIDEMULTI");
  rec->RetKeyPTable = r("RETKEY.PTABLE");
  // Without its own key, the PTABLE mode returns the same field as the normal one.
  if (rec->RetKeyPTable.isEmpty()) rec->RetKeyPTable = rec->RetKey;
  rec->RetDes = r("RETDES");
  rec->LocateField = r("LOCATE.FIELD");
  rec->LocateInfo = r("LOCATE.INFO");
  rec->Distinct = r("MODEQUERY") == QLatin1String("DISTINCT");
  rec->Master = r("MASTER");
  rec->Database = r("DATABASE");
  rec->TreeLevel = r("TREE.LIV");
  rec->TreeDes = r("TREE.DES");
  rec->TabDisable = r("TAB.DISABLE");
  rec->TabDefault = r("TAB.DEFAULT");
  rec->SpeedTable = r("SPEEDTABLE");
  rec->SpeedIndex = r("SPEEDINDEX");

  rec->Fields = ReadSeries(ini, section, QStringLiteral("FLD"), kMaxSeries);
  // LINK1, LINK2 and so on describe table joins; the plain LINK key read above names another list
  // file.
  rec->Links = ReadSeries(ini, section, QStringLiteral("LINK"), kMaxSeries);
  rec->Plists = ReadSeries(ini, section, QStringLiteral("PLIST"), kMaxSeries);
  ExpandTabs(rec, ReadSeries(ini, section, QStringLiteral("WHERE.TAB"), kMaxSeries));
  ReadTriples(ReadSeries(ini, section, QStringLiteral("WHERE.CHECK"), kMaxChecks), rec->CheckCaptions,
              rec->CheckConditions, rec->CheckTags);
  ReadTriples(ReadSeries(ini, section, QStringLiteral("WHERE.PLIST"), kMaxChecks), rec->ChoiceCaptions,
              rec->ChoiceConditions, rec->ChoiceTags);
  // Counted after expansion: a single @AUTOMESI entry adds twelve to TabCount. ColumnTagActive
  // relies on that count.
  rec->FieldCount = int(rec->Fields.size());
  rec->LinkCount = int(rec->Links.size());
  rec->PlistCount = int(rec->Plists.size());
  rec->TabCount = int(rec->TabCaptions.size());
  rec->CheckCount = int(rec->CheckCaptions.size());
  rec->ChoiceCount = int(rec->ChoiceCaptions.size());
  return true;
}

QString WalkListFile(const QString& listFile, TListObjectKinds filter, TObjLib* lib,
                     ListWalkTarget* target, void* parent) {
  ListWalk walk{filter, lib, target, {}, {}, {}};
  // The starting file must be on the list too, or a link straight back to it would not be seen as
  // a loop.
  walk.openFiles << listFile.toUpper();
  walk.Run(listFile, parent, 0);
  return walk.problem;
}

int CountListObjects(const QString& listFile, TListObjectKinds filter) {
  // The records live in this local library and are deleted on return. The walk still overwrites
  // the current list variables when it admits a section.
  TObjLib lib;
  WalkListFile(listFile, filter, &lib, nullptr);
  return lib.Count();
}

QString FindListSection(const QString& listFile, const QString& wanted) {
  const QString path = ChooseListFile(listFile);
  if (path.isEmpty()) return {};
  IniFile ini;
  if (!LoadListFile(ini, path)) return {};
  const QStringList sections = ini.sectionNames();
  if (sections.isEmpty()) return {};
  return sections.contains(wanted) ? wanted : sections.first();
}

bool ListSectionExists(const QString& listFile, const QString& section) {
  if (listFile.isEmpty()) return false;
  // The file every other reader uses: the operator's own replaces the standard one.
  const QString path = ChooseListFile(listFile);
  QString text;
  if (path.isEmpty() || !ReadTextFileUtf8OrAnsi(path, text)) return false;
  const QString header = QLatin1Char('[') + section + QLatin1Char(']');
  // Works on the raw text, not on parsed sections, so the header must match in case as well.
  // Trailing blanks are dropped, with the carriage return that a Windows line keeps after the
  // split; leading blanks prevent a match.
  for (QString line : text.split(QLatin1Char('\n'))) {
    while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
    if (line == header) return true;
  }
  return false;
}

}  // namespace crv
