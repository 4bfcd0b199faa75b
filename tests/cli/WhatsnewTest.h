// What the tests of the whatsnew commands share when they run the program
// as a process on the fixture files of tests/fixtures/cli/.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CliSupport.h"

namespace zelmtest {

inline std::string Fixture(const std::string& name) {
  return std::string(ZELM_FIXTURES_DIR) + "/cli/" + name;
}

inline std::string Example(const std::string& name) {
  return std::string(ZELM_EXAMPLES_DIR) + "/" + name;
}

using LineAndRule = std::pair<int, std::string>;

inline std::vector<LineAndRule> LinesAndRules(const nlohmann::json& report) {
  std::vector<LineAndRule> out;
  for (const auto& problem : report.at("problems")) {
    out.emplace_back(problem.at("line").get<int>(), problem.at("rule").get<std::string>());
  }
  return out;
}

class WhatsnewTest : public ProgramTest {
 protected:
  WhatsnewTest() : ProgramTest("whatsnew") {}

  // Runs and parses stdout as JSON; expects status 0.
  nlohmann::json RunJson(const std::vector<std::string>& args) {
    const Outcome outcome = Run(args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    try {
      return nlohmann::json::parse(outcome.out);
    } catch (const nlohmann::json::exception& error) {
      ADD_FAILURE() << error.what() << "\n" << outcome.out;
      return nlohmann::json();
    }
  }

  std::string State() const { return (folder_ / "state.sqlite").string(); }
};

inline std::multiset<std::string> Words(const std::string& text) {
  std::multiset<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.insert(word);
  return words;
}

// One line on stderr, holding the fragment, and nothing on stdout.
inline void ExpectRefused(const Outcome& outcome, const std::string& fragment) {
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find(fragment), std::string::npos) << outcome.err;
  ASSERT_FALSE(outcome.err.empty());
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "not one line: " << outcome.err;
}

}  // namespace zelmtest
