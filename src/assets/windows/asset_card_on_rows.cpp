/*
 * Runs the asset register window modally on rows held in memory by a purchase. Both pointers are
 * attached before PrepareForm, because the window's own rules test them, and showing a row returns
 * false.
 */
#include "assets/windows/asset_card_on_rows.h"

#include "assets/windows/asset_register_window.h"
#include "data/mem_dataset.h"
#include "framework/ruzev_conf.h"

namespace crv {

bool OpenAssetCardOnRows(int mode, TMemDataSet& rows, const TRecCespiti& purchase) {
  TWinCESPITI card;
  card.DataTable = &rows;
  card.Purchase = &purchase;
  card.PrepareForm();
  card.DoInitDisplay();
  switch (mode) {
    case 1:
      if (!card.DoNew()) return false;
      break;
    case 2:
      card.ReadRecord();
      if (!card.DoVar()) return false;
      break;
    default:
      card.ReadRecord();
      break;
  }
  card.ShowModal();
  return mode == 1 ? card.LastNewDone : mode == 2 ? card.LastVarDone : false;
}

}  // namespace crv
