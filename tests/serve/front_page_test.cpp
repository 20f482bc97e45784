// The front page's table against the board query it describes, and the
// page's HTML holding it safely.
#include "serve/front_page.h"

#include <gtest/gtest.h>

#include <set>

#include "velmora/error.h"

namespace velmora {
namespace {

// Equal keys mean an equal look. A refused parameter throws VelmoraError, which the tests below
// rely on.
std::string LookKey(const std::vector<QueryParameter>& parameters, const ServiceLimits& limits) {
  return ParseLook(parameters, limits, "/fonts/").Key;
}

// The parameters the board query knows, as its message for an unknown one
// lists them.
std::set<std::string> KnownParameters() {
  try {
    LookKey({{"unknown", "1"}}, ServiceLimits());
  } catch (const VelmoraError& error) {
    const std::string message = error.Message();
    // The names start after the first "are " of the message, so a change to its wording must be
    // followed here.
    const std::string list = message.substr(message.find("are ") + 4);
    std::set<std::string> names;
    for (std::size_t start = 0; start < list.size();) {
      // After the last name find returns npos, which min turns into the list's end. In "ab, cd"
      // the ends are 2 and 6, and the next start, 8, stops the loop.
      const std::size_t end = std::min(list.find(", ", start), list.size());
      names.insert(list.substr(start, end - start));
      start = end + 2;
    }
    return names;
  }
  ADD_FAILURE() << "an unknown parameter was taken";
  return {};
}

TEST(PageOptions, DescribeEveryLookParameterAsTheQueryTakesIt) {
  const ServiceLimits limits;
  const std::vector<PageOption> options = PageOptions(limits);
  std::set<std::string> names = {"fen", "moves"};  // the position's, the page's own fields
  for (const PageOption& option : options) names.insert(option.Name);
  EXPECT_EQ(names, KnownParameters());
  // The set merges duplicates, so this count fails if two options share a name or one is called
  // fen or moves.
  EXPECT_EQ(names.size(), options.size() + 2);
  const std::string plain = LookKey({}, limits);
  for (const PageOption& option : options) {
    SCOPED_TRACE(option.Name);
    EXPECT_TRUE(
        std::set<std::string>({"switch", "choice", "colour", "number", "text"}).count(option.Kind));
    if (!option.Default.empty()) {
      // Writing a default out must give the same key as leaving it out; otherwise the page would
      // show a default that the query does not have.
      EXPECT_EQ(LookKey({{option.Name, option.Default}}, limits), plain);
    }
    for (const std::string& word : option.Choices) {
      EXPECT_NO_THROW(LookKey({{option.Name, word}}, limits));
    }
    if (option.Kind == "switch") {
      EXPECT_TRUE(option.Default == option.On || option.Default == option.Off);
      // The switch's other word has to change the look, or the switch would do nothing.
      EXPECT_NE(LookKey({{option.Name, option.Default == option.On ? option.Off : option.On}},
                        limits),
                plain);
    }
    // An option with a Max must also have a Min, as it is dereferenced below. One step outside
    // either end must throw.
    if (option.Max) {
      EXPECT_NO_THROW(LookKey({{option.Name, std::to_string(*option.Max)}}, limits));
      EXPECT_THROW(LookKey({{option.Name, std::to_string(*option.Max + 1)}}, limits), VelmoraError);
      EXPECT_THROW(LookKey({{option.Name, std::to_string(*option.Min - 1)}}, limits), VelmoraError);
    }
  }
}

TEST(PageOptions, FollowTheServicesLimits) {
  ServiceLimits limits;
  limits.Picture.MaxSquareSize = 16;
  std::map<std::string, PageOption> options;
  for (PageOption& option : PageOptions(limits)) options[option.Name] = option;
  EXPECT_EQ(options["size"].Max, 16);
  // The default shown is lowered along with the maximum, matching what the query does when size is
  // left out.
  EXPECT_EQ(options["size"].Default, "16");
  EXPECT_EQ(LookKey({{"size", "16"}}, limits), LookKey({}, limits));
}

TEST(PageHtml, KeepsTheTableInsideItsScriptElement) {
  const std::string hostile = "</script><script>alert(1)</script><!--";
  std::vector<PageOption> options = {{"caption", "text", {hostile}, hostile, hostile, {}, {}}};
  const std::string html = PageHtml(options);
  EXPECT_EQ(html.find(hostile), std::string::npos);
  EXPECT_NE(html.find("\\u003c/script>\\u003cscript>alert(1)\\u003c/script>\\u003c!--"),
            std::string::npos);
  const std::string opening = "<script type=\"application/json\" id=\"table\">";
  const std::size_t table = html.find(opening);
  ASSERT_NE(table, std::string::npos);
  // The table ends where its element does, not before.
  const std::size_t end = html.find("</script>", table);
  EXPECT_NE(html.substr(table, end - table).find("\"name\":\"caption\""), std::string::npos);
}

}  // namespace
}  // namespace velmora
