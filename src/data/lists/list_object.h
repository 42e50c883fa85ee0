#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace crv {

// Kind of a section of a list file.
enum TListObjectKind : std::uint8_t {
  lkQuery = 0,
  lkView = 1,
  lkLink = 2,
  lkNone = 6,
  lkAny = 7,
  lkObjLink = 8,
};

// A set of kinds 0..15, bit n = kind n.
class TListObjectKinds {
 public:
  constexpr TListObjectKinds() = default;
  constexpr TListObjectKinds(std::initializer_list<TListObjectKind> kinds) {
    for (auto k : kinds) bits_ |= std::uint16_t(1u << k);
  }
  static constexpr TListObjectKinds FromBits(std::uint16_t bits) {
    TListObjectKinds s;
    s.bits_ = bits;
    return s;
  }
  constexpr std::uint16_t Bits() const { return bits_; }
  constexpr bool Has(TListObjectKind k) const { return k < 16 && (bits_ & (1u << k)); }
  constexpr TListObjectKinds With(TListObjectKind k) const { return FromBits(bits_ | std::uint16_t(1u << k)); }
  // A section passes when the set admits every kind or holds its kind.
  constexpr bool Admits(TListObjectKind k) const { return Has(lkAny) || Has(k); }

 private:
  std::uint16_t bits_ = 0;
};

// One list definition: a section of a .LST file.
class TObjRec {
 public:
  TObjRec() = default;
  void Reset();

  QString ListFile, Section, Link, Title;
  TListObjectKind Kind = lkNone;
  QString Database, Master;

  int LinkCount = 0;
  QStringList Links;
  int FieldCount = 0;
  QStringList Fields;
  int PlistCount = 0;
  QStringList Plists;

  QString OrderBy, WherePreselect, WhereConst, WherePTable, WhereRange, WhereSubsel;

  int TabCount = 0;
  QStringList TabCaptions, TabConditions, TabTags;
  int CheckCount = 0;
  QStringList CheckCaptions, CheckConditions, CheckTags;
  int ChoiceCount = 0;
  QStringList ChoiceCaptions, ChoiceConditions, ChoiceTags;

  QString WhereStorico, WhereOkPrint, WhereOkDelete, ObjLink, ObjLinkLib, ObjLinkName, ObjLinkTitle,
      ObjLinkWhere, ObjLinkHide, LocateField, LocateInfo, RetKey, RetKeyPTable, RetDes, HideMulti;

  bool Distinct = false;

  QString TreeLevel, TreeDes, TabDisable, TabDefault, SpeedTable, SpeedIndex;
};

// Owns its records.
class TObjLib {
 public:
  TObjLib() = default;
  TObjLib(const TObjLib&) = delete;
  TObjLib& operator=(const TObjLib&) = delete;
  ~TObjLib() { Clear(); }

  void Clear();
  int Count() const { return int(items_.size()); }
  TObjRec* At(int i) const { return items_.at(i); }
  int Add(TObjRec* rec);

 private:
  QList<TObjRec*> items_;
};

// Appends a record carrying only these five values; returns its index.
int AddListObject(TObjLib& lib, const QString& listFile, const QString& section, TListObjectKind kind,
                  const QString& link, const QString& title);

// The current list object: written by the walks and by ResolveListObject.
extern QString CurrentListFile;
extern QString CurrentListSection;
extern TListObjectKind CurrentListKind;

// Element n (0-based, trimmed) of a comma-separated value; empty when missing.
QString ListElement(const QString& value, int n);

}  // namespace crv
