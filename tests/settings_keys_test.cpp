// The keys the loader reads, held to the JSON Schema administrators' editors read.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "settings/settings_loader.h"
#include "utf8_path.h"

namespace {

// The JSON Schema administrators' editors read names exactly the keys the loader reads, each with the kind it takes.
TEST(SettingsKeysTest, TheSchemaNamesEveryKeyTheLoaderReadsAndNoOther) {
  std::ifstream in(PathFromUtf8(QORVELLE_SCHEMA_FILE));
  ASSERT_TRUE(in) << QORVELLE_SCHEMA_FILE;
  const nlohmann::json schema = nlohmann::json::parse(in);
  EXPECT_EQ(schema.at("additionalProperties"), false);
  std::vector<std::string> schema_keys;
  for (const auto& property : schema.at("properties").items()) {
    if (property.key() != "$schema") {
      schema_keys.push_back(property.key());
    }
  }
  std::vector<std::string> loader_keys;
  for (const SettingsKey& key : kSettingsKeys) {
    loader_keys.emplace_back(key.key);
    SCOPED_TRACE(key.key);
    ASSERT_TRUE(schema.at("properties").contains(key.key));
    const nlohmann::json& property = schema.at("properties").at(key.key);
    if (key.value == SettingsValue::Boolean) {
      EXPECT_EQ(property.value("type", ""), "boolean");
    } else {
      EXPECT_EQ(property.value("$ref", ""), "#/$defs/entries");
    }
  }
  std::sort(schema_keys.begin(), schema_keys.end());
  std::sort(loader_keys.begin(), loader_keys.end());
  EXPECT_EQ(schema_keys, loader_keys);
}

}  // namespace
