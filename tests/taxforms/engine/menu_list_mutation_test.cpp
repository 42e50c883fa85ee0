// Damaged copies of the F24's section menu and status file, of its files
// read in table mode, of its record lists and its help: every read ends in
// the data or in a message naming the file, and writes nothing.
#include <gtest/gtest.h>

#include "data/mem_dataset.h"
#include "support/mutations.h"
#include "taxforms/engine/help_pages.h"
#include "taxforms/engine/pcode_table.h"
#include "taxforms/engine/quadri_menu.h"
#include "taxforms/engine/record_list.h"
#include "taxforms/support/quadro_workspace.h"
#include "support/source_tree.h"

namespace crv {
namespace {

class DamagedF24Files : public test::QuadroWorkspace {
 protected:
  // The two records appended to the F24 source text give the table reads something to find:
  // TableModeReads looks up the IDKEY of record 2.
  void SetUp() override {
    QuadroWorkspace::SetUp();
    test::WriteQuadro(test::F24SourceText() +
                          "\n[RECORD 1]\nIDKEY=110000000001\nS2DEB01=100.5\n\n[RECORD 2]\nIDKEY=110000000002\n",
                      Bin(), Dati());
  }
  // Only .DAT lives in the data folder, every other extension resolves to the program folder. Both
  // folders are empty strings until TakeFolders has run, so each test calls that first.
  QString Path(const char* extension) const {
    return (QLatin1String(extension) == QLatin1String(".DAT") ? dati_ : bin_) + QStringLiteral("/F24") +
           QLatin1String(extension);
  }
  void TakeFolders() {
    bin_ = Bin();
    dati_ = Dati();
  }
  QString bin_, dati_;
};

// Even rounds damage the menu and odd rounds the status file, with the other one written back
// intact, so a message can be traced to a single damaged file.
TEST_F(DamagedF24Files, MenusAndStatusFiles) {
  TakeFolders();
  const QString menuPath = bin_ + "/F24.MNU", statusPath = dati_ + "/F24.SET";
  const QByteArray menu = test::FileBytes(test::SourceTreePath(QStringLiteral("resources/taxforms/F24.MNU")));
  ASSERT_FALSE(menu.isEmpty());
  QByteArray status(TQuadriMnu::kStatusSize, '0');
  status[0] = '*';
  status[1] = '2';
  test::Mutator mutator(78);
  for (int round = 0; round < 200; ++round) {
    const bool damageStatus = round % 2 == 1;
    const QByteArray damaged = mutator.Next(damageStatus ? status : menu);
    test::PutFileBytes(menuPath, damageStatus ? menu : damaged);
    test::PutFileBytes(statusPath, damageStatus ? damaged : status);
    TQuadriMnu m(&conf_);
    m.SetHost(&host_);
    m.CurrentMnu = "F24";
    m.CurrentFileStatus = "F24";
    // The flag is true in rounds 0 and 1 of every four and false in rounds 2 and 3. As the damaged
    // file alternates each round, all four pairings of file and flag come up.
    m.OpenMnu(round % 4 < 2);
    for (const TQuadriMnuItem& item : m.Items()) {
      m.GetQuadroStatus(item.quadro, item.record);
      m.SetCurrentQuadro(item.quadro);
      m.SelectNextFilled();
      m.SelectPrevFilled();
    }
    EXPECT_EQ(test::FileBytes(statusPath), damageStatus ? damaged : status) << "reading writes nothing";
    // Having no error at all also passes, since damage may leave a file readable. Whatever is
    // reported must have one of these two forms and carry the path of the file concerned.
    for (const QString& e : host_.errors)
      EXPECT_TRUE((e.startsWith("Riga ") && e.endsWith(" del menu " + menuPath + " non leggibile")) ||
                  e.startsWith("File di stato non valido: " + statusPath + ", posizione "))
          << e.toStdString();
    // Without this, the next round would be judged on this round's messages too.
    host_.errors.clear();
  }
}

// One file is damaged at a time, 40 rounds each; the intact bytes go back before the next
// extension, so damage never adds up.
TEST_F(DamagedF24Files, TableModeReads) {
  TakeFolders();
  test::Mutator mutator(79);
  for (const char* extension : {".DEF", ".CMP", ".DAT"}) {
    const QByteArray intact = test::FileBytes(Path(extension));
    for (int round = 0; round < 40; ++round) {
      test::PutFileBytes(Path(extension), mutator.Next(intact));
      // Taken after the damage, because the damaged file may be the .DAT itself and the comparison
      // after closing must be with what was on disk when the table opened.
      const QByteArray data = test::FileBytes(Path(".DAT"));
      TPCodeTable table(env_);
      table.SetAnnoFisc("2011");
      table.SetModName("F24");
      table.SetCodDitta("0001");
      const Outcome opened = table.OpenTable("F24");
      if (opened) {
        // A damaged file can lead to a wrong record count, so at most five records are read; a
        // count of zero or less reads none.
        const int records = qMin(table.Quadro().RecordCount(1), 5);
        for (int r = 1; r <= records; ++r) {
          table.ReadRecord(r);
          table.GetText("IDKEY");
          table.GetNum("S2DEB01");
        }
        table.LocateRecord("IDKEY", "110000000002");
      } else {
        EXPECT_TRUE(opened.Message().isEmpty() || opened.Message().startsWith("File di modello non valido: " + bin_))
            << opened.Message().toStdString();
      }
      // Closing comes before the comparison, so a write made on closing would be caught as well.
      table.CloseTable();
      EXPECT_EQ(test::FileBytes(Path(".DAT")), data) << extension << ": reading writes nothing";
    }
    test::PutFileBytes(Path(extension), intact);
  }
}

TEST_F(DamagedF24Files, RecordListsAndHelp) {
  TakeFolders();
  const QString hrc = Path(".HRC"), hpr = Path(".HPR");
  const QByteArray lists = test::FileBytes(hrc), help = test::FileBytes(hpr), data = test::FileBytes(Path(".DAT"));
  ASSERT_FALSE(lists.isEmpty());
  ASSERT_FALSE(help.isEmpty());
  TRecordListReader::Folders folders;
  folders.dati = dati_;
  folders.program = bin_;
  test::Mutator mutator(80);
  for (int round = 0; round < 150; ++round) {
    test::PutFileBytes(hrc, mutator.Next(lists));
    for (int n = 0; n <= 2; ++n) {
      TRecordListReader reader(folders, 2, 3);
      // Set again before each ChooseList, so the answer is there whatever the previous call did
      // with it.
      host_.choices = {0};
      const Outcome chosen = reader.ChooseList(hrc, n, host_);
      if (chosen) {
        TMemDataSet table;
        reader.FillList(table);
      } else {
        const QString m = chosen.Message();
        EXPECT_TRUE((m.startsWith("Lista ") && m.endsWith(" non valida: " + hrc)) ||
                    m == "Non ci sono liste definite in: " + hrc ||
                    (m.startsWith("Numero lista ") && m.endsWith(" fuori range in: " + hrc)))
            << m.toStdString();
      }
    }
    test::PutFileBytes(hpr, mutator.Next(help));
    THelpPages pages;
    ASSERT_TRUE(pages.Open(hpr, 3, 5).Ok());  // any bytes read as lines
    pages.PageDown();
    pages.Redisplay(22);
    pages.End();
    pages.Redisplay();
    pages.Search("F24", host_);
    EXPECT_EQ(test::FileBytes(Path(".DAT")), data) << "reading writes nothing";
  }
}

}  // namespace
}  // namespace crv
