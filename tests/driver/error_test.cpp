/*
 * Checks the report on an unhandled error that carries its own call chain, and that no two error
 * kinds share a name.
 */
#include "driver/error.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace velmora {
namespace {

TEST(AbnormalEndReport, HasTheAddressKindMessageChainAndEmptyLine) {
  try {
    throw VelmoraError(ErrorKind::InputOutput, "Disk Full");
  } catch (const VelmoraError& error) {
    const std::string report = AbnormalEndReport(error);
    // The back-reference makes the first line of the chain repeat the address of the headline, and
    // at least one further address must follow.
    const std::regex shape(
        "An unhandled exception occurred at \\$([0-9A-F]{16}):\n"
        "InputOutputError: Disk Full\n"
        "  \\$\\1\n"
        "(  \\$[0-9A-F]{16}\n)+"
        "\n");
    EXPECT_TRUE(std::regex_match(report, shape)) << report;
    ASSERT_GE(error.CallChain().size(), 2u);
  }
}

TEST(AbnormalEndReport, EveryKindHasItsOwnName) {
  const ErrorKind kinds[] = {ErrorKind::FileOpen, ErrorKind::FileCreation, ErrorKind::InputOutput,
                             ErrorKind::Conversion, ErrorKind::Write, ErrorKind::OutOfMemory,
                             ErrorKind::Range};
  // A set drops duplicates, so two kinds with one name would leave fewer than seven entries.
  std::set<std::string> names;
  for (const ErrorKind kind : kinds) names.insert(ErrorKindName(kind));
  EXPECT_EQ(names.size(), std::size(kinds));
}

}  // namespace
}  // namespace velmora
