#include "lint/Lint.h"

#include "lint/Rows.h"
#include "lint/Rules.h"

namespace whatsnew::lint {

std::vector<Problem> LintText(std::string_view text, const std::optional<ItemKeys>& items) {
  std::vector<RowFacts> rows = ScanRows(text);
  FileChanges(rows, items ? *items : KeysNamedByFile(rows), items.has_value());
  std::vector<Problem> problems;
  Messages messages;
  for (const RowFacts& row : rows) {
    for (const Rule& rule : Rules()) {
      messages.clear();
      rule.check(row, messages);
      for (std::string& message : messages) {
        problems.push_back({row.line, std::string(rule.name), std::move(message)});
      }
    }
  }
  return problems;
}

}  // namespace whatsnew::lint
