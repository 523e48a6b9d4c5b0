#include "engine/interpreter.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

#include "engine/command_context.h"
#include "engine/argument_paths.h"
#include "engine/command_line.h"
#include "engine/switches.h"
#include "engine/extract.h"
#include "engine/patterns.h"
#include "engine/questions.h"
#include "engine/volume_names.h"
#include "frame/call_frame.h"
#include "frame/fatal.h"
#include "frame/notify.h"
#include "frame/output_text.h"
#include "frame/state.h"
#include "qor/platform/codepage.h"
#include "qor/platform/ui.h"
#include "services/directories.h"
#include "services/file_layer.h"
#include "services/language.h"
#include "services/path_forms.h"
#include "services/progress.h"
#include "services/questions.h"
#include "services/settings.h"

namespace kelt {

CommandContext& Command() { return PartOf(State().Command.Context); }

void SetCheckMode(int mode) { State().CheckMode = mode; }

namespace {

// The argument table and response-file tokens grow as needed: no argument
// of a long command line or response file is dropped or cut.

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Tokens of a response file, converted to ANSI.
bool ReadResponseFile(const std::string& path, std::vector<std::string>& tokens) {
    FileContext* f = FileOpen(path, "r");
    if (!IsValidFile(f)) return false;
    std::string bytes;
    char buf[4096];
    size_t got = 0;
    while (FileRead(f, buf, sizeof buf, &got) && got > 0) bytes.append(buf, got);
    FileClose(f);
    if (State().WideCall) {
        std::u16string wide;
        size_t start = 0;
        bool big = false;
        if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
            static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
            bytes.erase(0, 3);
        } else {
            if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
                static_cast<unsigned char>(bytes[1]) == 0xFF) {
                big = true;
                start = 2;
            } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                       static_cast<unsigned char>(bytes[1]) == 0xFE) {
                start = 2;
            }
            for (size_t i = start; i + 1 < bytes.size(); i += 2) {
                unsigned char a = static_cast<unsigned char>(bytes[i]);
                unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
                wide.push_back(static_cast<char16_t>(big ? (a << 8 | b) : (b << 8 | a)));
            }
            bytes = qor::platform::Utf16ToUtf8(wide).value_or(std::string());
        }
    }
    for (std::string& t : SplitText(bytes)) tokens.push_back(std::move(t));
    return true;
}

FileContext*& LogFile() { return State().Command.LogFile; }

void OpenLogFile(const std::string& name) {
    if (name.empty()) return;
    FileContext* f = FileOpen(name, "w");
    if (!IsValidFile(f)) return;  // silently not used
    LogFile() = f;
    if (State().WideCall) {
        static const unsigned char bom[2] = {0xFF, 0xFE};
        size_t w = 0;
        if (!FileWrite(f, bom, 2, &w) || w != 2) Fatal(ERROR_LOG_FILE, "setarg", name.c_str());
    }
    SetOutputLog([](std::string_view text, bool wide) {
        FileContext* lf = LogFile();
        if (!IsValidFile(lf)) return true;
        size_t w = 0;
        if (wide) {
            auto u = qor::platform::Utf8ToUtf16(text);
            if (!u) return true;
            return FileWrite(lf, u->data(), u->size() * 2, &w) && w == u->size() * 2;
        }
        return FileWrite(lf, text.data(), text.size(), &w) && w == text.size();
    });
}

// Closes the log file; false when closing failed.
bool CloseLogFile() {
    SetOutputLog(nullptr);
    FileContext* f = LogFile();
    LogFile() = nullptr;
    if (!IsValidFile(f)) return true;
    return FileClose(f) == 0;
}

struct ParseError {
    int code = 0;
    std::string subject;
};

// The command word, when an argument is one: a letter of "EXLVPTWI" alone
// (or followed by a blank), or "EV", "LV", "VV" and "XV" for the verbose
// listing layout. The letter names the command (CommandKind).
struct CommandWord {
    CommandKind kind;
    bool verbose;
};

std::optional<CommandWord> ParseCommandWord(std::string_view arg) {
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0])));
    const bool single = std::string_view("EXLVPTWI").find(first) != std::string_view::npos &&
                        (arg.size() == 1 || static_cast<unsigned char>(arg[1]) <= 0x20);
    const bool twoLetter = std::string_view("ELVX").find(first) != std::string_view::npos && arg.size() == 2 &&
                           (arg[1] == 'V' || arg[1] == 'v');
    if (!single && !twoLetter) return std::nullopt;
    return CommandWord{static_cast<CommandKind>(first), twoLetter};
}

// The arguments of a command line in order, with the tokens of a response
// file standing in for the argument that named it.
struct ArgumentStream {
    explicit ArgumentStream(const SplitArguments& arguments) : split(arguments) {}

    const SplitArguments& split;
    std::vector<std::string> response;
    size_t responsePos = 0;
    size_t argIndex = 0;

    // The next argument; false at the end. At the first argument of the
    // stored CauseOption the response and switch characters are the
    // defaults again.
    bool next(CommandOptions& o, std::string& arg, bool& fromResponse) {
        fromResponse = responsePos < response.size();
        if (fromResponse) {
            arg = response[responsePos++];
            return true;
        }
        if (argIndex >= split.args.size()) return false;
        if (argIndex == split.causeOptionStart) {
            o.ResponseChar = '!';
            o.SwitchChar = 0;
        }
        arg = split.args[argIndex++];
        return true;
    }
    bool readResponse(const std::string& name) {
        response.clear();
        responsePos = 0;
        return ReadResponseFile(name, response);
    }
};

// The settings, the log file, the current folder (`cwd`) and the start
// folder: what the arguments of the command line start from.
ParseError PrepareCommand(const StoredSettings& stored, const SplitArguments& split, std::string& cwd) {
    CommandOptions& o = Options();
    if (split.useSettings >= 0) o.UseSettings = split.useSettings;
    OpenLogFile(split.logFile);

    // The stored settings (or the fixed values of a command without them).
    ApplySettings(stored, o, o.UseSettings != 0);

    cwd = CurrentDirectoryForEngine();
    const bool relativeMode = !stored.DirectoryAbsolute;
    std::string startDir = (o.UseSettings && relativeMode) ? stored.DefaultDir : std::string();
    // The configuration dialog stores the folder as typed: without a final
    // separator it is still a folder, not the start of member names.
    if (!startDir.empty() && !IsSeparator(startDir.back()) && startDir.back() != ':') startDir.push_back('\\');
    Command().baseDir = regbdir(startDir, cwd, o.PathCheckLevel);
    if (!Command().baseDir) return {ERROR_INVALID_PATH, stored.DefaultDir};
    return {};
}

// One argument that is neither a switch nor a response file: the command,
// the archive, a base folder (a final separator) or a member pattern.
struct PositionalArguments {
    explicit PositionalArguments(const std::string& currentDir) : cwd(currentDir) {}

    const std::string& cwd;
    bool haveCommand = false;
    bool haveArchive = false;

    ParseError take(std::string arg) {
        CommandOptions& o = Options();
        CommandContext& cmd = Command();
        bool literal = false;
        if (IsLiteralFileArgument(arg)) {
            arg = arg.substr(3);
            literal = true;
        }
        if (!haveCommand && !haveArchive) {
            haveCommand = true;
            if (auto word = literal ? std::nullopt : ParseCommandWord(arg)) {
                o.Command = word->kind;
                if (word->verbose) o.ShortListing = 0;
                if (word->kind == CommandKind::Print || word->kind == CommandKind::ToMemory) o.ToBuffer = 1;
                return {};
            }
            o.Command = CommandKind::List;
        }
        if (!haveArchive) {
            haveArchive = true;
            cmd.archiveName = AbsoluteArgumentPath(arg, cwd);
            return {};
        }
        char last = arg.back();
        if (!literal && (last == '\\' || last == '/' || last == ':')) {
            std::string dir = arg;
            if (dir == ".\\" || dir == "./") dir.clear();
            auto b = regbdir(dir, cwd, o.PathCheckLevel);
            if (!b) return {ERROR_INVALID_PATH, arg};
            cmd.baseDir = b;
            return {};
        }
        regpat(cmd.include, arg, cmd.baseDir);
        return {};
    }
};

// Parses the command line into the options and the command context.
ParseError Parse(const char* commandLine, std::string_view extra) {
    CommandOptions& o = Options();
    CommandContext& cmd = Command();
    if (commandLine == nullptr) return {ERROR_INVALID_VALUE, "<NULL>"};
    const StoredSettings& stored = CurrentSettings();
    const SplitArguments split = setarg(stored.InitOption, commandLine, extra, stored.CauseOption);
    std::string cwd;
    if (ParseError err = PrepareCommand(stored, split, cwd); err.code != 0) return err;

    // Every text of the switch parser reports an invalid letter or date.
    SwitchContext ctx{o, cmd.exclude, cmd.execExtensions,
                      [](std::string_view s) {
                          Command().argumentErrors++;
                          OutputAppend(s);
                      },
                      LineEnd()};
    ArgumentStream args{split};
    PositionalArguments positional{cwd};
    std::string arg;
    bool fromResponse = false;
    while (args.next(o, arg, fromResponse)) {
        if (arg.empty()) continue;
        ctx.lineEnd = LineEnd();
        if (IsSwitch(arg, o)) {
            ApplySwitch(arg, ctx);
        } else if (!fromResponse && o.ResponseChar != 0 && arg[0] == o.ResponseChar) {
            std::string name = arg.substr(1);
            if (!args.readResponse(name)) return {ERROR_RESPONSE_READ, name};
        } else if (ParseError err = positional.take(arg); err.code != 0) {
            return err;
        }
    }
    if (!positional.haveArchive) return {ERROR_NOT_ARC_FILE, std::string()};
    if (cmd.include.entries.empty()) {
        regpat(cmd.include, "*.*", cmd.baseDir);
        cmd.defaultPattern = true;
    }
    return {};
}

// The archive files of the command: the matches of a wildcard name, or the
// one file named (with the default extension when it has none). Reports
// and returns nothing when there is none.
std::vector<std::string> ArchiveFiles(const std::string& name, bool wildcard) {
    std::string archive = DefaultArchiveName(name, Options().LowerExt != 0);
    std::vector<std::string> matches;
    if (wildcard) {
        matches = ArchiveWildcardMatches(archive);
    } else if (FileExists(archive)) {
        matches.push_back(archive);
    }
    if (matches.empty()) {
        State().LastSystemError = 2;
        ReportError(ERROR_NOT_FIND_ARC_FILE, "KeltMain", archive.c_str());
    }
    return matches;
}

// The volume after `current` when its last member continues there and the
// user goes on; empty when the set ends. A set whose derived names come
// round again (the numbers wrap after 99) ends instead of reading them
// again.
std::string NextVolume(const std::string& current, std::set<std::string>& volumesRead) {
    int number = 0;
    std::string vol = NextVolumeName(current, number);
    bool go = !vol.empty() && AskNextVolume(vol, number, true) == kAnswerYes;
    if (go && !volumesRead.insert(NormalisePath(vol)).second) {
        WriteMultiVolumeCancel();
        go = false;
    }
    return go ? vol : std::string();
}

// The include patterns that selected nothing.
void CountUnmatchedPatterns(CommandContext& cmd) {
    for (const PatternEntry& e : cmd.include.entries)
        if (!e.used) cmd.unmatchedPatterns++;
}

int RunArchives() {
    CommandOptions& o = Options();
    CommandContext& cmd = Command();
    if (o.Command == CommandKind::ExtractPaths && o.UseSettings && o.JunkDirs) o.Command = CommandKind::Extract;
    const bool wildcard = HasWildcard(cmd.archiveName);
    const std::vector<std::string> matches = ArchiveFiles(cmd.archiveName, wildcard);
    if (matches.empty()) return ERROR_NOT_FIND_ARC_FILE;
    const CommandKind c = o.Command;
    const bool notifying = ExtractsOrTests(c) || c == CommandKind::Print;
    // The progress window, or the owner notifications when none is shown.
    if (notifying) NotifyCommandBegin(State().CallWindow, !ProgressStart(State().CallWindow));
    struct EndNotify {
        bool on;
        ~EndNotify() {
            if (!on) return;
            ProgressEnd();
            NotifyEnd();
        }
    } endNotify{notifying};

    int result = 0;
    // With ReturnErrorCount the result counts the failures of every archive
    // file and volume of the command, not only of the last one.
    const bool counting = o.ReturnErrorCount && ExtractsOrTests(c);
    int errors = 0;
    size_t next = 0;
    std::string current = matches[next++];
    std::set<std::string> volumesRead{NormalisePath(current)};  // volumes read so far
    bool followingVolume = false;
    for (;;) {
        cmd.archiveName = current;
        cmd.errorCount = 0;
        cmd.followingVolume = followingVolume;
        result = c == CommandKind::Check ? getstyle(current, State().CheckMode) : execute_cmd(current);
        if (counting && result < 0x8000) result = errors += result;
        if (c != CommandKind::Check && c != CommandKind::ToMemory && result < 0x8000) OutputAppend(LineEnd());
        followingVolume = o.MultiVolume && cmd.lastHeaderContinues;
        if (followingVolume) {
            current = NextVolume(current, volumesRead);
            if (!current.empty()) continue;
            if (FailIncompleteMember()) {
                cmd.failedMembers++;
                if (counting && result < 0x8000) result = ++errors;
            }
            break;
        }
        if (!wildcard || next >= matches.size()) break;
        current = matches[next++];
    }
    if (!cmd.defaultPattern && c != CommandKind::Check) CountUnmatchedPatterns(cmd);
    Output().flush();
    return result;
}

}  // namespace

std::vector<std::string> ArchiveWildcardMatches(const std::string& archiveName) {
    std::vector<std::string> out;
    size_t k = archiveName.find_last_of("\\/:");
    std::string dir = k == std::string::npos ? std::string() : archiveName.substr(0, k + 1);
    std::string pattern = k == std::string::npos ? archiveName : archiveName.substr(k + 1);
    for (const std::string& name : FilesMatching(dir, pattern)) out.push_back(dir + name);
    return out;
}

int KeltMain(const char* commandLine, std::string_view extra) {
    ResetCommandState();
    int logCleanup = RegisterFatalCleanup(CleanupStage::LogFile, "KeltMain:log", [] { CloseLogFile(); });
    struct Unregister {
        int id;
        ~Unregister() { UnregisterFatalCleanup(id); }
    } unregister{logCleanup};

    const int32_t savedPause = State().ActiveSleepUnit;
    ParseError err = Parse(commandLine, extra);
    int result = err.code;
    if (result == 0) {
        if (Options().Priority.priority != -100) State().ActiveSleepUnit = Options().Priority.pause;
        result = RunArchives();
    }
    const bool closed = CloseLogFile();
    if (!closed && result < 0x8000) result = ERROR_CLOSE_FILE;
    State().ActiveSleepUnit = savedPause;
    if (err.code != 0) {
        ReportError(err.code, "KeltMain", err.subject.empty() ? nullptr : err.subject.c_str());
    } else if (!closed && result == ERROR_CLOSE_FILE) {
        ReportError(result, "KeltMain", nullptr);
    }
    return result;
}

}  // namespace kelt
