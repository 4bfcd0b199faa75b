// The program's JSON writer: a document written straight out, member by
// member, rather than built as a tree. A large list has hundreds of
// thousands of runs and strings, and a tree of them takes longer than the
// display itself. The layout: one line, ": " after each key and ", "
// between members and elements, such as {"a": [1, 2], "b": "x"}; strings as
// AppendJsonString (Json.h) writes them, invalid UTF-8 as U+FFFD.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace whatsnew {

class JsonOut {
 public:
  JsonOut() = default;
  // A writer that hands the document to sink as it goes, some tens of
  // kilobytes at a time, so that a large one is never held whole; Take
  // gives what it has not handed on yet.
  explicit JsonOut(std::ostream& sink) : sink_(&sink) {}

  // Opens an object ('{') or an array ('['); Member and Element place the
  // separators, Close ('}' or ']') ends the innermost one.
  void Open(char bracket) {
    out_ += bracket;
    first_.push_back(true);
  }
  void Close(char bracket) {
    out_ += bracket;
    first_.pop_back();
  }
  // The key of the next value of an object, or the place of the next
  // element of an array.
  void Member(std::string_view key);
  void Element() {
    Spill();
    Separate();
  }

  void String(std::string_view text);
  void Bool(bool value) { out_ += value ? "true" : "false"; }
  void Integer(std::int64_t value) {
    char buffer[24];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, static_cast<std::size_t>(end - buffer));
  }
  void Null() { out_ += "null"; }

  // Member and its value in one call.
  void StringMember(std::string_view key, std::string_view text) {
    Member(key);
    String(text);
  }
  void IntegerMember(std::string_view key, std::int64_t value) {
    Member(key);
    Integer(value);
  }
  void BoolMember(std::string_view key, bool value) {
    Member(key);
    Bool(value);
  }

  void Reserve(std::size_t size) { out_.reserve(size); }
  // The document so far (with a sink, what is not handed on yet); the writer
  // is empty after it.
  std::string Take() { return std::move(out_); }

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  void Spill() {
    if (sink_ != nullptr && out_.size() >= kPiece) {
      sink_->write(out_.data(), static_cast<std::streamsize>(out_.size()));
      out_.clear();
    }
  }

  void Separate() {
    if (!first_.empty() && !first_.back()) out_ += ", ";
    if (!first_.empty()) first_.back() = false;
  }

  std::ostream* sink_ = nullptr;
  std::string out_;
  std::vector<bool> first_;  // per open bracket: nothing written in it yet
};

}  // namespace whatsnew
