#include "lint/LintReport.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "common/Controls.h"
#include "common/Files.h"
#include "common/JsonOut.h"
#include "lint/Rules.h"

namespace whatsnew::lint {
namespace {

constexpr std::string_view kSarifSchema = "https://json.schemastore.org/sarif-2.1.0.json";

std::string HostList(const std::vector<std::string>& hosts) {
  std::string out;
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    out += i == 0 ? "" : i + 1 == hosts.size() ? " and " : ", ";
    out += hosts[i];
  }
  return out;
}

// The lines of a report gather in a buffer that goes out in large writes;
// a file's lines are all out by the end of its report, before any message
// of the next file goes to stderr.
constexpr std::size_t kWriteSize = 1 << 16;

class TextReport : public LintReport {
 public:
  explicit TextReport(std::ostream& out) : out_(out) {}

  void BeginFile(const std::string& path) override {
    // The name and the message as a message shows them: a line feed in
    // either would begin a line of its own, which CI systems read as theirs.
    name_ = ForMessage(LintFileName(path));
  }
  void Add(const Problem& problem) override {
    buffer_ += name_;
    buffer_ += ':';
    AppendNumber(problem.line);
    if (problem.column != 0) {
      buffer_ += ':';
      AppendNumber(problem.column);
    }
    buffer_ += ": ";
    buffer_ += SeverityName(problem.severity);
    buffer_ += ": ";
    if (problem.hosts.empty()) {
      AppendForMessage(buffer_, problem.message);
    } else {
      AppendForMessage(buffer_, MessageWithHosts(problem));
    }
    buffer_ += " [";
    buffer_ += problem.rule;
    buffer_ += "]\n";
    if (buffer_.size() >= kWriteSize) Write();
  }
  void EndFile() override { Write(); }
  void Unreadable(const std::string&, const std::string&) override {}
  void Finish() override { Write(); }

 private:
  void AppendNumber(std::size_t number) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    buffer_.append(digits, static_cast<std::size_t>(end - digits));
  }
  void Write() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

  std::ostream& out_;
  std::string name_;
  std::string buffer_;
};

void WriteHosts(JsonOut& out, const std::vector<std::string>& hosts) {
  out.Open('[');
  for (const std::string& host : hosts) {
    out.Element();
    out.String(host);
  }
  out.Close(']');
}

void WriteProblem(JsonOut& out, const Problem& problem) {
  out.Open('{');
  out.IntegerMember("line", static_cast<std::int64_t>(problem.line));
  if (problem.column != 0) out.IntegerMember("column", static_cast<std::int64_t>(problem.column));
  out.StringMember("severity", SeverityName(problem.severity));
  out.StringMember("rule", problem.rule);
  out.StringMember("message", problem.message);
  if (!problem.hosts.empty()) {
    out.Member("hosts");
    WriteHosts(out, problem.hosts);
  }
  out.Close('}');
}

// One object a file, on one line.
class JsonReport : public LintReport {
 public:
  explicit JsonReport(std::ostream& out) : out_(out) {}

  void BeginFile(const std::string& path) override {
    json_.Open('{');
    json_.IntegerMember("formatVersion", kJsonFormatVersion);
    json_.StringMember("file", LintFileName(path));
    json_.Member("problems");
    json_.Open('[');
    out_ << json_.Take();
  }
  void Add(const Problem& problem) override {
    json_.Element();
    WriteProblem(json_, problem);
    if (++unwritten_ == kProblemsAWrite) {
      out_ << json_.Take();
      unwritten_ = 0;
    }
  }
  void EndFile() override {
    json_.Close(']');
    json_.Close('}');
    out_ << json_.Take() << "\n";
    unwritten_ = 0;
  }
  void Unreadable(const std::string&, const std::string&) override {}
  void Finish() override {}

 private:
  std::ostream& out_;
  // The file's object, written out a few hundred problems at a time; it
  // keeps which brackets are open between them.
  static constexpr std::size_t kProblemsAWrite = 256;
  JsonOut json_;
  std::size_t unwritten_ = 0;
};

// The path as a URI reference: relative paths stay relative (to the folder
// lint ran in, which CI runs in the checkout), absolute ones become file
// URIs; every byte but the unreserved characters and "/" is percent-encoded.
// A Windows path is written with "/" between its names, and its drive as a
// file URI has it: C:\notes\a.csv is file:///C:/notes/a.csv.
std::string PathUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::filesystem::path named = FileSystemPath(path);
  // On Windows \notes\a.csv is rooted but names no drive: it lies on the
  // current drive, which a file URI must name.
  if (named.has_root_directory() && !named.is_absolute()) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(named, ignored);
    if (!ignored) named = absolute;
  }
  const std::string text = Utf8Path(named.generic_u8string());
  std::string out;
  std::string_view rest = text;
  if (named.is_absolute()) {
    out = "file://";
    if (text.size() >= 2 && text[1] == ':') {
      (out += '/') += text.substr(0, 2);
      rest.remove_prefix(2);
    }
  }
  for (const char c : rest) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// uri is PathUri(path), made once a file.
void WriteArtifactLocation(JsonOut& out, const std::string& path, const std::string& uri) {
  out.Open('{');
  if (path == kStandardInput) {
    out.Member("description");
    out.Open('{');
    out.StringMember("text", "standard input");
    out.Close('}');
  } else {
    out.StringMember("uri", uri);
  }
  out.Close('}');
}

// {"text": TEXT}, SARIF's message.
void WriteMessage(JsonOut& out, std::string_view text) {
  out.Member("message");
  out.Open('{');
  out.StringMember("text", text);
  out.Close('}');
}

std::size_t RuleIndex(std::string_view name) {
  const auto rules = Rules();
  return static_cast<std::size_t>(
      std::find_if(rules.begin(), rules.end(), [name](const Rule& r) { return r.name == name; }) -
      rules.begin());
}

void WriteDriver(JsonOut& out) {
  out.Open('{');
  out.StringMember("name", "whatsnew");
  out.StringMember("version", WHATSNEW_VERSION);
  out.StringMember("semanticVersion", WHATSNEW_VERSION);
  out.Member("rules");
  out.Open('[');
  for (const Rule& rule : Rules()) {
    out.Element();
    out.Open('{');
    out.StringMember("id", rule.name);
    out.Member("shortDescription");
    out.Open('{');
    out.StringMember("text", rule.help);
    out.Close('}');
    out.Member("defaultConfiguration");
    out.Open('{');
    out.StringMember("level", SeverityName(rule.severity));
    out.Close('}');
    out.Close('}');
  }
  out.Close(']');
  out.Close('}');
}

// One SARIF log, one run: the tool with its rules, then the results of the
// files as they come, one a line, then the invocation. Columns count code
// points, as lint's do.
class SarifReport : public LintReport {
 public:
  explicit SarifReport(std::ostream& out) : out_(out) {
    // The log up to its first result; its brackets are closed by Finish.
    JsonOut head;
    head.Open('{');
    head.StringMember("$schema", kSarifSchema);
    head.StringMember("version", "2.1.0");
    head.Member("runs");
    head.Open('[');
    head.Element();
    head.Open('{');
    head.Member("tool");
    head.Open('{');
    head.Member("driver");
    WriteDriver(head);
    head.Close('}');
    head.StringMember("columnKind", "unicodeCodePoints");
    head.Member("results");
    head.Open('[');
    out_ << head.Take();
  }

  void BeginFile(const std::string& path) override {
    path_ = path;
    uri_ = PathUri(path);
  }
  void EndFile() override { Write(); }

  void Add(const Problem& problem) override {
    JsonOut result;
    result.Open('{');
    result.StringMember("ruleId", problem.rule);
    result.IntegerMember("ruleIndex", static_cast<std::int64_t>(RuleIndex(problem.rule)));
    result.StringMember("level", SeverityName(problem.severity));
    WriteMessage(result, MessageWithHosts(problem));
    result.Member("locations");
    result.Open('[');
    result.Element();
    result.Open('{');
    result.Member("physicalLocation");
    result.Open('{');
    result.Member("artifactLocation");
    WriteArtifactLocation(result, path_, uri_);
    result.Member("region");
    result.Open('{');
    result.IntegerMember("startLine", static_cast<std::int64_t>(problem.line));
    if (problem.column != 0) {
      result.IntegerMember("startColumn", static_cast<std::int64_t>(problem.column));
    }
    result.Close('}');
    result.Close('}');
    result.Close('}');
    result.Close(']');
    if (!problem.hosts.empty()) {
      result.Member("properties");
      result.Open('{');
      result.Member("hosts");
      WriteHosts(result, problem.hosts);
      result.Close('}');
    }
    result.Close('}');
    buffer_ += results_++ == 0 ? "\n" : ",\n";
    buffer_ += result.Take();
    if (buffer_.size() >= kWriteSize) Write();
  }

  void Unreadable(const std::string& path, const std::string& message) override {
    unreadable_.emplace_back(path, message);
  }

  void Finish() override {
    Write();
    JsonOut invocation;
    invocation.Open('{');
    invocation.BoolMember("executionSuccessful", unreadable_.empty());
    if (!unreadable_.empty()) {
      invocation.Member("toolExecutionNotifications");
      invocation.Open('[');
      for (const auto& [path, message] : unreadable_) {
        invocation.Element();
        invocation.Open('{');
        invocation.StringMember("level", "error");
        WriteMessage(invocation, message);
        invocation.Member("locations");
        invocation.Open('[');
        invocation.Element();
        invocation.Open('{');
        invocation.Member("physicalLocation");
        invocation.Open('{');
        invocation.Member("artifactLocation");
        WriteArtifactLocation(invocation, path, PathUri(path));
        invocation.Close('}');
        invocation.Close('}');
        invocation.Close(']');
        invocation.Close('}');
      }
      invocation.Close(']');
    }
    invocation.Close('}');
    out_ << (results_ == 0 ? "" : "\n") << "], \"invocations\": [" << invocation.Take() << "]}]}\n";
  }

 private:
  void Write() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

  std::ostream& out_;
  std::string buffer_;  // results not written yet
  std::string path_;    // of the file being reported
  std::string uri_;
  std::size_t results_ = 0;
  std::vector<std::pair<std::string, std::string>> unreadable_;  // path and message
};

}  // namespace

std::string LintFileName(const std::string& path) {
  return path == kStandardInput ? "<stdin>" : path;
}

std::string MessageWithHosts(const Problem& problem) {
  if (problem.hosts.empty()) return problem.message;
  return problem.message + " (with host" + (problem.hosts.size() == 1 ? " " : "s ") +
         HostList(problem.hosts) + ")";
}

std::unique_ptr<LintReport> MakeLintReport(std::string_view format, std::ostream& out) {
  if (format == "json") return std::make_unique<JsonReport>(out);
  if (format == "sarif") return std::make_unique<SarifReport>(out);
  return std::make_unique<TextReport>(out);
}

namespace {

std::string ReportOfOneFile(std::string_view format, const std::string& file,
                            const std::vector<Problem>& problems) {
  std::ostringstream out;
  const std::unique_ptr<LintReport> report = MakeLintReport(format, out);
  report->File(file, problems);
  report->Finish();
  return out.str();
}

}  // namespace

std::string LintReportText(const std::string& file, const std::vector<Problem>& problems) {
  return ReportOfOneFile("text", file, problems);
}

std::string LintReportJson(const std::string& file, const std::vector<Problem>& problems) {
  return ReportOfOneFile("json", file, problems);
}

std::string LintRuleList() {
  std::size_t width = 0;
  for (const Rule& rule : Rules()) width = std::max(width, rule.name.size());
  std::string out;
  for (const Rule& rule : Rules()) {
    const std::string_view severity = SeverityName(rule.severity);
    // With a longest name of 24, a name of 19 gets 7 spaces. Severities are padded to 9, which
    // must stay above the longest, as the unsigned subtraction would wrap.
    out += std::string(rule.name) + std::string(width + 2 - rule.name.size(), ' ') +
           std::string(severity) + std::string(9 - severity.size(), ' ') + std::string(rule.help) +
           "\n";
  }
  return out;
}

namespace {

// A text in a cell of a Markdown table, where a line break or a bar would
// end the cell.
std::string TableCell(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '|') {
      out += "\\|";
    } else {
      out += c == '\n' ? ' ' : c;
    }
  }
  return out;
}

}  // namespace

std::string LintRuleMarkdown() {
  std::string out =
      "# Lint rules\n"
      "\n"
      "<!-- Written by `whatsnew lint --list-rules --format markdown`: regenerate it "
      "rather than edit it. -->\n"
      "\n"
      "`whatsnew lint` reports each problem as `FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE]` "
      "([whatsnew.md](whatsnew.md#lint-what-an-author-can-fix)). An **error** means users see "
      "something wrong, or nothing; a **warning** is probably a mistake; a **note** is worth "
      "knowing. Errors fail the run (status 1), warnings only under `--werror`, notes never. "
      "`--disable RULE` skips a rule.\n"
      "\n"
      "A rule that runs for each host depends on the `--host` profile (where its registry "
      "files a change, its client version, its platform) and runs once per profile; the "
      "others run once per file. The problems of one line are reported as a reader goes "
      "along it: those of the whole line (no column), or of the whole file (on line 1), "
      "first, then by the column they concern, left to right; those of one column in the "
      "order of this table.\n"
      "\n"
      "| Rule | Severity | Runs | Reports |\n"
      "|---|---|---|---|\n";
  for (const Rule& rule : Rules()) {
    out += "| `" + std::string(rule.name) + "` | " + std::string(SeverityName(rule.severity)) +
           " | " + (rule.perHost ? "for each host" : "once") + " | " +
           TableCell(rule.details.empty() ? rule.help : rule.details) + " |\n";
  }
  return out;
}

}  // namespace whatsnew::lint
