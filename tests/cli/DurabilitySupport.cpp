/*
 * Runs the program in a scratch folder and examines what it leaves behind. The fixture makes the
 * folder, and its Run puts together a command line that StartProgram launches and WaitForProgram
 * collects under a deadline. ReadStore then loads the store into plain values, so that no database
 * handle outlives the call. The text checks answer with a description of the problem, or "" for
 * none, which a test can compare and print.
 */
#include "DurabilitySupport.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

namespace durabilitytest {
namespace {

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// The rows of a query, their columns joined by tabs.
std::vector<std::string> Rows(sqlite3* db, const char* sql) {
  std::vector<std::string> rows;
  // SQLite takes a plain function pointer, so the lambda captures nothing and reaches the vector
  // through the void pointer.
  auto collect = [](void* into, int columns, char** values, char**) {
    std::string row;
    for (int i = 0; i < columns; ++i)
      row += (i > 0 ? "\t" : "") + std::string(values[i] ? values[i] : "");
    static_cast<std::vector<std::string>*>(into)->push_back(row);
    // Any other value would abort the query.
    return 0;
  };
  char* error = nullptr;
  if (sqlite3_exec(db, sql, collect, &rows, &error) != SQLITE_OK) {
    // Marks the test as failed but lets it go on, with the rows collected before the error.
    ADD_FAILURE() << sql << ": " << (error ? error : "?");
    sqlite3_free(error);
  }
  return rows;
}

// The cast matters: isxdigit is undefined for negative values, which a plain char above 127 can
// have.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

std::string IdentityProblem(const std::string& element) {
  if (element.size() != 36) return "element '" + element + "' is not 36 characters long";
  for (std::size_t i = 0; i < element.size(); ++i) {
    // Hyphens split the 36 characters into groups of 8, 4, 4, 4 and 12; hex digits of either case
    // pass elsewhere.
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? element[i] != '-' : !IsHexDigit(element[i])) {
      return "element '" + element + "' is no identity";
    }
  }
  return "";
}

}  // namespace

StoreContents ReadStore(const fs::path& path) {
  StoreContents contents;
  contents.exists = fs::exists(path);
  if (!contents.exists) return contents;
  sqlite3* handle = nullptr;
  const int opened =
      sqlite3_open_v2(path.string().c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
  // Owned before the result is checked, because a failed open usually still yields a handle that
  // must be closed and that holds the message.
  std::unique_ptr<sqlite3, DatabaseCloser> db(handle);
  if (opened != SQLITE_OK) {
    contents.integrity = "cannot open: " + std::string(sqlite3_errmsg(db.get()));
    return contents;
  }
  sqlite3_busy_timeout(db.get(), 5000);
  for (const std::string& row : Rows(db.get(), "PRAGMA integrity_check")) {
    contents.integrity += (contents.integrity.empty() ? "" : "\n") + row;
  }
  contents.hasTable =
      Rows(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'kv'")
          .size() == 1;
  // Selecting from a table that is not there would be recorded as a test failure by Rows.
  if (!contents.hasTable) return contents;
  for (const std::string& row : Rows(db.get(), "SELECT key, value FROM kv")) {
    // Only the first tab separates: "k\ta\tb" gives key "k" and value "a\tb".
    const auto tab = row.find('\t');
    contents.entries[row.substr(0, tab)] = tab == std::string::npos ? "" : row.substr(tab + 1);
  }
  return contents;
}

std::string IdentityListProblem(const std::string& text) {
  if (text.empty()) return "the list is empty";
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = text.find(' ', start);
    // At the last element blank is npos, and substr cuts the huge count down to the end. A
    // leading, trailing or doubled blank yields an empty element, which is reported as not 36
    // characters long.
    const std::string problem = IdentityProblem(text.substr(start, blank - start));
    if (!problem.empty()) return problem;
    if (blank == std::string::npos) return "";
    start = blank + 1;
  }
}

std::string ListDifference(const std::string& list, const std::string& expected) {
  auto elements = [](const std::string& text) {
    // A multiset keeps repeats and sorts, as set_difference requires: "a" against an expected "a
    // a" is 1 missing, 0 too many.
    std::multiset<std::string> all;
    std::istringstream in(text);
    for (std::string element; std::getline(in, element, ' ');) all.insert(element);
    return all;
  };
  const auto have = elements(list);
  const auto want = elements(expected);
  std::vector<std::string> missing;
  std::vector<std::string> extra;
  std::set_difference(want.begin(), want.end(), have.begin(), have.end(),
                      std::back_inserter(missing));
  std::set_difference(have.begin(), have.end(), want.begin(), want.end(),
                      std::back_inserter(extra));
  if (missing.empty() && extra.empty()) return "";
  return std::to_string(missing.size()) + " missing" +
         (missing.empty() ? "" : " ('" + missing.front() + "', ...)") + ", " +
         std::to_string(extra.size()) + " too many" +
         (extra.empty() ? "" : " ('" + extra.front() + "', ...)");
}

std::string ManyRowsFile(int rows) {
  std::string text =
      "App Version,Grouping ID (Jira Epic / BUGFIX / INTERNAL / MISC),Jira ID (Story / Task / "
      "Bug),Salience,Ask User For Rating,Earliest Relevant Change Version,Only Relevant "
      "Platform,URL To Discussion Thread,Changelist ID,Public/Internal message\n"
      "25.1,Changes-Since\n";
  for (int row = 0; row < rows; ++row) {
    const std::string number = std::to_string(row);
    // The number makes each row distinct. The empty fields put the message in the tenth column,
    // where the header has it.
    text += "25.2.0.5,MISC,ZELM-" + number + ",,,,,,,Change number " + number + " of the list.\n";
  }
  return text;
}

void DurabilityTest::SetUp() {
  folder_ = fs::temp_directory_path() /
            ("zelm-durability-" + std::to_string(zelmtest::CurrentProcessId()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Clears what an earlier process with the same id may have left.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  // An unprivileged user runs some of the programs in here.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
}

void DurabilityTest::TearDown() {
  std::error_code ignored;
  // Gives the owner back any rights a test took from the folder, since its entries could not be
  // removed without them. Errors are dropped so that cleanup never throws.
  fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(folder_, ignored);
}

fs::path DurabilityTest::Write(const std::string& name, const std::string& bytes) const {
  const fs::path path = Path(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

Outcome DurabilityTest::Run(const std::vector<std::string>& args,
                            const std::vector<std::string>& prefix,
                            std::chrono::milliseconds deadline) const {
  // With a prefix, its first word is the program started and whatsnew becomes one of its
  // arguments.
  std::vector<std::string> argv = prefix;
  argv.push_back(WHATSNEW_BINARY);
  argv.insert(argv.end(), args.begin(), args.end());
  const fs::path out = Path("stdout");
  const fs::path err = Path("stderr");
  return WaitForProgram(StartProgram(argv, out, err), deadline, out, err);
}

void ExpectRefused(const Outcome& outcome, const std::string& fragment) {
  EXPECT_FALSE(outcome.timedOut) << "the program did not finish";
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find(fragment), std::string::npos) << outcome.err;
  // Has to stop here: for an empty text both find and size() - 1 give npos, so the next check
  // would pass.
  ASSERT_FALSE(outcome.err.empty());
  // The first newline must be the last character: "bad\n" has it at 3, which is 4 - 1.
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "not one line: " << outcome.err;
}

}  // namespace durabilitytest
