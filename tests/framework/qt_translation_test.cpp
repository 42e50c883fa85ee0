/*
 * Installs the Italian Qt catalogue, then builds a button box and reads its captions back; the
 * order matters because the buttons look up their text as they are created.
 */
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include "framework/qt_translation.h"

using namespace crv;

// Qt's own buttons read in Italian once the translation is installed.
TEST(QtTranslation, StandardButtonsReadInItalian) {
  QTranslator* translator = InstallQtItalianTranslation();
  ASSERT_NE(translator, nullptr) << "qtbase_it.qm is not installed";
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Annulla");
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), "Salva");
  // The translator is the caller's to remove and free; left installed, it would go on translating
  // in later tests.
  QCoreApplication::removeTranslator(translator);
  delete translator;
}
