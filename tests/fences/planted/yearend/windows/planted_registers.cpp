// Registers on a document's side records (a purchase's asset cards among
// them) that write them through the framework's table, beside the
// document's edit, however the name is written; a register on a side
// table no document owns by its IDDOC passes.
namespace crv {

TWinPlantedAccruals::TWinPlantedAccruals(QWidget* parent) : TWinTabelle(parent) {
  Master->SetTableName(QStringLiteral("RATEI"));
}

TWinPlantedInstalments::TWinPlantedInstalments(QWidget* parent) : TWinTabelle(parent) {
  Master->SetTableName("NEWSCAD");
}

TWinPlantedAssets::TWinPlantedAssets(QWidget* parent) : TWinTabelle(parent) {
  Master->SetTableName(QStringLiteral("CESPITINEW"));
}

TWinPlantedTaxes::TWinPlantedTaxes(QWidget* parent) : TWinTabelle(parent) {
  Master->SetTableName(QStringLiteral("VERSTRIB"));
}

}  // namespace crv
