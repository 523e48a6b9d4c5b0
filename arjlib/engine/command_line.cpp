#include "engine/command_line.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "frame/errors.h"
#include "services/path_forms.h"

namespace kelt {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Cursor over one switch argument.
struct SwitchReader {
    std::string_view arg;
    size_t pos = 1;

    bool atEnd() const { return pos >= arg.size(); }
    char peek() const { return atEnd() ? '\0' : arg[pos]; }
    std::string_view rest() const { return atEnd() ? std::string_view() : arg.substr(pos); }

    // Optional '+' or '-': returns it, or 0 when absent.
    char sign() {
        char c = peek();
        if (c == '+' || c == '-') {
            ++pos;
            return c;
        }
        return 0;
    }
    // Digit of maximum `max`: 0 off, -1 on (also when absent), 1..max.
    int digit(int max) {
        char c = peek();
        if (c == '0' || c == '-') {
            ++pos;
            return 0;
        }
        if (c == '+') {
            ++pos;
            return -1;
        }
        if (c >= '1' && c <= '0' + max) {
            ++pos;
            return c - '0';
        }
        return -1;
    }
    // Number: optional sign, decimal digits, optional K. `hasDigits` tells
    // whether any digit was read; `signChar` the sign.
    int64_t number(bool& hasDigits, char& signChar) {
        signChar = sign();
        int64_t v = 0;
        hasDigits = false;
        while (!atEnd() && std::isdigit(static_cast<unsigned char>(peek()))) {
            hasDigits = true;
            if (v < (INT64_MAX / 10) - 10) v = v * 10 + (peek() - '0');
            ++pos;
        }
        if (hasDigits && (peek() == 'K' || peek() == 'k')) {
            ++pos;
            if (v < INT64_MAX / 1000) v *= 1000;
        }
        return signChar == '-' ? -v : v;
    }
};

// Flag from a sign: on (absent or '+') gives `onValue`, '-' gives `offValue`.
int32_t FromSign(char s, int32_t onValue, int32_t offValue) { return s == '-' ? offValue : onValue; }

void InvalidSwitch(SwitchContext& ctx, const char* prefix, char c) {
    if (!ctx.out) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "invalid switch : '-%s%c'%s", prefix, c, ctx.lineEnd.c_str());
    ctx.out(buf);
}

void ApplyDigitUpdate(CommandOptions& o, int d) {
    if (d == 0) o.TimeCheck = 0;
    else if (d == 1) o.UpdateCompare = 1;
    else if (d == 2) o.UpdateCompare = 2;
}

// A stored-name prefix removed from an exclusion pattern as the extraction
// removes it from stored names under the current FullPathMode.
std::string StripPatternRoot(std::string_view pattern, int fullPathMode) {
    std::string s(pattern);
    if (fullPathMode < 2) {
        if (HasDrive(s)) s.erase(0, 2);
        else if (size_t u = UncPrefixLength(s)) s.erase(0, u);
    }
    if (fullPathMode == 0 && !s.empty() && IsSeparator(s[0])) s.erase(0, 1);
    return s;
}

}  // namespace

std::vector<std::string> SplitText(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        while (i < n && static_cast<unsigned char>(text[i]) <= 0x20 && text[i] != '\0') ++i;
        if (i >= n || text[i] == '\0') break;
        std::string arg;
        bool quoted = false;
        while (i < n && text[i] != '\0') {
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            if (quoted ? c < 0x20 : c <= 0x20) break;
            arg.push_back(static_cast<char>(c));
            ++i;
        }
        out.push_back(std::move(arg));
    }
    return out;
}

SplitArguments setarg(std::string_view initOption, std::string_view commandLine,
                      std::string_view extra, std::string_view causeOption) {
    SplitArguments r;
    auto add = [&r](std::string_view text) {
        for (std::string& a : SplitText(text)) {
            if (a.size() >= 5 && (a[0] == '-' || a[0] == '/') && Lower(a[1]) == 'h' &&
                Lower(a[2]) == 'y') {
                r.logFile = a.substr(3);
                std::replace(r.logFile.begin(), r.logFile.end(), '/', '\\');
            } else if (a.size() >= 2 && (a[0] == '-' || a[0] == '/') && a[1] == '+') {
                char next = a.size() > 2 ? a[2] : '\0';
                r.useSettings = (next == '-' || next == '0') ? 1 : 0;
            }
            r.args.push_back(std::move(a));
        }
    };
    add(initOption);
    add(commandLine);
    add(extra);
    r.causeOptionStart = r.args.size();
    add(causeOption);
    return r;
}

bool IsLiteralFileArgument(std::string_view arg) {
    return arg.size() > 3 && (arg[0] == '-' || arg[0] == '/') && Lower(arg[1]) == 'h' &&
           (Lower(arg[2]) == 'c' || Lower(arg[2]) == 'b');
}

bool IsSwitch(std::string_view arg, CommandOptions& options) {
    if (arg.empty()) return false;
    if (options.SwitchChar == -1) return false;
    char c = arg[0];
    if (options.SwitchChar != 0) {
        if (c != static_cast<char>(options.SwitchChar)) return false;
    } else if (c != '-' && c != '/') {
        return false;
    }
    if (c == '/') {
        for (size_t i = 1; i < arg.size() && arg[i] != ' ' && arg[i] != '='; ++i)
            if (arg[i] == '/') return false;  // a path
    }
    if (IsLiteralFileArgument(arg)) return false;
    if (options.SwitchChar == 0) options.SwitchChar = c;
    return true;
}

void ApplySwitch(std::string_view arg, SwitchContext& ctx) {
    CommandOptions& o = ctx.options;
    SwitchReader r{arg};
    enum Group { Main, J, HT, HZ, JY, H } group = Main;
    static const char* const kPrefix[] = {"", "j", "ht", "hz", "jy", "h"};
    static const char* const kValid[] = {"!-+acfhijnoprtuvxy", "adfjlry", "bcefmpsz", "sz", "acknov",
                                         "abcejkmnopqtyz"};
    while (!r.atEnd()) {
        char raw = arg[r.pos];
        char c = Lower(raw);
        if (std::string_view(kValid[group]).find(c) == std::string_view::npos || c == '\0') {
            InvalidSwitch(ctx, kPrefix[group], raw);
            return;
        }
        ++r.pos;
        switch (group) {
        case Main:
            switch (c) {
            case '!':
                if (!r.atEnd() && static_cast<unsigned char>(r.peek()) > 0x20) {
                    o.ResponseChar = r.peek();
                    ++r.pos;
                } else {
                    o.ResponseChar = 0;
                }
                break;
            case '-':
                if (r.peek() == '-') {
                    ++r.pos;
                    o.SwitchChar = 0;
                } else {
                    o.SwitchChar = -1;
                }
                break;
            case '+': o.UseSettings = FromSign(r.sign(), 0, 1); break;
            case 'a': o.AnyAttribute = FromSign(r.sign(), 1, 0); break;
            case 'c': o.TimeCheck = FromSign(r.sign(), 0, 1); break;
            case 'f':
                o.UpdateMode = UPDATE_FRESHEN;
                o.UpdateCompare = 0;
                ApplyDigitUpdate(o, r.digit(2));
                break;
            case 'u':
                o.UpdateMode = UPDATE_CHANGED;
                o.UpdateCompare = 0;
                ApplyDigitUpdate(o, r.digit(2));
                break;
            case 'h': group = H; break;
            case 'i': o.ShowProgress = FromSign(r.sign(), 0, 1); break;
            case 'j': group = (r.sign() == '-') ? Main : J; break;
            case 'n': o.UpdateMode = FromSign(r.sign(), UPDATE_NEW_ONLY, UPDATE_CHANGED); break;
            case 'o': {
                DateLimit* limit = &o.AfterDate;
                if (r.peek() == 'b' || r.peek() == 'B') {
                    ++r.pos;
                    limit = &o.BeforeDate;
                }
                limit->on = 1;
                limit->time = ParseDateSwitch(r.rest(), ctx.out, ctx.lineEnd);
                return;
            }
            case 'p': {
                int d = r.digit(1);
                if (d != 0) o.FullPathMatch = 1;
                if (d == 1) o.PathMatchMode = 2;
                break;
            }
            case 'r': o.PathMatchMode = FromSign(r.sign(), 1, 0); break;
            case 't': o.TextMode = FromSign(r.sign(), 1, 2); break;
            case 'v':
                if (r.sign() != '-') {
                    o.MultiVolume = 1;
                    o.YesAppend = 1;
                }
                break;
            case 'x':
                if (!r.atEnd()) regepat(ctx.exclude, StripPatternRoot(r.rest(), o.FullPathMode));
                return;
            case 'y': {
                int32_t v = FromSign(r.sign(), 1, 0);
                o.YesNewName = o.YesNextVolume = o.YesAppend = o.YesCreateDir = o.YesOverwrite = v;
                break;
            }
            }
            break;
        case J:
            switch (c) {
            case 'a': o.ShowComment = r.digit(1) == 1 ? 0 : 1; break;
            case 'd': {
                bool digits = false;
                char s = 0;
                int64_t v = r.number(digits, s);
                if (!digits && s == '-') {
                    o.DiskSpaceCheck = 0;
                } else {
                    o.DiskSpaceCheck = 1;
                    o.DiskSpaceReserve = digits ? std::max<int64_t>(v, 0) : 0;
                }
                break;
            }
            case 'f': {
                int d = r.digit(1);
                o.FullPathMode = d == 0 ? 0 : (d == 1 ? 2 : 1);
                break;
            }
            case 'j': group = (r.sign() == '+') ? J : Main; break;
            case 'l': o.NameOnlyText = FromSign(r.sign(), 1, 0); break;
            case 'r': o.Recover = FromSign(r.sign(), 1, 0); break;
            case 'y': group = JY; break;
            }
            break;
        case JY: {
            int32_t* field = nullptr;
            switch (c) {
            case 'a': field = &o.YesAppend; break;
            case 'c': field = &o.YesCreateDir; break;
            case 'k': field = &o.DiskSpaceCheck; break;
            case 'n': field = &o.YesNewName; break;
            case 'o': field = &o.YesOverwrite; break;
            case 'v': field = &o.YesNextVolume; break;
            }
            char s = r.sign();
            *field = s == '+' ? 1 : (s == '-' ? 0 : !*field);
            break;
        }
        case HT:
            switch (c) {
            case 'b': o.NoMessagePump = FromSign(r.sign(), 1, 0); break;
            case 'c': o.ReturnErrorCount = FromSign(r.sign(), 1, 0); break;
            case 'e': o.ErrorStop = FromSign(r.sign(), 1, 0); break;
            case 'f': o.ClampTime = FromSign(r.sign(), 1, 0); break;
            case 'm': o.Beep = FromSign(r.sign(), 1, 0); break;
            case 'z': o.LowerExt = FromSign(r.sign(), 1, 0); break;
            case 'p': {
                bool digits = false;
                char s = 0;
                int64_t v = r.number(digits, s);
                o.PathCheckLevel = (v < 0 || v > 15) ? 1 : static_cast<int32_t>(v);
                break;
            }
            case 's': {
                bool digits = false;
                char s = 0;
                int64_t v = r.number(digits, s);
                int32_t p = v == -15 ? -15 : static_cast<int32_t>(std::clamp<int64_t>(v, -2, 2));
                o.Priority.priority = p;
                o.Priority.pause = p == -15 ? 24 : p == -2 ? 16 : p == -1 ? 12 : p == 0 ? 8 : 4;
                break;
            }
            }
            break;
        case HZ:
            if (c == 's') {
                bool digits = false;
                char s = 0;
                int64_t v = r.number(digits, s);
                o.MaxSpaces = v < 0 ? 8 : static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
            } else {  // 'z'
                char s = r.peek();
                if (r.atEnd() || s == '+') {
                    o.ExecCheck = 1;
                } else if (s == '-') {
                    o.ExecCheck = 0;
                } else {
                    std::string_view list = r.rest();
                    if (!list.empty() && list[0] == '.') list.remove_prefix(1);
                    o.ExecCheck = 2;
                    ctx.execExtensions.insert(ctx.execExtensions.begin(), std::string(list));
                }
                return;
            }
            break;
        case H:
            group = Main;
            switch (c) {
            case 'a': o.YesReadOnly = FromSign(r.sign(), 1, 0); break;
            case 'b':
            case 'c': break;
            case 'e': o.KeepDots = FromSign(r.sign(), 1, 0); break;
            case 'j': o.JunkDirs = FromSign(r.sign(), 1, 0); break;
            case 'k': o.WriteIndex = FromSign(r.sign(), 0, 1); break;
            case 'm': o.MessageBoxes = FromSign(r.sign(), 0, 1); break;
            case 'n': {
                int d = r.digit(2);
                if (d == 0) o.TotalBar = o.EasyDialog = 0;
                else if (d == -1) o.TotalBar = 1;
                else o.TotalBar = o.EasyDialog = 1;
                break;
            }
            case 'o':
                o.OwnerChoice = FromSign(r.sign(), OWNER_REGISTERED_WINDOW, OWNER_CALL_WINDOW);
                break;
            case 'p': o.BarMode = FromSign(r.sign(), 1, -1); break;
            case 'q': o.Foreground = FromSign(r.sign(), 1, 0); break;
            case 't': group = HT; break;
            case 'y': return;  // log file, taken while splitting
            case 'z': group = HZ; break;
            }
            break;
        }
    }
}

}  // namespace kelt
