#include "engine/patterns.h"

#include <algorithm>
#include <cctype>

#include "qor/platform/codepage.h"
#include "qor/platform/path_components.h"

namespace kelt {
namespace {

constexpr char kQuotedBlank = '\x01';

using qor::platform::IsSeparator;

// Quotes removed; blanks inside quotes turned into a marker that '*' may
// cross and that compares equal to a blank.
std::string Unquote(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool quoted = false;
    for (char c : s) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        out.push_back(quoted && c == ' ' ? kQuotedBlank : c);
    }
    return out;
}

bool SameChar(char a, char b) {
    if (a == kQuotedBlank) a = ' ';
    if (b == kQuotedBlank) b = ' ';
    if (IsSeparator(a) && IsSeparator(b)) return true;
    return a == b;
}

class Matcher {
public:
    Matcher(std::string_view pattern, std::string_view name, ListKind kind, const MatchMode& mode)
        : p_(pattern), n_(name), kind_(kind), mode_(mode) {}

    bool run() { return rec(0, 0, 0); }

private:
    std::string_view p_, n_;
    ListKind kind_;
    MatchMode mode_;

    // A '.' that forms a whole component ("." followed by a separator or
    // the end) at position i of s, which starts a component.
    static size_t SkipDotComponents(std::string_view s, size_t i) {
        while (i < s.size() && (i == 0 || IsSeparator(s[i - 1])) && s[i] == '.' &&
               (i + 1 == s.size() || IsSeparator(s[i + 1]))) {
            i += (i + 1 == s.size()) ? 1 : 2;
        }
        return i;
    }

    bool PatternHasSepFrom(size_t i) const {
        for (; i < p_.size(); ++i)
            if (IsSeparator(p_[i]) || p_[i] == ':') return true;
        return false;
    }

    // Whether the name component that ends at `end` holds a dot.
    bool ComponentHasDot(size_t end) const {
        for (size_t k = end; k > 0 && !IsSeparator(n_[k - 1]); --k)
            if (n_[k - 1] == '.') return true;
        return false;
    }

    size_t NameFilePartStart() const {
        size_t k = n_.size();
        while (k > 0 && !IsSeparator(n_[k - 1]) && n_[k - 1] != ':') --k;
        return k;
    }

    enum class Step { Match, Fail, Next };

    // Folder patterns select whole subtrees (include lists under -p1).
    bool Subtrees() const { return mode_.pathMatchMode == PathMatch::Subtrees && kind_ != ListKind::Exclude; }

    // The pattern is used up at name position ni.
    bool PatternEnd(size_t ni) const {
        if (ni == n_.size()) return true;
        const bool patternEndsInSep = !p_.empty() && IsSeparator(p_.back());
        if (kind_ == ListKind::Exclude && patternEndsInSep) return true;
        return Subtrees() && !p_.empty() && (IsSeparator(n_[ni]) || patternEndsInSep);
    }

    // A '*': any run of characters within one name component; the whole
    // rest of the name when it ends a pattern that selects subtrees.
    bool Star(size_t pi, size_t ni, int depth) {
        if (pi + 1 == p_.size() && Subtrees()) return true;
        for (size_t k = ni;;) {
            if (rec(pi + 1, k, depth + 1)) return true;
            if (k == n_.size() || IsSeparator(n_[k]) || n_[k] == ' ' || n_[k] == '\t') return false;
            k += qor::platform::CharLength(n_.data() + k, n_.size() - k);
        }
    }

    // The name is used up at pattern position pi: a closing "." or ".*"
    // still matches a last component without a dot.
    Step NameEnd(size_t& pi, size_t ni, bool dotStarEnd) const {
        if (p_[pi] == '.' && pi + 1 == p_.size()) return ComponentHasDot(ni) ? Step::Fail : Step::Match;  // "name."
        if (!dotStarEnd || ComponentHasDot(ni)) return Step::Fail;
        pi += 2;
        return Step::Next;
    }

    // A '?': one character, never a separator.
    Step AnyCharacter(size_t& pi, size_t& ni) const {
        if (IsSeparator(n_[ni])) return Step::Fail;
        ni += qor::platform::CharLength(n_.data() + ni, n_.size() - ni);
        ++pi;
        return Step::Next;
    }

    // A separator matches one of the name. Under -r, a pattern whose rest
    // has no separator also matches the file part of a deeper name.
    Step Separator(size_t& pi, size_t& ni, int depth) {
        if (!IsSeparator(n_[ni])) return Step::Fail;
        if (mode_.pathMatchMode == PathMatch::Recursive && !PatternHasSepFrom(pi + 1)) {
            size_t f = NameFilePartStart();
            if (f > ni + 1 && rec(pi + 1, f, depth + 1)) return Step::Match;
        }
        ++pi;
        ++ni;
        return Step::Next;
    }

    // Any other character (of one or more bytes) is the same in both.
    Step SameCharacter(size_t& pi, size_t& ni) const {
        size_t len = qor::platform::CharLength(p_.data() + pi, p_.size() - pi);
        if (ni + len > n_.size()) return Step::Fail;
        for (size_t k = 0; k < len; ++k)
            if (!SameChar(p_[pi + k], n_[ni + k])) return Step::Fail;
        pi += len;
        ni += len;
        return Step::Next;
    }

    bool rec(size_t pi, size_t ni, int depth) {
        if (depth > 4096) return false;  // pathological patterns
        for (;;) {
            pi = SkipDotComponents(p_, pi);
            ni = SkipDotComponents(n_, ni);
            if (pi == p_.size()) return PatternEnd(ni);
            const char c = p_[pi];
            if (c == '*') return Star(pi, ni, depth);
            // ".*" closing a pattern component also matches a name component
            // without an extension.
            const bool dotStarEnd = c == '.' && pi + 1 < p_.size() && p_[pi + 1] == '*' &&
                                    (pi + 2 == p_.size() || IsSeparator(p_[pi + 2]));
            Step step;
            if (ni == n_.size()) step = NameEnd(pi, ni, dotStarEnd);
            else if (dotStarEnd && IsSeparator(n_[ni]) && rec(pi + 2, ni, depth + 1)) step = Step::Match;
            else if (c == '.' && pi + 1 == p_.size() && IsSeparator(n_[ni]) && Subtrees()) step = Step::Match;
            else if (c == '?') step = AnyCharacter(pi, ni);
            else if (IsSeparator(c)) step = Separator(pi, ni, depth);
            else step = SameCharacter(pi, ni);
            if (step != Step::Next) return step == Step::Match;
        }
    }
};

PatternEntry& Register(PatternList& list, std::string_view pattern,
                       std::shared_ptr<const std::string> baseDir) {
    PatternEntry e;
    e.text.assign(pattern);
    std::replace(e.text.begin(), e.text.end(), '/', '\\');
    e.nameOffset = e.text.size() - FileNamePartView(e.text).size();
    e.hasWildcard = e.text.find_first_of("*?") != std::string::npos;
    e.PatternBaseDir = std::move(baseDir);
    list.entries.push_back(std::move(e));
    return list.entries.back();
}

}  // namespace

std::string_view FileNamePartView(std::string_view path) {
    size_t k = path.size();
    while (k > 0 && path[k - 1] != '\\' && path[k - 1] != '/' && path[k - 1] != ':') --k;
    return path.substr(k);
}

PatternEntry& regpat(PatternList& list, std::string_view pattern,
                     std::shared_ptr<const std::string> baseDir) {
    return Register(list, pattern, std::move(baseDir));
}

PatternEntry& regepat(PatternList& list, std::string_view pattern) {
    return Register(list, pattern, nullptr);
}

PatternEntry& regfpat(PatternList& list, std::string_view pattern) {
    PatternEntry& e = Register(list, pattern, nullptr);
    if (!e.hasWildcard) ++list.unmatched;
    return e;
}

bool MatchPattern(std::string_view name, std::string_view pattern, ListKind kind,
                  const MatchMode& mode, bool* fullMatch) {
    if (fullMatch) *fullMatch = false;
    std::string n = Unquote(name);
    std::string p = Unquote(pattern);
    if (n.empty() || p.empty()) return false;
    if (!mode.fullPathMatch && p == "*.*") return true;
    bool patternHasSep = p.find_first_of("\\/:") != std::string::npos;
    bool whole = patternHasSep || mode.fullPathMatch ||
                 (kind != ListKind::Exclude && mode.pathMatchMode == PathMatch::Subtrees);
    std::string_view subject = whole ? std::string_view(n) : FileNamePartView(n);
    if (subject.empty()) return false;
    bool ok = Matcher(p, subject, kind, mode).run();
    if (ok && fullMatch) *fullMatch = whole;
    return ok;
}

PatternEntry* MatchList(std::string_view name, PatternList& list, const MatchMode& mode) {
    for (PatternEntry& e : list.entries) {
        if (e.found) continue;
        bool full = false;
        if (!MatchPattern(name, e.text, list.kind, mode, &full)) continue;
        if (list.kind == ListKind::Find && full && !e.hasWildcard) {
            e.found = true;
            --list.unmatched;
        }
        return &e;
    }
    return nullptr;
}

bool IsExecutableName(std::string_view name, const std::vector<std::string>& userList,
                      bool useUserList) {
    static const char* const kBuiltIn[] = {"awk", "bat", "com", "cpl", "exe", "inf", "js", "msc",
                                           "msi", "php", "pl",  "reg", "scr", "vbe", "vbs"};
    std::string_view file = FileNamePartView(name);
    size_t dot = file.rfind('.');
    std::string ext = dot == std::string_view::npos ? std::string() : std::string(file.substr(dot + 1));
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    std::string e = lower(ext);
    MatchMode plain;
    if (!useUserList) {
        for (const char* b : kBuiltIn)
            if (e == b) return true;
        return false;
    }
    if (e.empty()) return false;
    for (const std::string& pat : userList)
        if (MatchPattern(e, lower(pat), ListKind::Include, plain)) return true;
    return false;
}

}  // namespace kelt
