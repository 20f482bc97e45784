/*
 * Checks ParseInteger against a table of texts and the values they must give. Each entry is handed
 * in turn to one parameterised test, which compares the whole optional result, so a refusal and
 * the value 0 can't be confused. The instantiations split the rules into spellings, bases and
 * signs, blanks, missing digits, range and length. A new rule needs only a new entry in one of
 * them.
 */
#include "settings/integer_syntax.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

// Expected is empty when Text must be refused; otherwise it holds the signed 32-bit value.
struct IntegerCase {
  std::string Text;
  std::optional<std::int32_t> Expected;
};

// Long texts are named by their length and their end, to keep test names short.
void PrintTo(const IntegerCase& c, std::ostream* out) {
  // GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
  // IntegerCase. A text of 12 bytes is still printed whole; one of 255 bytes shows its length and
  // last 12 bytes.
  constexpr std::size_t Shown = 12;
  if (c.Text.size() <= Shown) {
    *out << ::testing::PrintToString(c.Text);
  } else {
    *out << c.Text.size() << " bytes ending "
         << ::testing::PrintToString(c.Text.substr(c.Text.size() - Shown));
  }
}

class IntegerSyntaxTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerSyntaxTest, ReadsTheValueOrRefusesTheText) {
  EXPECT_EQ(ParseInteger(GetParam().Text), GetParam().Expected);
}

constexpr std::optional<std::int32_t> NotANumber = std::nullopt;

// The hexadecimal prefixes are $, 0x and a bare x, in either case. Without one the text is
// decimal, so C6BCB6 is refused at its first letter, and # is no prefix at all.
INSTANTIATE_TEST_SUITE_P(Examples, IntegerSyntaxTest,
                         ::testing::Values(
                             // The default light-square colour in every accepted spelling.
                             IntegerCase{"$C6BCB6", 0xC6BCB6}, IntegerCase{"$c6bcb6", 0xC6BCB6},
                             IntegerCase{"0xC6BCB6", 0xC6BCB6}, IntegerCase{"0XC6BCB6", 0xC6BCB6},
                             IntegerCase{"xC6BCB6", 0xC6BCB6}, IntegerCase{"XC6BCB6", 0xC6BCB6},
                             IntegerCase{"13024438", 0xC6BCB6}, IntegerCase{"#C6BCB6", NotANumber},
                             IntegerCase{"C6BCB6", NotANumber},
                             // 48 three ways.
                             IntegerCase{"$30", 48}, IntegerCase{"0x30", 48},
                             IntegerCase{"48", 48}));

// & means octal and % binary: &777 is 7*64 + 7*8 + 7 = 511. At most one sign is allowed and it
// stands before the prefix, so -$10 is -16 while $-10 is refused. A digit outside the base refuses
// the whole text rather than ending the number early.
INSTANTIATE_TEST_SUITE_P(
    BasesAndSigns, IntegerSyntaxTest,
    ::testing::Values(IntegerCase{"&777", 0777}, IntegerCase{"&8", NotANumber},
                      IntegerCase{"%1011", 11}, IntegerCase{"%102", NotANumber},
                      IntegerCase{"$aBcD", 0xABCD}, IntegerCase{"$G", NotANumber},
                      IntegerCase{"12a", NotANumber}, IntegerCase{"0", 0}, IntegerCase{"0007", 7},
                      IntegerCase{"$000000FF", 255}, IntegerCase{"+5", 5}, IntegerCase{"-5", -5},
                      IntegerCase{"-$10", -16}, IntegerCase{"+%11", 3}, IntegerCase{"-0x10", -16},
                      IntegerCase{"$-10", NotANumber}, IntegerCase{"--5", NotANumber},
                      IntegerCase{"+-5", NotANumber}, IntegerCase{"0x$10", NotANumber},
                      IntegerCase{"$$10", NotANumber}));

// Spaces and tabs are skipped only at the very start, before any sign. After a sign, a prefix or
// the last digit they refuse the text, and a newline isn't skipped even in front.
INSTANTIATE_TEST_SUITE_P(
    Blanks, IntegerSyntaxTest,
    ::testing::Values(IntegerCase{" \t 42", 42}, IntegerCase{"\t-$1F", -31},
                      IntegerCase{"42 ", NotANumber}, IntegerCase{"42\t", NotANumber},
                      IntegerCase{"- 42", NotANumber}, IntegerCase{"$ 42", NotANumber},
                      IntegerCase{"\n42", NotANumber}, IntegerCase{"4 2", NotANumber}));

// A sign or prefix with no digit after it is refused, not read as 0.
INSTANTIATE_TEST_SUITE_P(
    NoDigits, IntegerSyntaxTest,
    ::testing::Values(IntegerCase{"", NotANumber}, IntegerCase{"   ", NotANumber},
                      IntegerCase{"$", NotANumber}, IntegerCase{"0x", NotANumber},
                      IntegerCase{"x", NotANumber}, IntegerCase{"&", NotANumber},
                      IntegerCase{"%", NotANumber}, IntegerCase{"-", NotANumber},
                      IntegerCase{"+$", NotANumber}));

// $FFFFFFFF fills 32 bits and reads as -1, while $100000000 needs a 33rd bit and is refused.
// Negating $80000000 wraps back to the lowest value. That value is written as -2147483647 - 1
// because the literal 2147483648 doesn't fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Limits, IntegerSyntaxTest,
    ::testing::Values(
        // Decimal keeps to the signed range.
        IntegerCase{"2147483647", 2147483647}, IntegerCase{"2147483648", NotANumber},
        IntegerCase{"-2147483648", -2147483647 - 1}, IntegerCase{"-2147483649", NotANumber},
        IntegerCase{"99999999999999999999999", NotANumber},
        // Other bases may fill 32 bits, read as the bits of a signed value.
        IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"$80000000", -2147483647 - 1},
        IntegerCase{"$100000000", NotANumber}, IntegerCase{"$0000000100000000", NotANumber},
        IntegerCase{"&37777777777", -1}, IntegerCase{"&40000000000", NotANumber},
        IntegerCase{"%" + std::string(32, '1'), -1},
        IntegerCase{"%1" + std::string(32, '0'), NotANumber},
        // The sign applies to those bits.
        IntegerCase{"-$FFFFFFFF", 1}, IntegerCase{"-$80000000", -2147483647 - 1},
        IntegerCase{"-$7FFFFFFF", -2147483647}));

// The limit is 255 bytes for the whole text, leading zeros and blanks included. 250 blanks and 5
// digits make 255 and are read; one more blank makes 256 and is refused, although the number is
// the same. The text of 255 blanks fits but has no digit.
INSTANTIATE_TEST_SUITE_P(LengthLimit, IntegerSyntaxTest,
                         ::testing::Values(IntegerCase{std::string(254, '0') + "7", 7},
                                           IntegerCase{std::string(255, '0') + "7", NotANumber},
                                           IntegerCase{std::string(255, ' '), NotANumber},
                                           IntegerCase{std::string(250, ' ') + "12345", 12345},
                                           IntegerCase{std::string(251, ' ') + "12345",
                                                       NotANumber}));

}  // namespace
}  // namespace velmora
