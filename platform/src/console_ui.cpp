// The console backend: boxes and dialogs are printed on standard output;
// when standard input is a terminal the user answers there, otherwise the
// default button is taken and the output says so.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "qor/platform/ui.h"

namespace qor::platform {
namespace {

// Carriage returns (alone or before a line feed) become line feeds.
std::string Lines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // A CR LF pair gives one line feed, not two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "&Yes" -> "Yes"; "&&" stays one ampersand.
std::string Plain(const std::string& label) {
    std::string out;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            // A lone ampersand is dropped and a doubled one is kept once. "A&&B" gives "A&B", and
            // a trailing "&" disappears.
            if (i + 1 < label.size() && label[i + 1] == '&') { out += '&'; ++i; }
            continue;
        }
        out += label[i];
    }
    return out;
}

// Only a terminal on standard input is read from; every caller of Ask and AskPath checks this
// first, so piped or redirected input is never consumed.
bool Interactive() { return isatty(STDIN_FILENO) == 1; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct Choice { int id; std::string label; };

// Asks for one of the choices by number or by the start of its label; an
// empty line or the end of input takes the default.
int Ask(const std::vector<Choice>& choices, int def) {
    // defLabel stays empty when def is none of the choices, and the prompt then shows empty
    // brackets.
    std::string defLabel;
    for (const auto& c : choices)
        if (c.id == def) defLabel = c.label;
    // Three unusable answers in a row, or end of input, fall back to def after a line break.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::cout << "Answer";
        for (size_t i = 0; i < choices.size(); ++i)
            std::cout << (i ? ", " : " ") << i + 1 << "=" << choices[i].label;
        std::cout << " [" << defLabel << "]: " << std::flush;
        std::string line;
        if (!std::getline(std::cin, line)) break;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (line.empty()) return def;
        char* end = nullptr;
        long n = std::strtol(line.c_str(), &end, 10);
        // A number counts only if the whole line is digits within 1..size. With three choices, "2"
        // picks the second, while "4" or "2x" goes on to the label match.
        if (end && *end == '\0' && n >= 1 && static_cast<size_t>(n) <= choices.size())
            return choices[static_cast<size_t>(n) - 1].id;
        for (const auto& c : choices) {
            // A case-insensitive prefix match, tried in choice order, where the first hit wins.
            // "n" selects a label "No"; a line longer than a label never matches it.
            bool match = line.size() <= c.label.size();
            for (size_t i = 0; match && i < line.size(); ++i) match = Lower(line[i]) == Lower(c.label[i]);
            if (match) return c.id;
        }
    }
    std::cout << "\n";
    return def;
}

void SayDefault(const std::string& label) {
    std::cout << "-> " << label << " (default; no terminal to ask)" << std::endl;
}

class ConsoleProgress : public ProgressWindow {
public:
    // Keeps its own copy of the fields, so setField can tell a changed value from a repeated one.
    // All progress output goes to standard error.
    explicit ConsoleProgress(const ProgressRequest& r) : fields_(r.fields) {
        std::cerr << "== " << r.title << " ==" << std::endl;
    }
    void setField(int id, const std::string& value) override {
        for (auto& f : fields_) {
            if (f.id != id) continue;
            if (f.value != value) {
                f.value = value;
                std::cerr << "  " << (f.label.empty() ? "" : Plain(f.label) + " ") << value << std::endl;
            }
            return;
        }
        // An id that is not in the request is appended without a label and printed once; later
        // calls treat it like any other field.
        fields_.push_back(ProgressField{id, "", value});
        std::cerr << "  " << value << std::endl;
    }
    void setPermille(int permille) override {
        // Prints at most once per tenth. 457 gives step 4 and "40%", and later values from 400 to
        // 499 print nothing. Values outside 0..1000 are ignored and leave lastStep_ unchanged.
        const int step = permille / 100;
        if (step != lastStep_ && permille >= 0 && permille <= 1000) {
            lastStep_ = step;
            std::cerr << "  " << step * 10 << "%" << std::endl;
        }
    }
    // A console progress window is never cancelled and has nothing to close.
    bool cancelled() const override { return false; }
    void close() override {}

private:
    std::vector<ProgressField> fields_;
    int lastStep_ = -1;
};

class ConsoleUi : public UiService {
public:
    bool interactive() const override { return Interactive(); }
    int messageBox(const MessageBoxRequest& r) override {
        std::cout << "== " << r.caption << " ==\n" << Lines(r.text) << std::endl;
        const auto ids = MessageBoxButtons(r.flags);
        const int def = MessageBoxDefault(r.flags);
        // A lone OK button asks nothing, so neither terminal input nor the default notice is
        // involved.
        if (ids.size() == 1 && ids[0] == IDOK) {
            // Nothing to choose: the box is only shown.
            return IDOK;
        }
        std::vector<Choice> choices;
        for (int id : ids) choices.push_back(Choice{id, ButtonLabel(id)});
        if (!Interactive()) {
            SayDefault(ButtonLabel(def));
            return def;
        }
        return Ask(choices, def);
    }

    DialogResult dialog(const DialogRequest& r) override {
        // Starts from the request's defaults, which are returned unchanged without a terminal.
        // Check boxes and edit fields are only shown, so their values in the result are always the
        // defaults.
        DialogResult result = DefaultDialogResult(r);
        std::cout << "== " << Plain(r.title) << " ==\n";
        if (!r.text.empty()) std::cout << Lines(r.text) << "\n";
        std::vector<Choice> radios, buttons;
        for (const auto& c : r.controls) {
            // Hidden controls are skipped. Disabled radios are shown but not offered. Buttons are
            // never printed here and are offered only when enabled.
            if (!c.visible) continue;
            const std::string label = Plain(c.text);
            switch (c.kind) {
                case DialogControl::Label:
                    if (!label.empty()) std::cout << label << "\n";
                    break;
                case DialogControl::Group: std::cout << "-- " << label << "\n"; break;
                case DialogControl::Radio:
                    std::cout << "  (" << (c.checked ? '*' : ' ') << ") " << label << "\n";
                    if (c.enabled) radios.push_back(Choice{c.id, label});
                    break;
                case DialogControl::Check:
                    std::cout << "  [" << (c.checked ? 'x' : ' ') << "] " << label << "\n";
                    break;
                case DialogControl::Edit: std::cout << "  > " << c.text << "\n"; break;
                case DialogControl::Button:
                    if (c.enabled) buttons.push_back(Choice{c.id, label});
                    break;
            }
        }
        // A dialog without an enabled button still gets OK and Cancel to choose from.
        if (buttons.empty()) {
            buttons.push_back(Choice{IDOK, "OK"});
            buttons.push_back(Choice{IDCANCEL, "Cancel"});
        }
        // The dialog's own label for the default button replaces the generic ButtonLabel text.
        std::string defLabel = ButtonLabel(result.button);
        for (const auto& b : buttons)
            if (b.id == result.button) defLabel = b.label;
        std::cout << std::flush;
        if (!Interactive()) {
            SayDefault(defLabel);
            return result;
        }
        // A single radio leaves nothing to choose. With several, the radio currently checked is
        // the default, or the first offered one if none is checked.
        if (radios.size() > 1) {
            result.checkedRadio = Ask(radios, result.checkedRadio ? result.checkedRadio : radios[0].id);
            // Radios of the first group: exactly the chosen one is checked.
            bool seen = false;
            // Rewrites radio flags only up to the first Group that follows a radio, so radios
            // after that keep their default states.
            for (auto& c : result.controls) {
                if (c.kind == DialogControl::Radio) {
                    seen = true;
                    c.checked = c.id == result.checkedRadio;
                } else if (c.kind == DialogControl::Group && seen) {
                    break;
                }
            }
        }
        result.button = Ask(buttons, result.button);
        return result;
    }

    std::unique_ptr<ProgressWindow> progress(const ProgressRequest& r) override {
        return std::make_unique<ConsoleProgress>(r);
    }

    std::optional<std::string> openFile(const FileChooserRequest& r) override {
        return AskPath(r.title.empty() ? "Open" : r.title);
    }
    std::optional<std::string> saveFile(const FileChooserRequest& r) override {
        return AskPath(r.title.empty() ? "Save as" : r.title);
    }
    std::optional<std::string> chooseFolder(const FolderChooserRequest& r) override {
        return AskPath(r.prompt.empty() ? "Folder" : r.prompt);
    }

    void pump() override {}
    void beep(unsigned) override {
        // The bell is written only when standard error is a terminal, so redirected logs get no
        // control character.
        if (isatty(STDERR_FILENO) == 1) std::cerr << '\a' << std::flush;
    }

private:
    // Without a terminal this prints a Cancel notice and returns nothing. An empty line or end of
    // input also cancels, and any other line is returned as typed.
    static std::optional<std::string> AskPath(const std::string& prompt) {
        std::cout << "== " << prompt << " ==" << std::endl;
        if (!Interactive()) {
            SayDefault("Cancel");
            return std::nullopt;
        }
        std::cout << "Path (empty to cancel): " << std::flush;
        std::string line;
        if (!std::getline(std::cin, line) || line.empty()) return std::nullopt;
        return line;
    }
};

}  // namespace

// ConsoleUi holds no members, so each call gives an independent service.
std::shared_ptr<UiService> MakeConsoleUi() { return std::make_shared<ConsoleUi>(); }

}  // namespace qor::platform
