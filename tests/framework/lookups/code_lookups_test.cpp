/*
 * Checks how a typed code is accepted, completed or replaced through search boxes, lists and the
 * account picker. The lookups take the code by reference and rewrite it, so the tests check the
 * variable as well as the returned bool. The windows are modal, so their answers are queued before
 * the call; each answer polls for its own window type, which lets a search box and the list that
 * follows it be prepared together. The rows come from LookupFixture, and expected keys and their
 * order depend on them.
 */
#include <gtest/gtest.h>

#include "books/current_records.h"
#include "data/row_routines.h"
#include "framework/lookups/code_lookups.h"
#include "framework/lookups/win_selsott.h"
#include "framework/medit_str.h"
#include "framework/lookups/lookup_services.h"
#include "lookup_fixture.h"

namespace crv {
namespace {

using test::AnswerList;
using test::AnswerSearchBox;
using test::ListSeen;
using test::SearchBoxSeen;

class CodeLookupsTest : public test::LookupFixture {
 protected:
  void SetUp() override {
    LookupFixture::SetUp();
    InstallLookupServices();
    // Selecting a VAT code calls this hook, which fills the global record RecIva; without it the
    // lookup would still settle the code but leave the record unloaded.
    VatCodeChosen() = [](const QString& code) { LoadCurrentVatCode(code); };  // as the program does
  }
  void TearDown() override {
    // The hook is global and would outlive this test, so it is cleared before the base class takes
    // the data module down.
    VatCodeChosen() = nullptr;
    LookupFixture::TearDown();
  }
};

// Codes the tables hold are accepted without any box or list.
TEST_F(CodeLookupsTest, ExistingCodesAreAcceptedAsTheyAre) {
  struct Case {
    const char* kind;
    QString code;
    QString expected;
  };
  const Case cases[] = {
      {"SOTTOC", "010203", "01-02-03"},  // six digits are read as mmccss
      {"SOTTOC", "01-05-01", "01-05-01"},
      {"SOTTOC", "C-000002", "C-000002"},
      {"SOTTOCCLI", "C-000001", "C-000001"},
      {"SOTTOCFOR", "F-000001", "F-000001"},
      {"SOTTOCBAN", "01-02-04", "01-02-04"},
      {"CODIVA", "22", "22"},
      {"PARCTAR", "0002", "0002"},
      {"ANAPENNARK", "000002", "000002"},
      {"NEWCOM", "F205", "F205"},
      {"MASTRI", "02", "02"},
  };
  for (const Case& c : cases) {
    // A working copy, because SelectCode rewrites its argument: 010203 comes back as 01-02-03.
    QString code = c.code;
    EXPECT_TRUE(SelectCode(c.kind, code, false, QString())) << c.kind << " " << c.code.toStdString();
    EXPECT_EQ(code, c.expected) << c.kind;
  }
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(CodeLookupsTest, AcceptedOrChosenCodesLoadTheirRecord) {
  QString vat = "10";
  // Code 10 exists, so it is accepted without a list and its record is loaded all the same.
  ASSERT_TRUE(SelectCodiva(vat, false));
  EXPECT_TRUE(RecIva.found);
  EXPECT_EQ(RecIva.DES, "IVA 10%");

  ListSeen list;
  AnswerList(&list, "0001");
  // Code 0009 is missing, so the list opens and the record loaded is that of the chosen row, 0001.
  QString tariff = "0009";
  ASSERT_TRUE(SelectParctar(tariff, false));
  EXPECT_EQ(list.section, "DEFAULT");
  EXPECT_EQ(tariff, "0001");
  EXPECT_TRUE(RecParcTar.found);
  EXPECT_EQ(RecParcTar.DES, "CONSULENZA");
}

// A customer code search: by VAT number when the text starts with four
// digits, else by name; a quote in the text is searched for, not spliced.
TEST_F(CodeLookupsTest, CustomerSearchByVatNumberOrName) {
  struct Case {
    QString typed;
    QString section;
    QStringList shown;
    QString choose;
  };
  // The expected keys are in list order. ROS gives ROSSETTI before ROSSI, hence 000003 first; 0123
  // matches the VAT numbers 01234567890 and 01239999999.
  const Case cases[] = {
      {"0123", "SPEED-PIVA", {"000001", "000003"}, "000003"},
      {"ROS", "SPEED-DES", {"000003", "000001"}, "000001"},
      {"D'AN", "SPEED-DES", {"000002"}, "000002"},
  };
  for (const Case& c : cases) {
    SearchBoxSeen box;
    ListSeen list;
    AnswerSearchBox(&box, c.typed);
    AnswerList(&list, c.choose);
    // The letter alone asks for a customer search. The list returns the bare customer number, and
    // the lookup puts C- in front of it.
    QString code = "C";
    EXPECT_TRUE(SelectAccount(code, false)) << c.typed.toStdString();
    EXPECT_EQ(box.caption, " Ricerca cliente ... ");
    EXPECT_EQ(box.label, " Ragione sociale o partita iva ");
    EXPECT_EQ(box.help, "per ricerca su partita iva indicare almeno i primi 4 numeri");
    EXPECT_EQ(list.section, c.section) << c.typed.toStdString();
    EXPECT_EQ(list.keys, c.shown) << c.typed.toStdString();
    EXPECT_EQ(code, "C-" + c.choose);
  }
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(CodeLookupsTest, CustomerKindOfAnyCodeSearchesCustomersAndCancelEmptiesIt) {
  SearchBoxSeen box;
  AnswerSearchBox(&box, QString());  // cancelled
  // This is no customer code, so the customer kind replaces it with C and searches; cancelling
  // then leaves an empty string rather than the typed text.
  QString code = "12345";
  EXPECT_FALSE(SelectCode("SOTTOCCLI", code, false, QString()));
  EXPECT_TRUE(box.shown);
  EXPECT_EQ(box.caption, " Ricerca cliente ... ");
  EXPECT_EQ(code, "");  // "C" is no account

  SearchBoxSeen supplierBox;
  ListSeen list;
  AnswerSearchBox(&supplierBox, "FORN");
  AnswerList(&list, "000001");
  // An empty code is enough here, since the kind SOTTOCFOR already says that a supplier is wanted.
  code = "";
  EXPECT_TRUE(SelectCode("SOTTOCFOR", code, false, QString()));
  EXPECT_EQ(supplierBox.caption, " Ricerca fornitore ... ");
  EXPECT_EQ(code, "F-000001");
}

TEST_F(CodeLookupsTest, EmptyAccountIsSearchedByDescription) {
  SearchBoxSeen box;
  ListSeen list;
  AnswerSearchBox(&box, "BANCA");
  // Unlike the customer list, this one returns the whole account code, so no prefix is added to
  // the result.
  AnswerList(&list, "01-02-04");
  QString code;
  EXPECT_TRUE(SelectAccount(code, false));
  EXPECT_EQ(box.caption, " Ricerca sottoconto ... ");
  EXPECT_EQ(box.label, " Descrizione sottoconto ");
  EXPECT_EQ(list.section, "DES");
  EXPECT_EQ(list.keys, QStringList({"01-02-03", "01-02-04"}));  // BANCA% only
  EXPECT_EQ(code, "01-02-04");
}

// A missing 8-character key opens the picker with the parts that exist; the
// picker's sub-account is the result, and a cancelled picker empties the code.
TEST_F(CodeLookupsTest, MissingAccountOpensThePickerPrefilled) {
  QStringList seen;
  test::OnModal<TWinSelSott>([&](TWinSelSott* p) {
    // Master 01 exists and is filled in with its description. Account 07 does not, so it and the
    // sub-account below it stay empty.
    seen << p->MASTRO->Value() << p->MASTRI_DES->Value() << p->CONTO->Value() << p->SOTTOCONTO->Value();
    p->BCANCELClick();
  });
  QString code = "01-07-99";  // account 07 does not exist
  EXPECT_FALSE(SelectAccount(code, false));
  EXPECT_EQ(seen, QStringList({"01", "ATTIVITA", "", ""}));
  EXPECT_EQ(code, "");

  test::OnModal<TWinSelSott>([&](TWinSelSott* p) {
    seen = {p->MASTRO->Value(), p->CONTO->Value(), p->CONTI_DES->Value(), p->SOTTOCONTO->Value()};
    p->SOTTOCONTO->SetValue("01-02-04");
    p->BOKClick();
  });
  // Here master 01 and account 02 both exist and just sub-account 99 is missing, so the picker
  // starts one level deeper, with BANCHE already shown.
  code = "01-02-99";
  EXPECT_TRUE(SelectAccount(code, false));
  EXPECT_EQ(seen, QStringList({"01", "02", "BANCHE", ""}));
  EXPECT_EQ(code, "01-02-04");
}

TEST_F(CodeLookupsTest, ForcedSearchSkipsTheExistenceTest) {
  ListSeen list;
  AnswerList(&list, "10");
  // Code 22 exists and would be accepted at once; the true passed below forces the list open, and
  // the chosen 10 replaces it.
  QString code = "22";
  EXPECT_TRUE(SelectCode("CODIVA", code, true, QString()));
  EXPECT_TRUE(list.shown);
  EXPECT_EQ(code, "10");
}

TEST_F(CodeLookupsTest, MunicipalitySearchPrefillsTheCodeAndListsByCode) {
  SearchBoxSeen box;
  ListSeen list;
  AnswerSearchBox(&box, "#H501");  // confirmed as pre-filled
  AnswerList(&list, "H501");
  QString code = "H501";
  // The current code is offered with a leading #, which marks the text as a code and selects the
  // DEFAULT section. Text without it is searched by description in section DES.
  EXPECT_TRUE(SelectTableCode("NEWCOM", code, true, QString()));
  EXPECT_EQ(box.caption, "Ricerca codice comune");
  EXPECT_EQ(box.label, " Descrizione comune ");
  EXPECT_EQ(box.help, "Per ricerca su codice scrivere prima [#]");
  EXPECT_EQ(box.prefill, "#H501");
  EXPECT_EQ(list.section, "DEFAULT");
  // A negative index means that no row was current, so the position is checked before the key is
  // read.
  ASSERT_GE(list.current, 0);
  EXPECT_EQ(list.keys.value(list.current), "H501");  // positioned on the code
  EXPECT_EQ(code, "H501");

  // A description is a start value, not a filter (no "%" is added).
  AnswerSearchBox(&box, "MILANO");
  AnswerList(&list, "F205");
  code.clear();
  EXPECT_TRUE(SelectTableCode("NEWCOM", code, false, QString()));
  EXPECT_EQ(box.prefill, "");
  EXPECT_EQ(list.section, "DES");
  EXPECT_EQ(code, "F205");
}

TEST_F(CodeLookupsTest, OtherTablesOpenTheirOwnListSection) {
  ListSeen list;
  AnswerList(&list, "01-02-03");
  QString code = "99";
  EXPECT_TRUE(SelectBank(code, false));
  EXPECT_EQ(list.section, "BANCHE");
  EXPECT_EQ(list.keys, QStringList({"01-02-03", "01-02-04"}));  // only accounts with bank details
  EXPECT_EQ(code, "01-02-03");

  // A null string makes the helper leave the list, in contrast to a real key, which it looks for
  // and confirms.
  AnswerList(&list, QString());  // left
  code = "09";
  EXPECT_FALSE(SelectTableCode("MASTRI", code, false, QString()));
  EXPECT_EQ(list.section, "DEFAULT");
  EXPECT_EQ(code, "09");  // a list left without choice changes nothing

  // A list file without the section: nothing opens.
  list = ListSeen();
  EXPECT_FALSE(SelectTableCode("MASTRI", code, false, "NONE"));
  EXPECT_FALSE(list.shown);
}

TEST_F(CodeLookupsTest, RegistrySubjectsByNameVatNumberTaxCodeOrCode) {
  struct Case {
    QString typed;
    QString section;
    QStringList shown;
  };
  // The first characters choose the section: digits search the VAT number, @ the tax code, # the
  // code itself, and other text the name. For example, 0555 finds 05556667778 of subject 000002.
  const Case cases[] = {
      {"VER", "DES", {"000002"}},
      {"0555", "PIVA", {"000002"}},
      {"@BNC", "CODFISC", {"000001"}},
      {"#000002", "DEFAULT", {"000002"}},
  };
  for (const Case& c : cases) {
    SearchBoxSeen box;
    ListSeen list;
    AnswerSearchBox(&box, c.typed);
    AnswerList(&list, c.shown.value(0));
    // No subject has this code, so the search box opens without being forced.
    QString code = "X";
    EXPECT_TRUE(SelectAnaPennark(code, false)) << c.typed.toStdString();
    EXPECT_EQ(box.caption, " Ricerca anagrafica ... ");
    EXPECT_EQ(list.section, c.section) << c.typed.toStdString();
    EXPECT_EQ(list.keys, c.shown) << c.typed.toStdString();
    EXPECT_EQ(code, c.shown.value(0));
  }
}

TEST_F(CodeLookupsTest, CommonRegisterSearchReturnsTheRecordId) {
  // The database assigns the ID, so it is read back by name instead of being written into the
  // test.
  const int gialli = dc.DBGlobal.SelectValue("SELECT ID FROM ANACOM WHERE DES='GIALLI SRL'").toInt();
  // Zero is also what a cancelled search returns, so a failed read here could be mistaken for a
  // result.
  ASSERT_GT(gialli, 0);
  SearchBoxSeen box;
  ListSeen list;
  AnswerSearchBox(&box, "0111");
  AnswerList(&list, QString::number(gialli));
  // The flag changes the label of the box: true asks for tax code or VAT number, false for name or
  // VAT number.
  EXPECT_EQ(SearchAnacom(true), gialli);
  EXPECT_EQ(box.label, " Codice fiscale o partita iva ");
  EXPECT_EQ(list.section, "PIVA");

  AnswerSearchBox(&box, QString());
  EXPECT_EQ(SearchAnacom(false), 0);
  EXPECT_EQ(box.label, " Ragione sociale o partita iva ");
}

}  // namespace
}  // namespace crv
