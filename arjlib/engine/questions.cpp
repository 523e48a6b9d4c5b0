#include "engine/questions.h"

#include <cstdio>

#include "frame/state.h"
#include "qor/platform/ui.h"
#include "services/language.h"

namespace kelt {
namespace {

using namespace qor::platform;

int Box(const std::string& text, const std::string& caption, unsigned flags) {
    MessageBoxRequest r;
    r.owner = State().DialogParent;
    r.text = text;
    r.caption = caption;
    r.flags = flags | MB_TASKMODAL;
    return Ui().messageBox(r);
}

std::string Fill(const char* fmt, const std::string& a, const std::string& b = std::string()) {
    char buf[2048];
    std::snprintf(buf, sizeof buf, fmt, a.c_str(), b.c_str());
    return buf;
}

Answer FromYesNoCancel(int r) {
    if (r == IDYES) return Answer::Yes;
    if (r == IDNO) return Answer::No;
    return Answer::Cancel;
}

Questions Defaults() {
    Questions q;
    q.overwrite = [](const std::string& output, const std::string& memberTime, const std::string& diskTime) {
        std::string text = "ARJ : " + memberTime + ", DISK : " + diskTime + "\r\n" +
                           Fill(MessageText(Msg::OverwriteQuestion), output, "\r\n");
        return FromYesNoCancel(Box(text, "KELT32", MB_YESNOCANCEL | MB_ICONQUESTION));
    };
    q.readOnly = [](const std::string& output, unsigned) {
        return FromYesNoCancel(
            Box(Fill(MessageText(Msg::ReadOnlyQuestion), output, "\r\n"), "KELT32", MB_YESNOCANCEL | MB_ICONQUESTION));
    };
    q.createDirectory = [](const std::string& output) {
        return FromYesNoCancel(
            Box(Fill(MessageText(Msg::CreateDirQuestion), output), "KELT32", MB_YESNOCANCEL | MB_ICONQUESTION));
    };
    q.invalidPath = [](const std::string& name) {
        return FromYesNoCancel(Box(Fill(MessageText(Msg::InvalidPathQuestion), name), "KELT32",
                                   MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
    };
    q.absolutePath = [] {
        return FromYesNoCancel(Box(MessageText(Msg::AbsolutePathQuestion), "KELT32", MB_YESNOCANCEL | MB_ICONQUESTION));
    };
    q.executable = [](const std::string& name) {
        return FromYesNoCancel(Box(Fill(MessageText(Msg::ExecutableQuestion), name), "KELT32",
                                   MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
    };
    q.messageBox = Box;
    q.newName = [](const std::string& directory) {
        FileChooserRequest r;
        r.owner = State().DialogParent;
        r.filter = "*.*|*.*";
        r.initialDirectory = directory;
        return Ui().saveFile(r);
    };
    return q;
}

Questions& Storage() {
    static Questions q = Defaults();
    return q;
}

}  // namespace

Questions& CurrentQuestions() { return Storage(); }
void ResetQuestions() { Storage() = Defaults(); }

}  // namespace kelt
