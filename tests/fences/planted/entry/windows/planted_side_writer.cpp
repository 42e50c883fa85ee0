// A journal dialog that writes its own rows instead of handing them to the
// entry: both ways are caught.
namespace crv {

bool TWinDlgPlanted::SaveRows(qint64 iddoc) {
  CompanyContext company = CurrentCompanyContext();
  if (!WriteCompter(company, iddoc, false, &messages_, record_)) return false;
  return company.Connection().Execute(QStringLiteral("DELETE FROM RATEI WHERE IDDOC = ?"), {iddoc});
}

}  // namespace crv
