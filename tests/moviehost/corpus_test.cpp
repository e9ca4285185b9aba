// The engine against pictures of the real player (../shared/swf-corpus):
// every movie that needs no scripts must match; of the scripted ones, the
// count that matches must not fall below what the script subset reaches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "corpus_support.h"

namespace {

std::vector<std::string> Movies(const std::string& folder, const std::string& kind) {
  std::ifstream in(folder + "/classes.tsv");
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, version, k;
    if (std::getline(fields, name, '\t') && std::getline(fields, version, '\t') && std::getline(fields, k) && k == kind)
      out.push_back(name);
  }
  return out;
}

TEST(Corpus, EveryTagOnlyMovieMatchesTheReference) {
  const std::string folder = corpus::Folder();
  if (folder.empty()) GTEST_SKIP() << "no corpus beside the repository";
  const auto movies = Movies(folder, "TAGONLY");
  ASSERT_FALSE(movies.empty());
  size_t passed = 0;
  for (const auto& name : movies) {
    const auto outcome = corpus::Check(folder, name);
    EXPECT_TRUE(outcome.passed) << name << ": " << outcome.detail;
    passed += outcome.passed;
  }
  RecordProperty("passed", int(passed));
  std::printf("TAGONLY: %zu of %zu match\n", passed, movies.size());
}

TEST(Corpus, ScriptedMoviesWithinTheSubset) {
  const std::string folder = corpus::Folder();
  if (folder.empty()) GTEST_SKIP() << "no corpus beside the repository";
  const auto movies = Movies(folder, "SCRIPT");
  ASSERT_FALSE(movies.empty());
  size_t passed = 0;
  for (const auto& name : movies) {
    const auto outcome = corpus::Check(folder, name);
    passed += outcome.passed;
    if (std::getenv("LUMETTO_CORPUS_VERBOSE"))
      std::printf("%s %s %s\n", outcome.passed ? "PASS" : "FAIL", name.c_str(), outcome.detail.c_str());
  }
  std::printf("SCRIPT: %zu of %zu match\n", passed, movies.size());
  EXPECT_GE(passed, 178u);  // what the script subset reaches today
}

}  // namespace
