// The output file of a member: the disk-space check, creating or opening the
// file (with the new-name question when it cannot be), and removing a partly
// written one.
#include "engine/disk_space.h"
#include "engine/extract.h"
#include "engine/extract_output.h"
#include "engine/extraction_steps.h"
#include "engine/questions.h"
#include "frame/fatal.h"
#include "frame/output_text.h"
#include "frame/state.h"
#include "qor/platform/fs.h"
#include "qor/platform/ui.h"
#include "services/file_layer.h"
#include "services/path_forms.h"

namespace kelt::pipeline {
namespace {

// The file becomes the command's output in progress, which a fatal error
// closes and deletes.
void TakeAsOutput(ExtractionContext& x, FileContext* f) {
    x.file = f;
    x.command.openOutput.file = f;
    x.command.openOutput.path = x.output;
}

}  // namespace

bool DiskSpace(ExtractionContext& x) {
    const CommandOptions& o = x.options;
    if (IsTestLike() || !o.DiskSpaceCheck) return true;
    uint64_t need = DiskSpaceNeed(o, x.member.originalSize);
    auto free = FreeSpaceIn(DirOf(x.output));
    if (!free) return true;
    uint64_t available = *free + (x.existed ? x.existingSize : 0);
    if (available >= need) return true;
    if (o.MessageBoxes) {
        int r = CurrentQuestions().messageBox(Text(Msg::DiskSpaceContinue, x.working.c_str(), LE()),
                                              MessageText(Msg::WarningCaption),
                                              qor::platform::MB_YESNOCANCEL | qor::platform::MB_ICONQUESTION);
        if (r == qor::platform::IDYES) return true;
        if (r == qor::platform::IDCANCEL || o.ErrorStop) FatalSys(ERROR_DISK_SPACE, SYSERR_CANCELLED, "extractsub");
    }
    SkipWithText(x, MessageText(Msg::NotEnoughDisk));
    return false;
}

// The usual case of extraction into a folder the member before went to: no
// file of that name there yet. Creating the file exclusively tells that in
// one step, and every check that follows from a missing file passes without
// a question; anything else (the name exists, the folder has gone, disk
// space is short) leaves no trace and takes the checks in full.
bool CreateWhereNothingIs(ExtractionContext& x) {
    const CommandOptions& o = x.options;
    const MemberView& m = x.member;
    x.file = nullptr;
    if (IsTestLike() || o.UpdateMode == UPDATE_FRESHEN || (m.flags & MEMBER_FLAG_EXTFILE)) return false;
    if (!o.AnyAttribute && m.dosLike && (m.accessMode & 0x06)) return false;
    if (x.output.empty() || IsSeparator(x.output.back())) return false;
    const std::string dir = DirOf(x.output);
    if (dir.empty() || dir != x.command.lastOutputFolder) return false;
    if (o.DiskSpaceCheck) {
        const uint64_t need = DiskSpaceNeed(o, m.originalSize);
        auto free = FreeSpaceIn(dir);
        if (free && *free < need) return false;
    }
    const uint32_t lastError = State().LastSystemError;
    FileContext* f = FileOpenSub(x.output, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW,
                                 FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL_FLAG);
    if (!IsValidFile(f)) {
        State().LastSystemError = lastError;
        return false;
    }
    TakeAsOutput(x, f);
    return true;
}

bool OpenOutput(ExtractionContext& x) {
    x.file = nullptr;
    if (IsTestLike()) return true;
    for (;;) {
        FileContext* f = FileOpenSub(x.output, GENERIC_READ | GENERIC_WRITE, 0, x.append ? OPEN_ALWAYS : CREATE_ALWAYS,
                                     FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL_FLAG);
        if (IsValidFile(f)) {
            if (x.append) FileSeek(f, 0, 2);
            TakeAsOutput(x, f);
            x.command.lastOutputFolder = DirOf(x.output);
            return true;
        }
        if (x.folderAssumed) {
            // The folder taken from the member before may have gone: check
            // the output again in full, then try once more.
            x.command.lastOutputFolder.clear();
            x.folderAssumed = false;
            if (!ExistingFile(x) || !Directories(x) || !DiskSpace(x)) return false;
            continue;
        }
        if (x.options.ErrorStop) Fatal(ERROR_FILE_OPEN, "extractsub", x.output.c_str());
        if (!x.append) {
            if (auto n = AskNewName(x)) {
                x.output = *n;
                continue;
            }
        }
        Say(Text(Msg::CantOpen, ReasonName(x).c_str()));
        Say(LE());
        x.source.Skip();
        x.command.errorCount++;
        return false;
    }
}

void CloseAndDeleteOutput(CommandContext& cmd) {
    OpenOutputFile& o = cmd.openOutput;
    if (IsValidFile(o.file)) {
        FileClose(o.file);
        FileDelete(o.path);
    }
    o.file = nullptr;
    o.path.clear();
}

}  // namespace kelt::pipeline

namespace kelt {

bool FailIncompleteMember() {
    using namespace pipeline;
    CommandContext& cmd = Command();
    if (cmd.pieceMember.empty()) return false;
    if (!cmd.pieceOutput.empty()) {
        FileSetAttributes(cmd.pieceOutput, qor::platform::FILE_ATTRIBUTE_NORMAL);
        FileDelete(cmd.pieceOutput);
    }
    if (Room()) {
        Say(Text(Msg::Skipped, cmd.pieceMember.c_str(), LE()));
        Say(Text(Msg::FoundErrors, LE(), 1, LE()));
        Output().flush();
    }
    cmd.pieceMember.clear();
    cmd.pieceOutput.clear();
    return true;
}

}  // namespace kelt
