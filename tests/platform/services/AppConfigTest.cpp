/*
 * Tests typed reads from a configuration held as one JSON object. A shared sample is loaded whole
 * through Replace, and the getters are then asked for right, wrong and absent types. A wrong type
 * counts as absent: the caller's fallback comes back, with no conversion apart from whole numbers
 * read as floats.
 */
#include <gtest/gtest.h>

#include "platform/services/AppConfig.h"

namespace {

using platform::AppConfig;

AppConfig MakeConfig() {
  AppConfig config;
  config.Replace(nlohmann::json::parse(R"({
    "ratio": 2.5, "count": 7, "negative": -3, "huge": 1000000000000, "whole": 2.0,
    "name": "text", "on": true, "funnel": {"levelKeys": ["a", "b"]}, "nothing": null,
    "embedded": "{\"x\": 1}"
  })"));
  return config;
}

TEST(AppConfig, TypedReadsFallBackWhenTheValueIsNotOfTheAskedType) {
  const AppConfig config = MakeConfig();
  EXPECT_FLOAT_EQ(config.GetFloat("ratio", 0), 2.5f);
  EXPECT_FLOAT_EQ(config.GetFloat("count", 0), 7.0f) << "a whole number is a number";
  EXPECT_FLOAT_EQ(config.GetFloat("name", 9), 9.0f);
  EXPECT_FLOAT_EQ(config.GetFloat("absent", 2.5f), 2.5f);

  EXPECT_EQ(config.GetInt("count", 0), 7);
  EXPECT_EQ(config.GetInt("negative", 0), -3);
  EXPECT_EQ(config.GetInt("ratio", 4), 4) << "2.5 is not an int";
  EXPECT_EQ(config.GetInt("whole", 4), 4) << "written as a fraction";
  // 1000000000000 is beyond a 32-bit int, whose limit is 2147483647, so the fallback is returned
  // instead of a truncated number.
  EXPECT_EQ(config.GetInt("huge", 4), 4) << "out of range";
  EXPECT_EQ(config.GetInt("on", 4), 4);

  EXPECT_EQ(config.GetString("name", "x"), "text");
  EXPECT_EQ(config.GetString("count", "x"), "x");
  EXPECT_EQ(config.GetString("nothing", "x"), "x");

  EXPECT_TRUE(config.GetBool("on", false));
  EXPECT_TRUE(config.GetBool("name", true));
  // 7 is not taken as true: a number is no bool, so the fallback false comes back.
  EXPECT_FALSE(config.GetBool("count", false));
}

TEST(AppConfig, JsonReadsKeysAndValues) {
  const AppConfig config = MakeConfig();
  EXPECT_TRUE(config.HasKey("nothing")) << "a null value is still a key";
  EXPECT_FALSE(config.HasKey("absent"));

  EXPECT_EQ(nlohmann::json::parse(config.GetJson("funnel", "{}")),
            nlohmann::json::parse(R"({"levelKeys": ["a", "b"]})"));
  EXPECT_EQ(config.GetJson("embedded", "{}"), R"({"x": 1})") << "JSON carried as text";
  // A value that is neither an object nor text comes back as its JSON text.
  EXPECT_EQ(config.GetJson("count", "{}"), "7");
  EXPECT_EQ(config.GetJson("absent", "{}"), "{}");

  // Keys come in alphabetical order, not in the order of the source text.
  EXPECT_EQ(config.GetKeys(),
            (std::vector<std::string>{"count", "embedded", "funnel", "huge", "name", "negative",
                                      "nothing", "on", "ratio", "whole"}));
  EXPECT_EQ(config.GetValue("name"), nlohmann::json("text"));
  EXPECT_FALSE(config.GetValue("absent").has_value());
}

}  // namespace
