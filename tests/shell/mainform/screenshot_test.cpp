// Pictures of the main window alone and with a hosted window. The pictures
// are written only when CRV_SCREENSHOT_DIR names a folder (run the suite
// under xvfb-run with it set to look at them); the checks always run.
#include <QDir>
#include <QImage>
#include <QPixmap>

#include "main_form_fixture.h"

namespace crv::testing {
namespace {

void Save(QWidget* w, const QString& name) {
  const QImage image = w->grab().toImage();
  EXPECT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 600);
  const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(image.save(QDir(dir).filePath(name)));
  }
}

TEST_F(MainFormTest, PicturesOfTheDashboardAndOfAHostedWindow) {
  Open();
  form->resize(1200, 820);
  Settle();
  Save(form.get(), "mainform_dashboard.png");
  form->RunProcedure(202);
  ASSERT_NE(form->CurrentWindow(), nullptr);
  Settle();
  EXPECT_FALSE(form->PANEL_CRUSCOTTO->isVisible());
  Save(form.get(), "mainform_window.png");
}

}  // namespace
}  // namespace crv::testing
