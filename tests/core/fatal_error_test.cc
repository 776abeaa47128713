/*
 * Checks that raise_fatal_error throws with its line and code intact, using a plain headless
 * runtime.
 */
#include "core/fatal_error.h"

#include <gtest/gtest.h>

#include "core/runtime.h"
#include "platform/headless.h"

namespace qvx {
namespace {

TEST(FatalError, CarriesLineAndCodeAndSetsErrorCode) {
  platform::HeadlessHost host;
  Runtime runtime(host.platform());
  try {
    raise_fatal_error(runtime, "ERROR IN NEXT RADIO.DAT", 38);
    FAIL() << "raise_fatal_error returned";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.message_line(), "ERROR IN NEXT RADIO.DAT");
    EXPECT_EQ(error.code(), 38);
  }
  // Here the runtime receives the raised code itself, 38.
  EXPECT_EQ(runtime.error_code, 38);
}

}  // namespace
}  // namespace qvx
