/*
 * Checks that the listed error kinds have distinct names: a set drops repeats, so a shared name
 * would make it smaller than the array. A kind left out of the array goes unchecked.
 */
#include "base/error.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora {
namespace {

TEST(VelmoraError, EveryKindHasItsOwnName) {
  const ErrorKind kinds[] = {ErrorKind::FileOpen, ErrorKind::FileCreation, ErrorKind::InputOutput,
                             ErrorKind::Conversion, ErrorKind::Write, ErrorKind::OutOfMemory,
                             ErrorKind::Range};
  std::set<std::string> names;
  for (const ErrorKind kind : kinds) names.insert(ErrorKindName(kind));
  EXPECT_EQ(names.size(), std::size(kinds));
  EXPECT_STREQ(ErrorKindName(ErrorKind::FileCreation), "FileCreationError");
}

}  // namespace
}  // namespace velmora
