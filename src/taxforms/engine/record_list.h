#pragma once
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "common/outcome.h"
#include "taxforms/engine/record_list_file.h"
#include "taxforms/engine/record_source.h"

namespace crv {

class QuadroHost;
class TMemDataSet;

// The rows of a record list: its data files read record by record, each
// row the columns the list defines. Folders by the list's folder kinds
// ("A" "B" "C" "D" "E" "P"), each without a trailing separator.
class TRecordListReader {
 public:
  struct Folders {
    QString anacom, baseFisc, datiCom, dati, anaDitta, program;
  };
  // openFile reads the data files (as a run under way sees them); none:
  // the disk.
  TRecordListReader(Folders folders, int priceDecimals, int quantityDecimals, RecordSourceOpener openFile = {});
  ~TRecordListReader();

  // Chooses list n of the .HRC at path (n of 0 or less: the only valid one,
  // or the operator's choice): the refusals of the list window, named.
  Outcome ChooseList(const QString& path, int n, QuadroHost& host);
  const THRecList& List() const { return list_; }
  void SetList(const THRecList& list) { list_ = list; }

  // Opens the data files that exist; the main file's record count.
  int OpenFiles();
  void CloseFiles();
  // Reads record i of the main file and the linked records; false for an
  // empty main record.
  bool ReadRow(int i);
  int CurrentRecord(int file) const;
  // The value of column c (from 1) of the row read; false when an operand
  // that must be a number is not one.
  bool ColumnValue(int c, QString* text, char* resultType) const;
  // The decimals a decimals-source byte names.
  int DecimalsOf(char source) const;
  // Fills the list: columns FLD1..FLDn of their widths and the hidden
  // AUTOIDREC, one row per present main record; progress told per record.
  // False when a value could not be computed (the rows so far stay).
  bool FillList(TMemDataSet& table, const std::function<void(int done, int total)>& progress = {});

 private:
  struct File {
    bool usable = false;
    QString path;
    int recordSize = 0;
    QByteArray buffer;
    std::unique_ptr<RecordSource> source;
    int current = 0;
  };
  QString FolderOf(char kind) const;
  void ReadRecord(File& f, int record);
  bool OperandValue(int file, int position, int length, char type, bool second, QString* text, char* type_out) const;

  Folders folders_;
  int priceDecimals_, quantityDecimals_;
  RecordSourceOpener openFile_;
  THRecList list_;
  std::vector<File> files_;
};

}  // namespace crv
