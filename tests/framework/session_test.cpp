/*
 * Checks waiting without blocking events, telling a remote session from a local one by the
 * environment, and laying a form over a panel.
 */
#include "framework/form_placement.h"
#include "common/session.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace crv;

// The zero timer fires only from an event loop, so the flag shows that WaitMs runs one.
TEST(Session, WaitMsKeepsEventsRunning) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  WaitMs(30);
  EXPECT_TRUE(ran);
}

TEST(Session, RemoteSessionFromEnvironment) {
  const QByteArray display = qgetenv("DISPLAY"), ssh = qgetenv("SSH_CONNECTION"), xrdp = qgetenv("XRDP_SESSION");
  // With both variables gone, the table depends on DISPLAY alone: a host name before the colon
  // means remote. Later SSH_CONNECTION must win over a local ":0".
  qunsetenv("SSH_CONNECTION");
  qunsetenv("XRDP_SESSION");
  struct Case { const char* display; bool remote; } cases[] = {
      {":0", false}, {"", false}, {"unix:0", false}, {"localhost:10.0", true}, {"host.example:0", true}};
  for (const auto& c : cases) {
    qputenv("DISPLAY", c.display);
    EXPECT_EQ(IsRemoteSession(), c.remote) << c.display;
  }
  qputenv("DISPLAY", ":0");
  qputenv("SSH_CONNECTION", "10.0.0.1 5000 10.0.0.2 22");
  EXPECT_TRUE(IsRemoteSession());
  // qgetenv gives null for a variable that was not set, which must be unset again rather than left
  // empty.
  auto restore = [](const char* name, const QByteArray& value) {
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
  };
  restore("DISPLAY", display);
  restore("SSH_CONNECTION", ssh);
  restore("XRDP_SESSION", xrdp);
}

TEST(Session, FormOverPanelTakesItsClientArea) {
  QWidget host;
  host.resize(400, 300);
  QWidget* panel = new QWidget(&host);
  panel->setGeometry(10, 20, 200, 100);
  QWidget form(&host);
  PlaceFormOverPanel(&form, panel);
  EXPECT_EQ(form.geometry(), QRect(10, 20, 200, 100));
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
}
