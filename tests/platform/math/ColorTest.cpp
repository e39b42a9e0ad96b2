/*
 * Checks Color's conversion to and from hex text and its arithmetic, in which alpha is treated
 * like the other channels.
 */
#include <gtest/gtest.h>

#include "platform/math/Color.h"

namespace platform {
namespace {

TEST(Color, FromHexParsesBothForms) {
  EXPECT_EQ(Color::FromHex("#FF0000"), Color::red);
  // The extra parentheses keep the macro from splitting the braced list at its commas. Hex 80 is
  // 128, hence alpha 128/255.
  EXPECT_EQ(Color::FromHex("#00ff0080"), (Color{0.0f, 1.0f, 0.0f, 128.0f / 255.0f}));
  EXPECT_EQ(Color::FromHex("#FFFFFF00"), (Color{1, 1, 1, 0}));
}

TEST(Color, FromHexRejectsMalformedText) {
  // Several entries have a valid length but hold a space or a sign, which a lenient number parser
  // might accept.
  for (const char* text : {"", "#", "FF0000", "#FF000", "#FF00000", "#FF0000FF00", "#GG0000",
                           "#FF 000", "#FF0000\n", " #FF0000", "#-F0000"}) {
    EXPECT_FALSE(Color::FromHex(text).has_value()) << '"' << text << '"';
  }
}

TEST(Color, ToHexRoundsClampsAndRoundTrips) {
  EXPECT_EQ(Color::red.ToHex(), "FF0000");
  EXPECT_EQ(Color::clear.ToHex(true), "00000000");
  // 0.5 * 255 = 127.5 rounds to 128, hex 80; 2 and -1 clamp to FF and 00; 0.25 * 255 = 63.75
  // rounds to 64, hex 40.
  EXPECT_EQ((Color{0.5f, 2.0f, -1.0f, 0.25f}).ToHex(true), "80FF0040");
  EXPECT_EQ((Color{NAN, 0, 0, 1}).ToHex(), "000000");
  const Color c{0.2f, 0.4f, 0.6f, 0.8f};
  // ToHex writes no leading # but FromHex demands one, so it is added here.
  EXPECT_EQ(Color::FromHex("#" + c.ToHex(true))->ToHex(true), c.ToHex(true));
}

TEST(Color, ArithmeticAndLerpIncludeAlpha) {
  EXPECT_EQ(Color::white * Color::clear, Color::clear);
  EXPECT_EQ(Color::gray * 2.0f, (Color{1, 1, 1, 2}));
  EXPECT_EQ(Color::red + Color::blue, (Color{1, 0, 1, 2}));
  EXPECT_EQ(Lerp(Color::black, Color::white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Lerp(Color::clear, Color::white, 2.0f), Color::white);
  EXPECT_EQ(Color::FromVec4(Color::yellow.ToVec4()), Color::yellow);
  EXPECT_EQ(Color::grey, Color::gray);
  EXPECT_NE(Color::red, Color::green);
}

}  // namespace
}  // namespace platform
