// A section text made of the input (OEM bytes, lines ended by 13) walked
// into the label's caption and items: unclosed spans, stray and doubled
// markers, arrows and sums anywhere. Every item is then looked up by its
// field and by a point over it.
#include "fuzz_support.h"
#include "taxforms/engine/label_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool seeded = [] {
    const QString seeds = crv::fuzz::SeedFolder();
    if (!seeds.isEmpty()) {
      crv::fuzz::WriteBytes(seeds + QStringLiteral("/spans"),
                            "\xC4~ MODELLO F24 ~\xC4\r ^Sezione^ $ERARIO$ \x87" "a\x87 \x15z\x15\r\xF0 \x1E\x1F \xDF\r");
      crv::fuzz::WriteBytes(seeds + QStringLiteral("/open"), "~ aperto ^ poi $ \r e ~\xC4");
    }
    return true;
  }();
  (void)seeded;
  crv::TPCodeLabelItems items;
  items.SetSectionText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  for (int i = 1; i <= items.ItemCount(); ++i) {
    const crv::TModText& item = items.Item(i);
    items.FieldItemAt(item.column * 8, item.row * 16, 8, 16);
    items.SetItemText(i, QStringLiteral("x"), 12);
    items.SetItemKind(i, 3);
  }
  items.FieldItemAt(0, 0, 0, 0);
  return 0;
}
