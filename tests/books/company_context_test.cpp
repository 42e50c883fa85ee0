#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "books/company_context.h"

namespace crv {
namespace {

// Windows write `const TRecParacon& p = CurrentCompanyContext().Paracon();`.
// The context there is a temporary, so its getters must hand out values: a
// reference into the temporary would dangle as soon as the line ends.
TEST(CompanyContextTest, ATemporaryContextHandsOutValues) {
  static_assert(!std::is_reference_v<decltype(std::declval<CompanyContext>().Paracon())>);
  static_assert(!std::is_reference_v<decltype(std::declval<CompanyContext>().CompanyCode())>);
  static_assert(!std::is_reference_v<decltype(std::declval<CompanyContext>().Decimals())>);
  static_assert(!std::is_reference_v<decltype(std::declval<CompanyContext>().CurrentSession())>);
  static_assert(!std::is_reference_v<decltype(std::declval<CompanyContext>().OperatorCode())>);
  // A named context still lends its own members without copying.
  static_assert(std::is_reference_v<decltype(std::declval<const CompanyContext&>().Paracon())>);
}

}  // namespace
}  // namespace crv
