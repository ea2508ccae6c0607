#include "platform/text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The sources are UTF-8: a literal's umlaut is one unit, as the user types it.
TEST(TextTest, LiteralsAreDecodedAsUtf8) {
  const struct {
    const char* literal;
    std::u16string units;
  } cases[] = {
      {"Standby...", u"Standby..."},
      {"üäö", u"\u00fc\u00e4\u00f6"},
      {"a€b", u"a\u20acb"},
      {"\xff", u"\u00ff"},  // a byte that begins no sequence stands for itself
      {"\xc3", u"\u00c3"},  // so does a sequence cut short
      {"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(String(c.literal).View(), std::u16string_view(c.units)) << c.literal;
    EXPECT_TRUE(String(c.units) == c.literal);
  }
  EXPECT_TRUE(String(static_cast<const char*>(nullptr)).Empty());
}

}  // namespace
}  // namespace platform
