// The register heading of a company: made once from its common-registry
// subject.
#include <gtest/gtest.h>

#include "data/ado_connection.h"
#include "ledger/engine/register_heading.h"
#include "support/installation_fixture.h"

namespace crv::test {
namespace {

// Passes through both steps a new company needs: reading the subject from the common registry by
// fiscal code, then storing it in the company's own ANADITTA.
TEST(RegisterHeadingTest, TheRowIsCreatedOnceFromTheRegistrySubject) {
  InstallationFixture inst;
  ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
  const QString path = inst.AddCompany("0001", "ROSSI SRL");
  TMAdoConnection company, registry;
  ASSERT_TRUE(company.Open(path));
  ASSERT_TRUE(registry.Open(inst.RegistryDatabase()));
  // Empties the heading table first, so the row selected later can only be the one
  // EnsureRegisterHeadingRow added.
  ASSERT_TRUE(company.Execute("DELETE FROM ANADITTA"));
  ASSERT_TRUE(registry.Execute(
      "INSERT INTO ANADITTE (COD, DES, CODFISC, PIVA, DOMTIPOLOGIA, DOMVIA, DOMNUMCIV, DOMFRAZIONE, DOMCAP, "
      "DOMCITTA, DOMPR) VALUES ('000007', 'ROSSI MARIO', 'RSSMRA70A01H501S', '01234567890', 'VIA', 'ROMA', '10', "
      "'', '00100', 'ROMA', 'RM')"))
      << registry.LastError().toStdString();

  // An empty fiscal code and one that no subject has both give no heading at all, not a blank one
  // that could be stored by mistake.
  EXPECT_FALSE(RegistryRegisterHeading(registry, "").has_value());
  EXPECT_FALSE(RegistryRegisterHeading(registry, "XXXXXX00A00X000X").has_value());
  const auto heading = RegistryRegisterHeading(registry, "RSSMRA70A01H501S");
  ASSERT_TRUE(heading.has_value());
  EXPECT_EQ(heading->name, "ROSSI MARIO");
  // The address is joined from separate columns: VIA, ROMA and 10 give "VIA ROMA, 10", and the
  // empty DOMFRAZIONE adds nothing.
  EXPECT_EQ(heading->address, "VIA ROMA, 10");

  bool created = false;
  ASSERT_TRUE(EnsureRegisterHeadingRow(company, *heading, &created).Ok());
  EXPECT_TRUE(created);
  QList<QVariantList> rows;
  ASSERT_TRUE(company.Select("SELECT COD, RAGSOC, INDANA, CAP, CITTA, PR, PIVA, CODFISC, NEWOP FROM ANADITTA", {},
                             &rows));
  ASSERT_EQ(rows.size(), 1);
  // The row has its own fixed key 01; the registry code 000007 is not carried over.
  EXPECT_EQ(rows[0][0].toString(), "01");
  EXPECT_EQ(rows[0][4].toString(), "ROMA");
  EXPECT_EQ(rows[0][6].toString(), "01234567890");
  EXPECT_EQ(rows[0][7].toString(), "RSSMRA70A01H501S");

  // A second call with another name leaves ROSSI MARIO in place and turns created, still true from
  // the first call, back to false.
  RegisterHeading other;
  other.name = "ALTRO";
  ASSERT_TRUE(EnsureRegisterHeadingRow(company, other, &created).Ok());
  EXPECT_FALSE(created);
  EXPECT_EQ(company.SelectValue("SELECT RAGSOC FROM ANADITTA").toString(), "ROSSI MARIO");
}

}  // namespace
}  // namespace crv::test
