#pragma once
#include "common/outcome.h"
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include "taxforms/engine/pcode_types.h"

namespace crv {

class QuadroHost;
class StagedFiles;
class TConfPCode;

// One line of a model's section menu.
struct TQuadriMnuItem {
  int level = 0;           // characters of field 0: the tree depth (0 and 1 top level)
  QString folderWord;      // folder of the quadro's programs, a word of VirtualPathFromName
  QString quadro;          // empty for a heading
  int statusIndex = 0;     // position of the status digit in the .SET record, 1-255
  QString code;            // another code that selects the quadro
  QString keyText;
  QString caption;
  int record = 0;          // the record it stands for in a multi-record quadro
  bool flag = false;
  int number = 0;
  int previousStatus = 0;
  int status = 0;
  int keyIndex = 0;
  // With tree nodes: the parent item (index in the list, -1 top level) and
  // the picture of the node.
  bool hasNode = false;
  int parent = -1;
  int image = 0;
};

// The section menu of a model: its .MNU file lists the quadri as a tree of
// items and its .SET file keeps one status digit per quadro ("0" not
// required, "1" required, "2" with data ...). The quadro engine asks it for
// folders and statuses; a window may show the items as a tree
// (TQuadriMnuTree). Names and codes compare exactly.
class TQuadriMnu {
 public:
  explicit TQuadriMnu(TConfPCode* conf = nullptr) : conf_(conf) {}

  TConfPCode* ConfPCode() const { return conf_; }
  void SetConfPCode(TConfPCode* conf) { conf_ = conf; }
  void SetHost(QuadroHost* host) { host_ = host; }
  TVirtualPath VirtualPathMnu = vPathBinMod;
  TVirtualPath VirtualPathStatus = vPathDati;
  QString CurrentMnu;
  QString CurrentFileStatus;
  QString NoLoadQuadri;
  const QString& CurrentQuadro() const { return currentQuadro_; }
  void SetCurrentQuadro(const QString& name);
  TVirtualPath CurrentQuadroVirtualBin() const { return currentQuadroBin_; }
  const QString& Title() const { return title_; }
  bool IsOpen() const { return open_; }
  const QList<TQuadriMnuItem>& Items() const { return items_; }

  std::function<void(bool& abort)> onTestOpen;
  std::function<void()> onBeforeOpenMnu, onOpenMnu, onCloseMnu, onChangeTitle;
  std::function<void(QString& buffer, bool& abort)> onControlAddVoce;
  std::function<void(int number, QString& buffer, bool& abort)> onInsertVoce;
  std::function<void(const QString& pathBin, const QString& quadro, bool& multiRecord, bool& empty)> onTestIsEmpty;
  std::function<void(const TQuadriMnuItem& item)> onChangeStatus;
  std::function<void(const TQuadriMnuItem& item, int& keyIndex)> onInsertKeyDisplay;

  // Loads the menu; listOnly: items without tree nodes.
  void OpenMnu(bool listOnly);
  void CloseMnu();
  int FindStatusIndex(const QString& quadro, int record) const;
  TVirtualPath GetQuadroVirtualBin(const QString& quadro) const;
  const TQuadriMnuItem* FindItemByStatusIndex(int index) const;
  QString QuadroNameByStatusIndex(int index) const;
  QString QuadroNameByCode(const QString& code) const;
  bool SelectQuadroByCode(const QString& code);
  // The status digit of the quadro, read from the .SET file at every call;
  // 3 without a status index in 1-255.
  int GetQuadroStatus(const QString& quadro, int record);
  // The failure: the quadro has no status index, or the .SET cannot be
  // written (its reason and kind: another station holding it, the disk).
  Outcome SetQuadroStatus(const QString& quadro, int status, int record);
  bool SelectNextFilled();
  bool SelectPrevFilled();
  // The 256-byte status record: "#" and 255 "0" without a file.
  QByteArray ReadStatusFile();
  // While a quadro reads or sets a status: the files as its run (or the
  // run that showed it) sees them, and whether a run is under way (a status
  // set is then kept when the run completes, else written at once).
  StagedFiles* runFiles = nullptr;
  bool runUnderWay = false;
  Outcome WriteStatusFile(const QByteArray& record);
  QString MenuFolder() const;
  QString StatusFolder() const;
  // The picture of an item (Part of the tree): by its status, or asked of
  // onTestIsEmpty for a quadro without a status index.
  int ImageOf(const TQuadriMnuItem& item) const;

  static constexpr int kMaxLevel = 10;
  static constexpr int kStatusSize = 256;

 private:
  void HandleLine(QString line, const QByteArray& status, bool listOnly, int* levelTable);
  void Report(const QString& message) const;

  TConfPCode* conf_ = nullptr;
  QuadroHost* host_ = nullptr;
  QString currentQuadro_;
  TVirtualPath currentQuadroBin_ = vPathBinMod;
  QString title_;
  bool open_ = false;
  QList<TQuadriMnuItem> items_;
};

// One line of a .MNU file as the parser reads it back: the level as that
// many "1", then the nine other fields.
QString MenuLineText(const TQuadriMnuItem& item);
// Writes a .MNU file (CP850, CR LF): "@TITLE," and the title, then a line
// per item; false when the file cannot be written.
bool WriteMenuFile(const QString& path, const QString& title, const QList<TQuadriMnuItem>& items);

}  // namespace crv
