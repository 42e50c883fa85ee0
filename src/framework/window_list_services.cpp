/*
 * Holds the single set of list services and routes the lookup key through it; getter and setter
 * fall back separately to a local string.
 */
#include "framework/window_list_services.h"

namespace crv {
namespace {
QString localLookupKey;
}

WindowListServices& ListServices() {
  static WindowListServices services;
  return services;
}

QString CurrentLookupKey() {
  auto& s = ListServices();
  return s.GetLookupKey ? s.GetLookupKey() : localLookupKey;
}

void SetCurrentLookupKey(const QString& key) {
  auto& s = ListServices();
  if (s.SetLookupKey)
    s.SetLookupKey(key);
  else
    localLookupKey = key;
}

}  // namespace crv
