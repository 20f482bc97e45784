// Test support: the one way the tests assert a raised error, its kind and its
// exact message, in the manner of fmt's EXPECT_THROW_MSG.
//
//   EXPECT_VELMORA_ERROR(LoadSettings(path), ErrorKind::Conversion,
//                        "\"red\" is an invalid integer");
//
// In a child process, where a failed expectation cannot reach the parent,
// RaisedErrorText gives the same text to compare with ErrorText.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/error.h"

namespace velmora::testing {

// "<kind name>: <message>".
std::string ErrorText(ErrorKind kind, const std::string& message);

// The ErrorText of the VelmoraError body raised, or "no error".
std::string RaisedErrorText(const std::function<void()>& body);

}  // namespace velmora::testing

#define EXPECT_VELMORA_ERROR(statement, kind, message)               \
  EXPECT_EQ(::velmora::testing::RaisedErrorText([&] { statement; }), \
            ::velmora::testing::ErrorText(kind, message))
