// The program's tests start it as Windows does: CreateProcessW with a
// command line quoted as CommandLineToArgvW reads it back, the UTF-8
// arguments and environment turned into UTF-16, and standard streams that
// are files or anonymous pipes, read and fed by threads of their own so that
// no full pipe holds up the program.
#include <process.h>
#include <utf8cpp/utf8.h>
#include <windows.h>

#include <chrono>
#include <iterator>
#include <thread>

#include "CliSupport.h"
#include "DurabilitySupport.h"
#include "TestSupport.h"

namespace zelmtest {
namespace {

// UTF-16 of the UTF-8 text; a byte that is no UTF-8 becomes U+FFFD, the
// most a Windows command line can carry of it.
std::wstring Wide(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  std::string utf8;
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(utf8));
  std::wstring wide(utf8.size(), L'\0');
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(length));
  return wide;
}

// The word as CommandLineToArgvW (and the C runtime's startup) reads it back.
std::wstring Quoted(const std::wstring& word) {
  std::wstring out = L"\"";
  std::size_t slashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, L'\\');
  return out += L'"';
}

std::wstring CommandLine(const std::vector<std::string>& argv) {
  std::wstring line;
  for (const std::string& word : argv) line += (line.empty() ? L"" : L" ") + Quoted(Wide(word));
  return line;
}

bool HasName(const std::wstring& entry, const wchar_t* name) {
  const std::size_t length = std::wcslen(name);
  return entry.size() > length && entry[length] == L'=' &&
         ::CompareStringOrdinal(entry.data(), static_cast<int>(length), name,
                                static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

// The test's environment without the two names that decide colour, and the
// entries of the launch, as the block CreateProcessW takes.
std::wstring EnvironmentBlock(const std::vector<std::string>& added) {
  std::wstring block;
  wchar_t* const strings = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::wstring text = entry;
    if (!HasName(text, L"NO_COLOR") && !HasName(text, L"TERM")) block += text + L'\0';
  }
  ::FreeEnvironmentStringsW(strings);
  for (const std::string& entry : added) block += Wide(entry) + L'\0';
  return block += L'\0';
}

// A handle the child inherits, closed when it goes out of scope.
struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  explicit Handle(HANDLE h) : value(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  void Close() {
    if (value != nullptr) ::CloseHandle(value);
    value = nullptr;
  }
};

SECURITY_ATTRIBUTES Inheritable() {
  return SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
}

HANDLE OpenForChild(const std::filesystem::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit = Inheritable();
  return ::CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A pipe whose one end the child inherits (`child`) and whose other end
// stays with the test (`own`).
bool MakePipe(Handle& child, Handle& own, bool childReads) {
  SECURITY_ATTRIBUTES inherit = Inheritable();
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!::CreatePipe(&read, &write, &inherit, 0)) return false;
  child.value = childReads ? read : write;
  own.value = childReads ? write : read;
  ::SetHandleInformation(own.value, HANDLE_FLAG_INHERIT, 0);
  return true;
}

std::thread Reader(HANDLE from, std::string& into) {
  return std::thread([from, &into] {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      into.append(buffer, got);
    }
  });
}

// Starts the command line with the standard handles and the creation
// flags; Wine now and then refuses a start while it is busy starting
// others, and a second try is what a user would do.
bool Start(std::wstring line, HANDLE in, HANDLE out, HANDLE err, std::wstring* environment,
           DWORD flags, PROCESS_INFORMATION& process, DWORD& error) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                         flags | (environment != nullptr ? CREATE_UNICODE_ENVIRONMENT : 0),
                         environment != nullptr ? environment->data() : nullptr, nullptr, &startup,
                         &process)) {
      return true;
    }
    error = ::GetLastError();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

}  // namespace

int CurrentProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

// Standard output and error come back through pipes, not the files.
Outcome RunProgram(const std::vector<std::string>& argv, const Launch& launch,
                   const std::filesystem::path&, const std::filesystem::path&) {
  Outcome outcome;
  if (launch.terminal) {
    ADD_FAILURE() << "a pseudo-terminal is of POSIX systems only";
    return outcome;
  }
  Handle in;
  Handle feed;
  if (launch.feed) {
    if (!MakePipe(in, feed, true)) ADD_FAILURE() << "no pipe for standard input";
  } else {
    in.value = OpenForChild(PathFromUtf8(launch.input), false);
    if (in.value == INVALID_HANDLE_VALUE) in.value = nullptr;
  }
  // Standard output: the launch's file, nothing, or a pipe read back.
  Handle out;
  Handle outPipe;
  if (launch.out) {
    out.value = OpenForChild(PathFromUtf8(*launch.out), !launch.outReadOnly);
    if (out.value == INVALID_HANDLE_VALUE) out.value = nullptr;
  } else if (!launch.closedOut) {
    MakePipe(out, outPipe, false);
  }
  Handle err;
  Handle errPipe;
  MakePipe(err, errPipe, false);

  std::wstring environment = EnvironmentBlock(launch.env);
  PROCESS_INFORMATION process{};
  DWORD error = 0;
  const bool started =
      Start(CommandLine(argv), in.value, out.value, err.value, &environment, 0, process, error);
  // The child holds its own ends now; the pipes end when it does.
  in.Close();
  out.Close();
  err.Close();
  std::thread outReader;
  if (outPipe.value != nullptr) outReader = Reader(outPipe.value, outcome.out);
  std::thread errReader = Reader(errPipe.value, outcome.err);
  std::thread feeder;
  if (feed.value != nullptr) {
    feeder = std::thread([&feed, bytes = *launch.feed] {
      for (std::size_t at = 0; at < bytes.size();) {
        DWORD wrote = 0;
        if (!::WriteFile(feed.value, bytes.data() + at, static_cast<DWORD>(bytes.size() - at),
                         &wrote, nullptr) ||
            wrote == 0) {
          break;
        }
        at += wrote;
      }
      feed.Close();
    });
  }
  if (started) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    outcome.status = static_cast<int>(status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    ADD_FAILURE() << "cannot start " << argv.at(0) << ": error " << error;
    feed.Close();
  }
  if (feeder.joinable()) feeder.join();
  if (outReader.joinable()) outReader.join();
  errReader.join();
  return outcome;
}

}  // namespace zelmtest

namespace durabilitytest {

Child StartProgram(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err) {
  zelmtest::Handle in(zelmtest::OpenForChild(zelmtest::kNullDevice, false));
  zelmtest::Handle outFile(zelmtest::OpenForChild(out, true));
  zelmtest::Handle errFile(zelmtest::OpenForChild(err, true));
  PROCESS_INFORMATION process{};
  DWORD error = 0;
  // A process group of its own, so that a console event sent to the group
  // (Ctrl-Break) reaches the program alone.
  if (!zelmtest::Start(zelmtest::CommandLine(argv), in.value, outFile.value, errFile.value, nullptr,
                       CREATE_NEW_PROCESS_GROUP, process, error)) {
    ADD_FAILURE() << "cannot start " << argv.at(0) << ": error " << error;
    return nullptr;
  }
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

void StopProgram(Child child) {
  if (child != nullptr) ::TerminateProcess(child, 1);
}

Outcome WaitForProgram(Child child, std::chrono::milliseconds deadline, const fs::path& out,
                       const fs::path& err) {
  Outcome outcome;
  if (child == nullptr) return outcome;
  if (::WaitForSingleObject(child, static_cast<DWORD>(deadline.count())) == WAIT_TIMEOUT) {
    outcome.timedOut = true;
    ::TerminateProcess(child, 1);
    ::WaitForSingleObject(child, INFINITE);
  } else {
    DWORD status = 0;
    ::GetExitCodeProcess(child, &status);
    outcome.status = static_cast<int>(status);
  }
  ::CloseHandle(child);
  outcome.out = zelmtest::ReadAll(out);
  outcome.err = zelmtest::ReadAll(err);
  return outcome;
}

// Windows has no root to drop: the test runs the program as itself.
std::optional<std::vector<std::string>> UnprivilegedPrefix(std::string&) {
  return std::vector<std::string>{};
}

}  // namespace durabilitytest
