/*
 * Reads go through GetValueAt and writes through PutValueAt, both working on a TFieldAddress that
 * gives slot, position, length and storage type. Callers with a field number get the address from
 * the field's record; callers with a program operand decode it. PutFieldText and AdjustFieldNumber
 * add what follows a change: the manual field's source, the queued change event and the repaint.
 * PutFieldValue stops at the buffer, so it neither queues an event nor refreshes the screen.
 */
#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "platform/codepage.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/pcode_numbers.h"
#include "taxforms/engine/pcode_quadro.h"

// Reading and writing one field's value in the record buffer of its slot.
// A value that does not lie whole inside its buffer reads empty and is never
// written.

namespace crv {

TFieldAddress TPCodeQuadro::FieldAddress(int field) const { return TFieldAddress::Of(field, FieldRecord(field)); }

// Lines count from 1; a line past the end of the file reads empty, as does a file that cannot be
// locked or opened.
QString TPCodeQuadro::TextDataLine(int line, int length) {
  if (line <= 0 || length <= 0) return {};
  const QString path = TableFolder(QStringLiteral("DATI"), QString(), QString()) + currentQuadro_ + QStringLiteral(".NTW");
  // Notes a run removed ("DELNOT") are gone for it.
  if (StagedFiles* files = FileViews(); files && !files->Look(path, 1)->Exists()) return {};
  CommitGuard guard;  // read whole: no commit writes it meanwhile
  if (!guard.Take(path, kGuardWaitMs, GuardMode::Shared)) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (int n = 1; !file.atEnd(); ++n) {
    QByteArray text = file.readLine(64 * 1024);
    if (n < line) continue;
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    // The length is applied to the bytes before decoding; CP850 has one byte per character, so it
    // counts characters as well.
    return DecodeText(text.left(length), CodePage::Cp850);
  }
  return {};
}

FieldValue TPCodeQuadro::GetValueAt(const TFieldAddress& a) {
  FieldValue v;
  v.storageType = a.storageType;
  // A slot held by a secondary quadro is answered by that quadro, before any test of position or
  // storage made for this one's own tables.
  if (TExternalQuadro* secondary = Table(a.Slot()).secondary) return secondary->GetFieldValue(a);
  if (a.position <= 0) return v;
  // For storage 4 the position is a line number in the notes file, not an offset in the record.
  if (a.storage == 4) {
    v.text = TextDataLine(a.position, a.length);
    return v;
  }
  if (a.storageType == kStorageRecordNo) {
    v.number = currentRecTable_;
    return v;
  }
  TPTable& t = Table(a.Slot());
  if (!t.open) return v;
  t.openingRead = false;  // the record it holds is the program's reading now
  return ReadRecordValue(t.buffer, a.position, a.length, a.storageType, machine_.autoTrimOff);
}

FieldValue TPCodeQuadro::GetFieldValue(int field) { return GetValueAt(FieldAddress(field)); }
double TPCodeQuadro::GetFieldNumber(int field) { return GetFieldValue(field).number; }
QString TPCodeQuadro::GetFieldText(int field) { return GetFieldValue(field).text; }

// True means the buffer was written, and callers queue events and repaint on it. The previous
// value is filled in even when the write is then refused.
bool TPCodeQuadro::PutValueAt(const TFieldAddress& a, const QString& text, double number, FieldValue* previous) {
  const FieldValue present = GetValueAt(a);
  if (previous) *previous = present;
  if (a.position <= 0 || a.storage == 4 || a.storageType == kStorageRecordNo) return false;
  TPTable& t = Table(a.Slot());
  if (!t.open || !FieldFitsRecord(int(t.buffer.size()), a.position, a.length, a.storageType)) return false;
  switch (a.storageType) {
    case kStorageInteger: {
      // The whole part, cut toward zero; 2.9 over a stored 2 still counts as
      // a write. A value outside the 16 bits keeps the stored one.
      const double whole = std::trunc(number);
      // The test is written as a negated range so that NaN, which fails every comparison, is
      // refused too; 40000 is refused as well.
      if (number == present.number || !(whole >= -32768 && whole <= 32767)) return false;
      WriteRecordValue(t.buffer, a.position, a.length, a.storageType, text, number);
      return true;
    }
    case kStorageSingle:
    case kStorageDouble:
      return WriteRecordValue(t.buffer, a.position, a.length, a.storageType, text, number);
    default:
      // An equal text counts as no change, so PutFieldText queues no event for it.
      if (text == present.text) return false;
      WriteRecordValue(t.buffer, a.position, a.length, a.storageType, text, number);
      return true;
  }
}

bool TPCodeQuadro::PutFieldValue(int field, const QString& text, double number, FieldValue* previous) {
  return PutValueAt(FieldAddress(field), text, number, previous);
}

bool TPCodeQuadro::PutFieldText(const QByteArray& operand, const QString& text, double number) {
  const TFieldAddress a = TFieldAddress::Decode(operand);
  // True here says only that the value was handed over; the secondary quadro's own result is not
  // passed back.
  if (TExternalQuadro* secondary = Table(a.Slot()).secondary) {
    secondary->PutFieldText(operand, text, number);
    return true;
  }
  const TFieldRecord& f = FieldRecord(a.field);
  // A manual field passes the value to its source field first, then keeps its own content if its
  // first byte is 'X'. Positions count from 1, so position 5 tests buffer byte 4. The false
  // returned in that case concerns this field, not the source.
  if (a.storage < 11 && f.IsManual()) {
    PutFieldValue(f.SourceField(), text, number);
    const TPTable& t = Table(a.Slot());
    if (a.position >= 1 && a.position - 1 < t.buffer.size() && t.buffer.at(a.position - 1) == 'X') return false;
  }
  FieldValue previous;
  const bool changed = PutValueAt(a, text, number, &previous);
  if (changed && a.storage <= 10) {
    if (!f.ValueList().isEmpty()) LookupValueList(f.ValueList(), text);
    // The event is only queued; its routine runs when DispatchFieldEvents reaches it, with the new
    // and the old number.
    if (machine_.eventsEnabled && f.ChangePc() != 0) QueueEvent({a.field, 13, number, previous.number});
    RefreshField(a.field, 12);
  }
  return changed;
}

bool TPCodeQuadro::AdjustFieldNumber(const QByteArray& operand, double added, double removed) {
  const TFieldAddress a = TFieldAddress::Decode(operand);
  if (TExternalQuadro* secondary = Table(a.Slot()).secondary) {
    secondary->PutFieldNumbers(operand, added, removed);
    return true;
  }
  const TFieldRecord& f = FieldRecord(a.field);
  // The sum is made in ten-thousandths: 10.1 with 0.1 removed and 0.2 added is 101000 - 1000 +
  // 2000 = 102000, giving 10.2.
  auto adjusted = [&](double value) {
    return double((TenThousandths(value) - TenThousandths(removed) + TenThousandths(added)) / 10000.0L);
  };
  if (a.storage < 11 && f.IsManual()) {
    const int source = f.SourceField();
    // The source is adjusted from its own value, not from this field's, so the two may hold
    // different totals.
    PutFieldValue(source, QString(), adjusted(GetFieldNumber(source)));
    const TPTable& t = Table(a.Slot());
    if (a.position >= 1 && a.position - 1 < t.buffer.size() && t.buffer.at(a.position - 1) == 'X') return false;
  }
  const double present = GetValueAt(a).number;
  FieldValue previous;
  const double value = adjusted(present);
  // The number is also passed as text because PutValueAt compares and writes the text when the
  // storage is not numeric.
  const bool changed = PutValueAt(a, QString::number(value, 'g', 15), value, &previous);
  if (changed && a.storage <= 10) {
    if (machine_.eventsEnabled && f.ChangePc() != 0) QueueEvent({a.field, 13, value, previous.number});
    RefreshField(a.field, 12);
  }
  return changed;
}

// Encoding the address lets the call take the same path as a program's write, events included. The
// text is empty, so this suits numeric fields; on a text field it would store an empty text.
bool TPCodeQuadro::SetFieldNumber(int field, double number) {
  return PutFieldText(FieldAddress(field).Encode(), QString(), number);
}

// The counterpart for text fields: the number passed is 0, which is what a numeric field would
// receive and what a change event carries as its new value.
bool TPCodeQuadro::SetFieldTextValue(int field, const QString& text) {
  return PutFieldText(FieldAddress(field).Encode(), text, 0);
}

}  // namespace crv
