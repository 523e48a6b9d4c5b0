// Decoding a member into its output: the start line, progress and
// notifications, the data written to the file or the output text, then the
// file's times and attributes and the CRC check.
#include <algorithm>

#include "engine/crc32.h"
#include "engine/decode_member.h"
#include "engine/extract_output.h"
#include "engine/extraction_steps.h"
#include "engine/questions.h"
#include "frame/call_frame.h"
#include "frame/fatal.h"
#include "frame/notify.h"
#include "frame/output_text.h"
#include "frame/shown_path.h"
#include "frame/state.h"
#include "qor/platform/ui.h"
#include "services/file_layer.h"
#include "services/progress.h"
#include "services/text_format.h"

namespace kelt::pipeline {
namespace {

// Where decoded member data goes.
class MemberSink final : public DecodeOutput {
public:
    MemberSink(FileContext* file, std::string path) : file_(file), path_(std::move(path)) {}
    void Write(const uint8_t* data, size_t size) override {
        if (IsValidFile(file_)) {
            size_t written = 0;
            if (!FileWrite(file_, data, size, &written) || written != size)
                Fatal(ERROR_CANNOT_WRITE, "fwrite_txt_crc", path_.c_str());
        } else if (Options().ToBuffer) {
            // The text buffer takes OUTPUT_TEXT_LIMIT bytes between flushes
            // and cuts what goes past its end, so a larger block goes
            // through it in pieces.
            const char* p = reinterpret_cast<const char*>(data);
            if (Output().size() > 0) Output().flush();
            while (size > 0) {
                const size_t n = std::min(size, OUTPUT_TEXT_LIMIT);
                Output().append(std::string_view(p, n));
                Output().flush();
                p += n;
                size -= n;
            }
        }
    }
    void Progress(uint64_t total, uint64_t done) override {
        if (ProgressShown()) ProgressUpdate(total, done);
        if (NotifyActive()) NotifyProgress(done);
    }
    void PumpStep() override { Pump(); }

private:
    FileContext* file_;
    std::string path_;
};

// The "Extracting" or "Testing" line, the progress window and the owner told
// that the member begins.
void AnnounceMember(const ExtractionContext& x) {
    const CommandOptions& o = x.options;
    const MemberView& m = x.member;
    const CommandKind c = CurrentCommand();
    if (Room()) {
        if (c == CommandKind::Test) {
            Say(Text(Msg::Testing, x.working.c_str()));
        } else if (c != CommandKind::ToMemory) {
            if (o.NameOnlyText) Say(Text(Msg::Extracting, m.namePart().c_str()));
            else Say(Text(Msg::ExtractingTo, x.working.c_str(), ShownPath(x.output).c_str()));
            if (m.fileType == 0 && !m.dosLike && !o.NameOnlyText) Say(MessageText(Msg::BinaryFile));
        }
        Say("  ");
        if (x.append && IsValidFile(x.file)) {
            Say(Text(Msg::AtPosition, static_cast<long>(FileTell(x.file))));
            Say("  ");
        }
    }
    if (ProgressShown()) {
        ProgressMember(m.name, x.output);
        ProgressCounter(static_cast<uint64_t>(x.command.memberCounter),
                        static_cast<uint64_t>(x.command.countedMembers));
    }
    if (NotifyActive()) NotifyMemberBegin(ToNotify(m, x.output));
}

// A damaged member under -jr: reported and skipped, the command goes on.
void AbandonDamagedMember(ExtractionContext& x, const FatalError& e) {
    Say(FormatText("%s%s (on %s)%s", LE(), ErrorText(e.code()), e.operation().c_str(), LE()));
    if (x.options.MessageBoxes) {
        CurrentQuestions().messageBox(Text(Msg::MemberDamaged, ShownPath(x.command.archiveName).c_str()),
                                      MessageText(Msg::HuffmanCaption),
                                      qor::platform::MB_OK | qor::platform::MB_ICONEXCLAMATION);
    }
    CloseAndDeleteOutput(x.command);
    x.source.SkipRest();
    x.command.errorCount++;
}

}  // namespace

void DecodeAndFinish(ExtractionContext& x) {
    const CommandOptions& o = x.options;
    CommandContext& cmd = x.command;
    const MemberView& m = x.member;
    const CommandKind c = CurrentCommand();
    AnnounceMember(x);

    DecodeRequest req = DecodeRequestFor(m);
    req.clearBit7 = m.fileType == 1 && !m.dosLike && !(o.NameOnlyText && c != CommandKind::Test && c != CommandKind::Print && c != CommandKind::ToMemory);
    req.convertLineEnds = m.fileType == 1 && o.TextMode != TextConversion::Never;
    req.pauseMs = static_cast<uint32_t>(State().ActiveSleepUnit);
    req.background = State().BackgroundMode;
    MemberSink sink(x.file, x.output);
    x.source.PositionAtData();
    DecodeResult result;
    try {
        result = DecodeMember(x.source.Data(), req, sink);
    } catch (const FatalError& e) {
        if (!e.damagedData() || !o.Recover) throw;
        AbandonDamagedMember(x, e);
        return;
    }
    if (c == CommandKind::Print || c == CommandKind::ToMemory) Output().flush();
    if (c == CommandKind::ToMemory) {
        cmd.memoryDosTime = m.dosTime;
        cmd.memoryAttributes = static_cast<uint16_t>(m.accessMode);
    }

    // The member's full size, while its file is still the one in progress:
    // a cancel here removes it like a cancel in the middle.
    if (NotifyActive()) NotifyProgress(m.originalSize);
    if (ProgressShown()) {
        ProgressUpdate(m.originalSize, m.originalSize);
        if (o.TotalBar) ProgressMemberFinished(m.originalSize);
    }
    if (IsValidFile(x.file)) {
        // After the last write (the window goes out first), so they stick.
        FileSetTimes(x.file, m.createTime, m.accessTime, m.writeTime);
        cmd.openOutput.file = nullptr;
        if (FileClose(x.file) != 0) Fatal(ERROR_CLOSE_FILE, "extractsub", x.output.c_str());
        if (m.dosLike) FileSetAttributes(x.output, o.AnyAttribute ? (m.accessMode & 0x27) : 0x20);
    }
    if (m.flags & MEMBER_FLAG_VOLUME) {
        Say(MessageText(Msg::ContinuedNextVolume));
        cmd.pieceMember = x.working;
        if (IsValidFile(x.file)) cmd.pieceOutput = x.output;
    }

    if (Crc32Final(result.crcRegister) == m.crc) {
        Say(LE());
        return;
    }
    ReportCrcMismatch(x);
}

}  // namespace kelt::pipeline
