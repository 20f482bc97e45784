/*
 * Matches a whole report against a pattern, as its addresses can differ between runs.
 */
#include "velmora2/abnormal_end.h"

#include <gtest/gtest.h>

#include <regex>

namespace velmora {
namespace {

TEST(AbnormalEndReport, HasTheAddressKindMessageChainAndEmptyLine) {
  const VelmoraError error(ErrorKind::InputOutput, "Disk Full");
  const CallChain chain = CallChainHere();
  // The pattern needs at least one address line after the repeated one.
  ASSERT_GE(chain.size(), 2u);
  const std::string report = AbnormalEndReport(error, chain);
  // \1 makes the first address line repeat the heading's address.
  const std::regex shape(
      "An unhandled exception occurred at \\$([0-9A-F]{16}):\n"
      "InputOutputError: Disk Full\n"
      "  \\$\\1\n"
      "(  \\$[0-9A-F]{16}\n)+"
      "\n");
  EXPECT_TRUE(std::regex_match(report, shape)) << report;
}

}  // namespace
}  // namespace velmora
