/*
 * Turns a record list into table rows. ChooseList (or SetList) fixes list_, OpenFiles builds
 * files_ in the list's order, ReadRow loads one record of each file into its buffer, and
 * ColumnValue computes from those buffers, so the calls depend on one another in that order.
 * FillList makes the whole pass itself once a list is set. File numbers, record numbers and
 * columns count from 1, while the containers behind them count from 0.
 */
#include "taxforms/engine/record_list.h"

#include <QFileInfo>

#include <climits>
#include <cmath>

#include "common/rounding.h"
#include "common/formats.h"
#include "common/text_routines.h"
#include "data/mem_dataset.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/data_file_reader.h"
#include "taxforms/engine/field_values.h"
#include "taxforms/engine/mbf.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/quadro_host.h"

namespace crv {
namespace {

// Points are dropped as thousands marks and the comma becomes the decimal point: "1.234,50" reads
// as 1234.5, but "1.5" as 15. Blank text succeeds as 0, so an empty operand does not stop a
// calculation.
bool ReadNumber(const QString& text, double* value) {
  QString t = text.trimmed();
  if (t.isEmpty()) {
    *value = 0;
    return true;
  }
  t.replace(QLatin1Char('.'), QString()).replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  *value = t.toDouble(&ok);
  return ok;
}

}  // namespace

TRecordListReader::TRecordListReader(Folders folders, int priceDecimals, int quantityDecimals,
                                     RecordSourceOpener openFile)
    : folders_(std::move(folders)),
      priceDecimals_(priceDecimals),
      quantityDecimals_(quantityDecimals),
      openFile_(std::move(openFile)) {}

TRecordListReader::~TRecordListReader() { CloseFiles(); }

Outcome TRecordListReader::ChooseList(const QString& path, int n, QuadroHost& host) {
  QList<THRecList> lists;
  qint64 bad = 0;
  if (!QFileInfo::exists(path)) return Outcome::Failure(QStringLiteral("Non esiste il file: ") + path);
  if (!ReadRecordListFile(path, &lists, &bad))
    return Outcome::Failure(QStringLiteral("Lista ") + QString::number(n) + QStringLiteral(" non valida: ") + path);
  QStringList titles;
  QList<int> valid;
  // valid keeps, for each title offered, its index in lists, so a choice among the titles can be
  // led back to its record.
  for (int i = 0; i < lists.size(); ++i)
    if (lists.at(i).valid) {
      titles << lists.at(i).title;
      valid << i;
    }
  if (valid.isEmpty()) return Outcome::Failure(QStringLiteral("Non ci sono liste definite in: ") + path);
  if (n > valid.size())
    return Outcome::Failure(QStringLiteral("Numero lista ") + QString::number(n) + QStringLiteral(" fuori range in: ") +
                            path);
  int index = -1;
  if (n > 0) {
    index = n - 1;
  } else if (valid.size() == 1) {
    index = valid.first();
  } else {
    const int chosen = host.SelectFromList(QStringLiteral("Selezionare la lista"), titles, 0);
    // An answer outside the titles ends with a failure that carries no text.
    if (chosen < 0 || chosen >= valid.size()) return Outcome::Failure(QString());
    index = valid.at(chosen);
  }
  const THRecList& chosen = lists.at(index);
  // Checked before list_ is set: a refused list leaves the earlier one in place, and the reading
  // code gets operands that lie inside their records. SetList makes no such check.
  if (!chosen.valid || !RecordListFault(chosen).isEmpty())
    return Outcome::Failure(QStringLiteral("Lista ") + QString::number(n) + QStringLiteral(" non valida: ") + path);
  list_ = chosen;
  return Outcome::Success();
}

// An unknown kind gives an empty folder, which OpenFiles turns into an unusable file with an empty
// path.
QString TRecordListReader::FolderOf(char kind) const {
  switch (kind) {
    case 'A': return folders_.anacom;
    case 'B': return folders_.baseFisc;
    case 'C': return folders_.datiCom;
    case 'D': return folders_.dati;
    case 'E': return folders_.anaDitta;
    case 'P': return folders_.program;
    default: return {};
  }
}

int TRecordListReader::OpenFiles() {
  CloseFiles();
  files_.resize(list_.files.size());
  for (int i = 0; i < list_.files.size(); ++i) {
    const THRecTable& t = list_.files.at(i);
    File& f = files_[i];
    const QString folder = FolderOf(t.folderKind);
    // ".@" stands for the data files' extension, whoever wrote the list.
    QString name = t.name;
    name.replace(QStringLiteral(".@"), QStringLiteral(".DAT"));
    f.path = folder.isEmpty() ? QString() : ResolvePath(folder + QLatin1Char('/') + name);
    f.recordSize = t.recordSize;
    // A file that stays unusable still has a blank record, so operands on it can be read like the
    // others; qMax keeps at least one byte in it.
    f.buffer = EmptyRecord(qMax(1, f.recordSize));
    if (f.path.isEmpty() || f.recordSize <= 0) continue;
    if (openFile_) f.source = openFile_(f.path, f.recordSize);
    if (!f.source) f.source = std::make_unique<DataFileReader>(f.path, f.recordSize);
    f.usable = f.source->Exists();
  }
  // Without the main file there are no rows, whatever the linked files hold. The count is capped
  // because record numbers are int here.
  if (files_.empty() || !files_.front().usable) return 0;
  return int(qMin<qint64>(files_.front().source->Count(), INT_MAX));
}

void TRecordListReader::CloseFiles() { files_.clear(); }

// The buffer is blanked and current set to 0 first, so every early return leaves an empty record
// and not the one of the row before.
void TRecordListReader::ReadRecord(File& f, int record) {
  f.buffer = EmptyRecord(qMax(1, f.recordSize));
  f.current = 0;
  if (record <= 0 || !f.usable) return;
  const QByteArray bytes = f.source->Record(record);
  // The size test comes first: it refuses short and absent records, and so at(0) is not reached on
  // empty bytes.
  if (bytes.size() != f.recordSize || !IsPresentStatus(bytes.at(0))) return;
  f.buffer = bytes;
  f.current = record;
}

int TRecordListReader::CurrentRecord(int file) const {
  return file >= 1 && file <= int(files_.size()) ? files_[file - 1].current : 0;
}

// Links are followed in order, so a link's value may come from the main record or from a file
// linked before it. An empty main record blanks the linked ones too, lest they keep the previous
// row's data.
bool TRecordListReader::ReadRow(int i) {
  if (files_.empty()) return false;
  ReadRecord(files_[0], i);
  const bool valid = files_[0].current > 0;
  for (int n = 1; n <= list_.links.size() && n < int(files_.size()); ++n) {
    if (!valid) {
      files_[n].buffer = EmptyRecord(qMax(1, files_[n].recordSize));
      files_[n].current = 0;
      continue;
    }
    const THRecLink& link = list_.links.at(n - 1);
    int record = files_[0].current;
    if (link.kind != 'S') {
      QString text;
      char type = 'A';
      double value = 0;
      if (!OperandValue(link.value.file, link.value.position, link.value.length, link.value.type, false, &text, &type) ||
          !ReadNumber(text, &value))
        value = 0;
      // A value that names no record (past any file, negative) reads none.
      record = value >= 1 && value <= 2147483647.0 ? int(value) : 0;
    }
    ReadRecord(files_[n], record);
  }
  return valid;
}

// Position 0 stands for the file's current record number, given as text of type 'A'. A file number
// outside the list gives empty text. second matters to dates alone, where it shortens the year.
bool TRecordListReader::OperandValue(int file, int position, int length, char type, bool second, QString* text,
                                     char* typeOut) const {
  *typeOut = 'A';
  text->clear();
  if (file < 1 || file > int(files_.size())) return true;
  const File& f = files_[file - 1];
  if (position == 0) {
    *text = QString::number(f.current);
    return true;
  }
  const FieldValue v = ReadRecordValue(f.buffer, position, length,
                                       type == '!'   ? kStorageSingle
                                       : type == '#' ? kStorageDouble
                                       : type == '%' ? kStorageInteger
                                                     : kStorageText);
  switch (type) {
    case '!':
    case '#':
    case '%':
      *typeOut = type;
      *text = GeneralNumberText(v.number);
      return true;
    case 'D':
      *text = v.text;
      // "31122004" becomes "31/12/2004", or "31/12/04" as a second operand.
      if (!text->isEmpty())
        *text = text->mid(0, 2) + '/' + text->mid(2, 2) + '/' + (second ? text->mid(6, 2) : text->mid(4, 4));
      return true;
    default:
      *text = v.text;
      return true;
  }
}

int TRecordListReader::DecimalsOf(char source) const {
  if (source == 'D' || source == 'L') return priceDecimals_;
  if (source == 'Q') return quantityDecimals_;
  if (source >= '0' && source <= '9') return source - '0';
  return 0;
}

// A direct column is its operand, or the value-list item that operand numbers; a computed one
// joins two operands. A column number outside the list returns true and leaves the outputs
// untouched.
bool TRecordListReader::ColumnValue(int c, QString* text, char* resultType) const {
  if (c < 1 || c > list_.columns.size()) return true;
  const THRecField& f = list_.columns.at(c - 1);
  char t1 = 'A', t2 = 'A';
  QString x1, x2;
  OperandValue(f.file, f.position, f.length, f.type, false, &x1, &t1);
  if (f.Direct()) {
    *text = x1;
    *resultType = t1;
    // The list positions count bytes from 1, so the range is cut before decoding: 5 to 12 takes 8
    // bytes from index 4. In "Uno|Due" the value 2 shows "Due"; a number outside the items shows
    // nothing.
    if (f.listFirst != 0) {
      const QByteArray range = list_.valueListText.mid(f.listFirst - 1, f.listLast - f.listFirst + 1);
      const QStringList items = DecodeText(range, CodePage::Cp850).trimmed().split(QLatin1Char('|'));
      double k = 0;
      ReadNumber(x1, &k);
      *text = k >= 1 && k <= items.size() ? items.at(int(k) - 1).trimmed() : QString();
    }
    return true;
  }
  // Operand 2 is read with operand 1's type byte.
  OperandValue(f.file2, f.position2, f.length2, f.type, true, &x2, &t2);
  *resultType = (t1 == 'A' || t2 == 'A') ? 'A' : (t1 == '#' || t2 == '#') ? '#' : (t1 == '!' || t2 == '!') ? '!' : '%';
  const QByteArray arithmetic = "%*+-/ABCD^";
  // Any other operator byte, 0 included, joins the two texts.
  if (!arithmetic.contains(f.op)) {
    *text = x1 + x2;
    return true;
  }
  double x = 0, y = 0;
  if (!ReadNumber(x1, &x) || !ReadNumber(x2, &y)) return false;
  const int d = DecimalsOf(f.decimals);
  auto R = [d](double v) { return RoundAmount(d, v); };
  double r = 0;
  // Products, sums and differences are not rounded here; percentages and quotients are, to d
  // decimals. With x = 250 and y = 22, '%' gives 55, 'A' 305 and 'B' 195.
  switch (f.op) {
    case '%': r = R(x * y / 100); break;
    case '*': r = x * y; break;
    case '+': r = x + y; break;
    case '-': r = x - y; break;
    case '/': r = y == 0 ? 0 : R(x / y); break;
    case 'A': r = R(x + x * y / 100); break;
    case 'B': r = R(x - x * y / 100); break;
    // y = -100 would divide by zero: shown as 0, like "/" by zero.
    case 'C': r = y == -100 ? 0 : R(x + x / (1 + y / 100)); break;
    case 'D': r = y == -100 ? 0 : R(x - x / (1 + y / 100)); break;
    // '^' takes a percentage back out: 122 with 22 gives 100, and 'D' gives the 22 removed.
    default: r = y == -100 ? 0 : R(x / (1 + y / 100)); break;
  }
  *text = GeneralNumberText(r);
  return true;
}

// Rebuilds the table's fields from the list, then adds rows in record order. The data files are
// left open afterwards, until CloseFiles, the next OpenFiles or the destructor.
bool TRecordListReader::FillList(TMemDataSet& table, const std::function<void(int, int)>& progress) {
  table.Close();
  table.FieldsDefinition.Clear();
  for (int c = 1; c <= list_.columns.size(); ++c)
    table.FieldsDefinition.Add(QStringLiteral("FLD") + QString::number(c), ftString,
                               qMax(1, list_.columns.at(c - 1).width));
  table.FieldsDefinition.Add(QStringLiteral("AUTOIDREC"), ftInteger);
  table.Open();
  const int count = OpenFiles();
  bool complete = true;
  for (int i = 1; i <= count; ++i) {
    if (ReadRow(i)) {
      QStringList values;
      for (int c = 1; c <= list_.columns.size() && complete; ++c) {
        QString text;
        char type = 'A';
        if (!ColumnValue(c, &text, &type)) {
          complete = false;
          break;
        }
        // Doubles alone are put in the column's decimals; other types keep the text ColumnValue
        // made.
        if (type == '#') {
          double v = 0;
          ReadNumber(text, &v);
          text = FormatNumberText(v, DecimalsOf(list_.columns.at(c - 1).decimals), true);
        }
        values << text;
      }
      // Leaving before Append keeps a half-computed row out of the table.
      if (!complete) break;
      table.Append();
      for (int c = 1; c <= values.size(); ++c)
        table.FieldByName(QStringLiteral("FLD") + QString::number(c))->SetAsString(values.at(c - 1).left(qMax(1, list_.columns.at(c - 1).width)));
      // Empty main records are skipped, so row and record numbers can differ; this field keeps the
      // record's own.
      table.FieldByName(QStringLiteral("AUTOIDREC"))->SetAsInteger(i);
      table.Post();
    }
    // Told for skipped records as well, so done reaches total on a complete pass.
    if (progress) progress(i, count);
  }
  return complete;
}

}  // namespace crv
