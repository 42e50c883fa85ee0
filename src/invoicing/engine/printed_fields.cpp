/*
 * Works out what a model field prints: a value decoded by its name, a code, a date or a
 * description. One table ties each decoded name to its kind, source and flag, and both
 * DecodedFieldOf and DecodedNameFlags search it. StoredColumnOf looks a column up in the company's
 * schema, indexed once and shared by later calls. PrintsDescription draws on all of these, ruling
 * fields out step by step.
 */
#include "invoicing/engine/printed_fields.h"

#include <QHash>
#include <algorithm>

#include "data/schema/base_schemas.h"
#include "data/schema/field_list.h"
#include "invoicing/engine/field_evaluation.h"

namespace crv {

namespace {

struct TDecodedName {
  const char* name;
  TDecodedField field;
  DataFieldSource source;  // Plain: a column of the document
  quint32 flag;            // the field-flag bit its name sets
};

// Several functions read this list, so a name added here also needs its case in DecodedName,
// DecodedNames and PrintsDescription if it stands for a text.
const TDecodedName kDecodedNames[] = {
    {"DATASC", TDecodedField::DueDate, DataFieldSource::DueDate, 0},
    {"TOTSC", TDecodedField::DueAmount, DataFieldSource::DueDate, 0},
    {"PAGINA", TDecodedField::PageNumber, DataFieldSource::System, 0},
    {"TIPODOC", TDecodedField::DocumentType, DataFieldSource::Plain, kFlagTipoDoc},
    {"TPTRASP", TDecodedField::TransportBy, DataFieldSource::Plain, kFlagTransport},
    {"PORTO", TDecodedField::Carriage, DataFieldSource::Plain, kFlagCarriage},
};

bool IsDataField(const ModelFieldRecord& r) { return r.TipoRec.trimmed().toUpper() == QLatin1String("L"); }

// The company's tables as their columns are kept: table -> column -> its
// kind and the characters of a text column.
struct TKeptColumn {
  ColumnKind kind = ColumnKind::Untyped;
  int characters = 0;
};
using TColumnSizes = QHash<QString, QHash<QString, TKeptColumn>>;

// Keys are upper case and lookups are exact, so a name must be upper-cased before it is searched.
// Columns of other kinds than text get 0 characters.
TColumnSizes CompanyColumnSizes() {
  TColumnSizes sizes;
  for (const TableDef& table : CompanyBaseSchema()) {
    QHash<QString, TKeptColumn>& columns = sizes[table.name.toUpper()];
    for (const FieldDef& f : ExpandHeader(ParseFieldList(table.fields)))
      columns.insert(f.name.toUpper(), {f.kind, f.kind == ColumnKind::Text ? f.sizePart.toInt() : 0});
  }
  return sizes;
}

}  // namespace

TDecodedField DecodedFieldOf(const ModelFieldRecord& r) {
  if (!IsDataField(r)) return TDecodedField::None;
  const DataFieldSource source = ClassifyDataField(r);
  const QString name = r.NomeCampo.trimmed();
  for (const TDecodedName& d : kDecodedNames) {
    // The source has to agree as well as the name: TOTSC on a field that is not classified as a
    // due date stays undecoded.
    if (d.source != source) continue;
    // Due dates and system data are named in any case; the columns
    // decoded into names exactly.
    const bool same = source == DataFieldSource::Plain
                          ? name == QLatin1String(d.name)
                          : name.compare(QLatin1String(d.name), Qt::CaseInsensitive) == 0;
    if (same) return d.field;
  }
  return TDecodedField::None;
}

bool IsInstalmentField(const ModelFieldRecord& r) {
  const TDecodedField field = DecodedFieldOf(r);
  return field == TDecodedField::DueDate || field == TDecodedField::DueAmount;
}

// Unlike DecodedFieldOf, this checks neither the field's kind nor its source, so TIPODOC sets its
// bit on whatever field carries it.
quint32 DecodedNameFlags(const ModelFieldRecord& r) {
  const QString name = r.NomeCampo.trimmed();
  quint32 flags = 0;
  for (const TDecodedName& d : kDecodedNames)
    if (d.flag && name == QLatin1String(d.name)) flags |= d.flag;
  return flags;
}

// The sign and the variant matter to the document type alone. Dates, amounts and page numbers have
// no name and give an empty string.
QString DecodedName(TDecodedField field, int value, int documentSign, PrinterVariant variant) {
  switch (field) {
    case TDecodedField::DocumentType: return DocumentTypeName(value, documentSign, variant);
    case TDecodedField::TransportBy: return TransportByName(value);
    case TDecodedField::Carriage: return CarriageName(value);
    default: return {};
  }
}

QStringList DecodedNames(TDecodedField field, PrinterVariant variant) {
  switch (field) {
    case TDecodedField::DocumentType:
      // Pairs of value and sign: type 1 appears with sign 1 and with sign 0, the others with 0
      // only.
      return {DocumentTypeName(0, 0, variant), DocumentTypeName(1, 1, variant), DocumentTypeName(1, 0, variant),
              DocumentTypeName(2, 0, variant)};
    case TDecodedField::TransportBy: return {TransportByName(0), TransportByName(1), TransportByName(2)};
    case TDecodedField::Carriage: return {CarriageName(0), CarriageName(1)};
    default: return {};
  }
}

TStoredColumn StoredColumnOf(const ModelFieldRecord& r) {
  // Built on the first call and kept, so the schema is parsed once.
  static const TColumnSizes sizes = CompanyColumnSizes();
  TStoredColumn out;
  const QString column = r.NomeCampo.trimmed().toUpper();
  // The search goes on after a match, because the slot's tables may differ: a text column of 30
  // characters in one and 50 in another reports 50, and text and date can both be set.
  for (const QString& table : SlotTables(r.Tabella)) {
    const auto columns = sizes.constFind(table);
    if (columns == sizes.cend()) continue;
    const auto size = columns->constFind(column);
    if (size == columns->cend()) continue;
    out.known = true;
    if (size->kind == ColumnKind::Text) {
      out.text = true;
      out.characters = std::max(out.characters, size->characters);
    }
    if (size->kind == ColumnKind::Date) out.date = true;
  }
  return out;
}

bool IsCodeColumn(const QString& column) {
  const QString name = column.trimmed().toUpper();
  // Matched at the start of the name, so NRRATE counts as a code through NR. The two short names
  // below are compared whole, as PR would otherwise catch names like PREZZO.
  static const char* const kPrefixes[] = {"COD", "CIVA", "PIVA", "NR", "SERIE", "CAP", "IBAN", "ABI", "CAB", "CIN"};
  for (const char* prefix : kPrefixes)
    if (name.startsWith(QLatin1String(prefix))) return true;
  // The province and the unit of measure: two letters.
  return name == QLatin1String("PR") || name == QLatin1String("UM");
}

bool IsDateColumn(const QString& column) { return column.trimmed().toUpper().startsWith(QLatin1String("DAT")); }

bool PrintsDescription(const ModelFieldRecord& r) {
  if (!IsDataField(r) || ClassifyDataField(r) != DataFieldSource::Plain) return false;
  // Decoded names are settled before the format and column tests, so number formatting or a column
  // not kept as text cannot rule them out.
  switch (DecodedFieldOf(r)) {
    case TDecodedField::DocumentType:
    case TDecodedField::TransportBy:
    case TDecodedField::Carriage:
      return true;
    default:
      break;
  }
  if (r.Lettere || r.Valuta == QLatin1String("$") || r.Separatori || r.Euro || r.Decimali > 0) return false;
  // A column found in none of the tables is not refused here; its name alone then decides.
  if (const TStoredColumn stored = StoredColumnOf(r); stored.known && !stored.text) return false;
  return !IsCodeColumn(r.NomeCampo) && !IsDateColumn(r.NomeCampo);
}

}  // namespace crv
