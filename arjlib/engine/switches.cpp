/*
 * Turns one switch argument into option changes through table-driven letter groups. ApplySwitch
 * starts in the main group just past the switch character, looks up each letter in the current
 * group, and lets the letter's action consume its value through a SwitchReader and name the group
 * of the next letter. An unknown letter prints an invalid-switch line and ends the argument.
 * IsSwitch decides beforehand which arguments are switches and fixes SwitchChar at the first one.
 * Exclusion patterns and executable extensions go into the context's lists rather than into the
 * options.
 */
#include "engine/switches.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <span>

#include "frame/errors.h"
#include "services/path_forms.h"

namespace kelt {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Cursor over one switch argument.
struct SwitchReader {
    std::string_view arg;
    // Starts at 1 to step over the switch character.
    size_t pos = 1;

    bool atEnd() const { return pos >= arg.size(); }
    // Returns '\0' at the end, so callers can compare against a letter without checking atEnd
    // first.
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
        // A digit above `max` is not consumed and gives -1, so it is read next as a letter: "-u3"
        // leaves '3' for the main group, where it is an invalid switch.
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
            // Once the value nears the limit, further digits are still consumed but ignored, so
            // the value cannot overflow.
            if (v < (INT64_MAX / 10) - 10) v = v * 10 + (peek() - '0');
            ++pos;
        }
        if (hasDigits && (peek() == 'K' || peek() == 'k')) {
            ++pos;
            // K multiplies by 1000, not 1024: "10K" gives 10000; a value too large to multiply
            // stays as read.
            if (v < INT64_MAX / 1000) v *= 1000;
        }
        return signChar == '-' ? -v : v;
    }
};

// Flag from a sign: on (absent or '+') gives `onValue`, '-' gives `offValue`.
template <class T>
T FromSign(char s, T onValue, T offValue) { return s == '-' ? offValue : onValue; }

void InvalidSwitch(SwitchContext& ctx, const char* prefix, char c) {
    // With no sink the line is dropped, but ApplySwitch still stops reading the argument.
    if (!ctx.out) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "invalid switch : '-%s%c'%s", prefix, c, ctx.lineEnd.c_str());
    ctx.out(buf);
}

void ApplyDigitUpdate(CommandOptions& o, int d) {
    // A digit of 0 turns the time check off and 1 or 2 picks the compare mode; -1 (no digit) keeps
    // what Update set.
    if (d == 0) o.TimeCheck = 0;
    else if (d == 1) o.UpdateCompare = 1;
    else if (d == 2) o.UpdateCompare = 2;
}

// A stored-name prefix removed from an exclusion pattern as the extraction
// removes it from stored names under the current FullPathMode.
std::string StripPatternRoot(std::string_view pattern, FullPath fullPathMode) {
    std::string s(pattern);
    // Only KeepDrive keeps a drive or UNC prefix. Relative also drops a leading separator, so a
    // pattern that has a drive and a root becomes relative to the extraction directory.
    if (fullPathMode != FullPath::KeepDrive) {
        if (HasDrive(s)) s.erase(0, 2);
        else if (size_t u = UncPrefixLength(s)) s.erase(0, u);
    }
    if (fullPathMode == FullPath::Relative && !s.empty() && IsSeparator(s[0])) s.erase(0, 1);
    return s;
}

// The groups of switch letters. A letter's action reads what follows the
// letter and tells the group of the next letter: Same for the group's
// usual follower, End when the rest of the argument was its value.
enum class Group { Main, J, HT, HZ, JY, H, Same, End };

using SwitchAction = Group (*)(SwitchReader& r, SwitchContext& ctx);

struct SwitchLetter {
    char letter;  // lower case
    SwitchAction apply;
};

struct SwitchGroup {
    const char* prefix;  // as the invalid-switch line shows it
    std::span<const SwitchLetter> letters;
    // H answers Main here, so "-hjc" sets JunkDirs and then TimeCheck; J and JY answer themselves,
    // so their letters chain.
    Group after;         // the group after a letter that answers Same
};

// A letter that sets `field` from an optional sign: `onValue` when the sign
// is absent or '+', `offValue` for '-'.
template <auto field, auto onValue, auto offValue>
Group SignFlag(SwitchReader& r, SwitchContext& ctx) {
    ctx.options.*field = FromSign(r.sign(), onValue, offValue);
    return Group::Same;
}

// A -jy letter: '+' sets, '-' clears, nothing toggles.
template <int32_t CommandOptions::*field>
Group YesToggle(SwitchReader& r, SwitchContext& ctx) {
    int32_t& f = ctx.options.*field;
    const char s = r.sign();
    // "-jyo" flips YesOverwrite, "-jyo+" sets it, and "-jyo-" clears it.
    f = s == '+' ? 1 : (s == '-' ? 0 : !f);
    return Group::Same;
}

template <Group group>
Group Enter(SwitchReader&, SwitchContext&) { return group; }

Group Update(SwitchReader& r, CommandOptions& o, int32_t mode) {
    o.UpdateMode = mode;
    // Compare mode is cleared first, so a following "-u" without a digit does not inherit the mode
    // of an earlier "-u2".
    o.UpdateCompare = 0;
    ApplyDigitUpdate(o, r.digit(2));
    return Group::Same;
}

int64_t Number(SwitchReader& r) {
    bool digits = false;
    char s = 0;
    return r.number(digits, s);
}

using O = CommandOptions;

constexpr SwitchLetter kMain[] = {
    {'!', [](SwitchReader& r, SwitchContext& ctx) {
         // Only a character above space is taken as the response character; anything else, or the
         // end of the argument, clears it.
         if (!r.atEnd() && static_cast<unsigned char>(r.peek()) > 0x20) {
             ctx.options.ResponseChar = r.peek();
             ++r.pos;
         } else {
             ctx.options.ResponseChar = 0;
         }
         return Group::Same;
     }},
    {'-', [](SwitchReader& r, SwitchContext& ctx) {
         // "--" sets SwitchChar to 0, which lets IsSwitch accept '-' or '/' again, while a lone
         // "-" sets -1, which makes IsSwitch turn down every later argument.
         if (r.peek() == '-') {
             ++r.pos;
             ctx.options.SwitchChar = 0;
         } else {
             ctx.options.SwitchChar = -1;
         }
         return Group::Same;
     }},
    {'+', SignFlag<&O::UseSettings, 0, 1>},
    {'a', SignFlag<&O::AnyAttribute, 1, 0>},
    {'c', SignFlag<&O::TimeCheck, 0, 1>},
    {'f', [](SwitchReader& r, SwitchContext& ctx) { return Update(r, ctx.options, UPDATE_FRESHEN); }},
    {'h', Enter<Group::H>},
    {'i', SignFlag<&O::ShowProgress, 0, 1>},
    {'j', [](SwitchReader& r, SwitchContext&) { return r.sign() == '-' ? Group::Main : Group::J; }},
    {'n', SignFlag<&O::UpdateMode, UPDATE_NEW_ONLY, UPDATE_CHANGED>},
    {'o', [](SwitchReader& r, SwitchContext& ctx) {
         DateLimit* limit = &ctx.options.AfterDate;
         if (r.peek() == 'b' || r.peek() == 'B') {
             ++r.pos;
             limit = &ctx.options.BeforeDate;
         }
         limit->on = 1;
         // The whole rest of the argument is the date, so the argument ends here.
         limit->time = ParseDateSwitch(r.rest(), ctx.out, ctx.lineEnd);
         return Group::End;
     }},
    {'p', [](SwitchReader& r, SwitchContext& ctx) {
         const int d = r.digit(1);
         // An absent digit or '+' sets only FullPathMatch, "-p1" also selects subtree matching,
         // and "-p0" changes nothing.
         if (d != 0) ctx.options.FullPathMatch = 1;
         if (d == 1) ctx.options.PathMatchMode = PathMatch::Subtrees;
         return Group::Same;
     }},
    {'r', SignFlag<&O::PathMatchMode, PathMatch::Recursive, PathMatch::Plain>},
    {'t', SignFlag<&O::TextMode, TextConversion::On, TextConversion::Never>},
    {'u', [](SwitchReader& r, SwitchContext& ctx) { return Update(r, ctx.options, UPDATE_CHANGED); }},
    {'v', [](SwitchReader& r, SwitchContext& ctx) {
         // '-' leaves both options as they were.
         if (r.sign() != '-') ctx.options.MultiVolume = ctx.options.YesAppend = 1;
         return Group::Same;
     }},
    {'x', [](SwitchReader& r, SwitchContext& ctx) {
         // An empty "-x" registers nothing but still ends the argument.
         if (!r.atEnd()) regepat(ctx.exclude, StripPatternRoot(r.rest(), ctx.options.FullPathMode));
         return Group::End;
     }},
    {'y', [](SwitchReader& r, SwitchContext& ctx) {
         CommandOptions& o = ctx.options;
         // One sign sets all five yes options together.
         o.YesNewName = o.YesNextVolume = o.YesAppend = o.YesCreateDir = o.YesOverwrite = FromSign(r.sign(), 1, 0);
         return Group::Same;
     }},
};

constexpr SwitchLetter kJ[] = {
    {'a', [](SwitchReader& r, SwitchContext& ctx) {
         // Only "-ja1" turns the comment off; every other form turns it on.
         ctx.options.ShowComment = r.digit(1) == 1 ? 0 : 1;
         return Group::Same;
     }},
    {'d', [](SwitchReader& r, SwitchContext& ctx) {
         bool digits = false;
         char s = 0;
         const int64_t v = r.number(digits, s);
         // "-jd-" turns the check off, "-jd" turns it on with no reserve, "-jd10K" reserves 10000,
         // and "-jd-5" turns it on with the negative reserve raised to 0.
         if (!digits && s == '-') {
             ctx.options.DiskSpaceCheck = 0;
         } else {
             ctx.options.DiskSpaceCheck = 1;
             ctx.options.DiskSpaceReserve = digits ? std::max<int64_t>(v, 0) : 0;
         }
         return Group::Same;
     }},
    {'f', [](SwitchReader& r, SwitchContext& ctx) {
         const int d = r.digit(1);
         // Digit 0 gives Relative, 1 gives KeepDrive, and an absent digit or '+' gives KeepRoot.
         ctx.options.FullPathMode = d == 0 ? FullPath::Relative : (d == 1 ? FullPath::KeepDrive : FullPath::KeepRoot);
         return Group::Same;
     }},
    {'j', [](SwitchReader& r, SwitchContext&) { return r.sign() == '+' ? Group::J : Group::Main; }},
    {'l', SignFlag<&O::NameOnlyText, 1, 0>},
    {'r', SignFlag<&O::Recover, 1, 0>},
    {'y', Enter<Group::JY>},
};

constexpr SwitchLetter kJY[] = {
    {'a', YesToggle<&O::YesAppend>},     {'c', YesToggle<&O::YesCreateDir>},
    {'k', YesToggle<&O::DiskSpaceCheck>}, {'n', YesToggle<&O::YesNewName>},
    {'o', YesToggle<&O::YesOverwrite>},  {'v', YesToggle<&O::YesNextVolume>},
};

constexpr SwitchLetter kHT[] = {
    {'b', SignFlag<&O::NoMessagePump, 1, 0>},
    {'c', SignFlag<&O::ReturnErrorCount, 1, 0>},
    {'e', SignFlag<&O::ErrorStop, 1, 0>},
    {'f', SignFlag<&O::ClampTime, 1, 0>},
    {'m', SignFlag<&O::Beep, 1, 0>},
    {'p', [](SwitchReader& r, SwitchContext& ctx) {
         const int64_t v = Number(r);
         // A value out of 0..15, including a missing number read as 0, falls back to 1.
         ctx.options.PathCheckLevel = (v < 0 || v > 15) ? 1 : static_cast<int32_t>(v);
         return Group::Same;
     }},
    {'s', [](SwitchReader& r, SwitchContext& ctx) {
         const int64_t v = Number(r);
         // -15 is kept and every other value is clamped to -2..2. The pause then follows: -15
         // gives 24, -2 gives 16, -1 gives 12, 0 gives 8, 1 or 2 gives 4, so "-hts-7" gives
         // priority -2 with pause 16.
         const int32_t p = v == -15 ? -15 : static_cast<int32_t>(std::clamp<int64_t>(v, -2, 2));
         ctx.options.Priority.priority = p;
         ctx.options.Priority.pause = p == -15 ? 24 : p == -2 ? 16 : p == -1 ? 12 : p == 0 ? 8 : 4;
         return Group::Same;
     }},
    {'z', SignFlag<&O::LowerExt, 1, 0>},
};

constexpr SwitchLetter kHZ[] = {
    {'s', [](SwitchReader& r, SwitchContext& ctx) {
         const int64_t v = Number(r);
         // A negative size gives 8; a very large one is capped at INT32_MAX.
         ctx.options.MaxSpaces = v < 0 ? 8 : static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
         return Group::Same;
     }},
    {'z', [](SwitchReader& r, SwitchContext& ctx) {
         const char s = r.peek();
         // Any other text is an extension list with one leading dot removed: "-hzz.exe" adds "exe"
         // in front of the earlier lists.
         if (r.atEnd() || s == '+') {
             ctx.options.ExecCheck = ExecutableCheck::BuiltIn;
         } else if (s == '-') {
             ctx.options.ExecCheck = ExecutableCheck::Off;
         } else {
             std::string_view list = r.rest();
             if (!list.empty() && list[0] == '.') list.remove_prefix(1);
             ctx.options.ExecCheck = ExecutableCheck::Listed;
             ctx.execExtensions.insert(ctx.execExtensions.begin(), std::string(list));
         }
         return Group::End;
     }},
};

constexpr SwitchLetter kH[] = {
    {'a', SignFlag<&O::YesReadOnly, ReadOnlyAnswer::Overwrite, ReadOnlyAnswer::Ask>},
    {'b', [](SwitchReader&, SwitchContext&) { return Group::Same; }},  // literal file arguments
    {'c', [](SwitchReader&, SwitchContext&) { return Group::Same; }},
    {'e', SignFlag<&O::KeepDots, 1, 0>},
    {'j', SignFlag<&O::JunkDirs, 1, 0>},
    {'k', SignFlag<&O::WriteIndex, 0, 1>},
    {'m', SignFlag<&O::MessageBoxes, 0, 1>},
    {'n', [](SwitchReader& r, SwitchContext& ctx) {
         CommandOptions& o = ctx.options;
         const int d = r.digit(2);
         if (d == 0) o.TotalBar = o.EasyDialog = 0;
         else if (d == -1) o.TotalBar = 1;
         else o.TotalBar = o.EasyDialog = 1;
         return Group::Same;
     }},
    {'o', SignFlag<&O::OwnerChoice, OWNER_REGISTERED_WINDOW, OWNER_CALL_WINDOW>},
    {'p', SignFlag<&O::BarMode, ProgressBar::Easy, ProgressBar::Full>},
    {'q', SignFlag<&O::Foreground, 1, 0>},
    {'t', Enter<Group::HT>},
    {'y', [](SwitchReader&, SwitchContext&) { return Group::End; }},  // log file, taken while splitting
    {'z', Enter<Group::HZ>},
};

// In the order of Group.
constexpr SwitchGroup kGroups[] = {
    {"", kMain, Group::Main}, {"j", kJ, Group::J},    {"ht", kHT, Group::HT},
    {"hz", kHZ, Group::HZ},   {"jy", kJY, Group::JY}, {"h", kH, Group::Main},
};

const SwitchLetter* FindLetter(const SwitchGroup& g, char c) {
    for (const SwitchLetter& l : g.letters)
        if (l.letter == c) return &l;
    return nullptr;
}

}  // namespace

bool IsLiteralFileArgument(std::string_view arg) {
    // Needs more than three characters: "-hc" alone is still a switch, while "-hcfile" is a file
    // argument.
    return arg.size() > 3 && (arg[0] == '-' || arg[0] == '/') && Lower(arg[1]) == 'h' &&
           (Lower(arg[2]) == 'c' || Lower(arg[2]) == 'b');
}

bool IsSwitch(std::string_view arg, CommandOptions& options) {
    if (arg.empty()) return false;
    // SwitchChar is -1 after a lone "-" switch, 0 while it is unset (either '-' or '/'), and
    // otherwise the one character allowed.
    if (options.SwitchChar == -1) return false;
    char c = arg[0];
    if (options.SwitchChar != 0) {
        if (c != static_cast<char>(options.SwitchChar)) return false;
    } else if (c != '-' && c != '/') {
        return false;
    }
    if (c == '/') {
        // A '/' argument with another '/' before any space or '=' is a path: "/a/b" is not a
        // switch, while "/x=a/b" is.
        for (size_t i = 1; i < arg.size() && arg[i] != ' ' && arg[i] != '='; ++i)
            if (arg[i] == '/') return false;  // a path
    }
    if (IsLiteralFileArgument(arg)) return false;
    // The first accepted switch fixes the switch character for the rest of the command line.
    if (options.SwitchChar == 0) options.SwitchChar = c;
    return true;
}

void ApplySwitch(std::string_view arg, SwitchContext& ctx) {
    SwitchReader r{arg};
    Group group = Group::Main;
    while (!r.atEnd()) {
        const SwitchGroup& g = kGroups[static_cast<size_t>(group)];
        // The letter is looked up in lower case, while the message shows it as typed.
        const char raw = arg[r.pos];
        const SwitchLetter* letter = FindLetter(g, Lower(raw));
        if (!letter) {
            InvalidSwitch(ctx, g.prefix, raw);
            return;
        }
        ++r.pos;
        const Group next = letter->apply(r, ctx);
        if (next == Group::End) return;
        // Same falls back to the group's usual follower, and any other answer moves to the named
        // group.
        group = next == Group::Same ? g.after : next;
    }
}

}  // namespace kelt
