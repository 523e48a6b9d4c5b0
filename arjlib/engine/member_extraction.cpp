// Extraction of one member: output path and its checks, questions,
// existing files, directories, disk space, the output file, decoding, times,
// attributes and the CRC check.
#include <algorithm>
#include <memory>
#include <optional>

#include "engine/command_context.h"
#include "engine/crc32.h"
#include "engine/decode_member.h"
#include "engine/disk_space.h"
#include "engine/extract.h"
#include "engine/extract_output.h"
#include "engine/listing.h"
#include "engine/output_paths.h"
#include "engine/questions.h"
#include "frame/call_frame.h"
#include "frame/fatal.h"
#include "frame/output_text.h"
#include "frame/shown_path.h"
#include "frame/state.h"
#include "qor/platform/fs.h"
#include "qor/platform/ui.h"
#include "qor/platform/win_errors.h"
#include "services/file_layer.h"
#include "services/path_forms.h"
#include "services/progress.h"
#include "services/questions.h"

namespace kelt::pipeline {
namespace {

using qor::platform::IDCANCEL;
using qor::platform::IDNO;
using qor::platform::IDYES;

// The output file of the member being extracted; a fatal error closes and
// deletes it.
struct OutputFileState {
    FileContext* file = nullptr;
    std::string path;
};
OutputFileState& CurrentOutput() {
    static OutputFileState s;
    return s;
}

// The folder the last output file was created or found in. The next member
// going to the same folder takes it as existing; should it have gone
// meanwhile, creating the file fails and the checks are made in full.
std::string& LastOutputFolder() { return Command().lastOutputFolder; }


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

// Directory part of an engine path (up to and including the last '\').
std::string DirOf(const std::string& path) {
    size_t k = path.find_last_of("\\/");
    return k == std::string::npos ? std::string() : path.substr(0, k + 1);
}

bool DirectoryMissing(const std::string& dir) {
    if (dir.empty()) return false;
    std::string d = dir;
    while (d.size() > 1 && IsSeparator(d.back())) d.pop_back();
    if (d.empty() || (d.size() == 2 && d[1] == ':')) return false;
    return !qor::platform::DirectoryExists(d);
}

// Creates every missing level of `dir`; returns the levels created, or -1.
int CreateLevels(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && IsSeparator(d.back())) d.pop_back();
    size_t root = RootLength(d);
    int created = 0;
    for (size_t i = root; i <= d.size(); ++i) {
        if (i == d.size() || IsSeparator(d[i])) {
            std::string level = d.substr(0, i);
            if (level.empty() || level.size() <= root) continue;
            if (qor::platform::DirectoryExists(level)) continue;
            if (!qor::platform::CreateDirectory(level)) return -1;
            ++created;
        }
    }
    return created;
}



// ---- One member ----------------------------------------------------------

class MemberExtraction {
public:
    MemberExtraction(MemberSource& source, const MemberView& m, const PatternEntry* entry)
        : src_(source), m_(m), o_(Options()), cmd_(Command()) {
        if (entry && entry->PatternBaseDir) base_ = *entry->PatternBaseDir;
        working_ = m.name;
    }

    void Run();

private:
    MemberSource& src_;
    const MemberView& m_;
    CommandOptions& o_;
    CommandContext& cmd_;
    std::string base_;
    std::string working_;
    std::string output_;
    bool invalid_ = false;
    bool existed_ = false;
    uint64_t existingSize_ = 0;
    bool append_ = false;
    // The folder the look-up of the output file found to exist (the file
    // itself, or "file not found" rather than "path not found"), so that it
    // is not looked up again before the file is created.
    std::string folderSeen_;
    // The look-up took that folder from the member before.
    bool folderAssumed_ = false;

    std::string ReasonName() const { return o_.NameOnlyText ? m_.namePart() : ShownPath(output_); }

    // Kept back by the update mode or by an answer: skipped as asked, not
    // failed (the error count counts it all the same).
    bool SkippedAsAsked(Msg reason) const {
        switch (reason) {
        case Msg::Exists: case Msg::Same: case Msg::SameOrNewer: case Msg::SameOrOlder:
        case Msg::UserSkip: case Msg::ReadOnlyFile: return true;
        case Msg::DoesNotExist: return o_.UpdateMode == UPDATE_FRESHEN && !(m_.flags & MEMBER_FLAG_EXTFILE);
        default: return false;
        }
    }

    // Writes the reason and "Skipped" lines, skips the data, counts an error.
    void SkipMember(Msg reason) {
        if (SkippedAsAsked(reason)) cmd_.harmlessSkips++;
        if (Room()) {
            Say(Text(reason, ReasonName().c_str()));
            Say(Text(Msg::Skipped, working_.c_str(), LE()));
        }
        src_.Skip();
        cmd_.errorCount++;
    }
    void SkipWithText(const std::string& reasonText) {
        Say(reasonText);
        Say(Text(Msg::Skipped, working_.c_str(), LE()));
        src_.Skip();
        cmd_.errorCount++;
    }

    bool FormOutputPath();
    void JoinToDestination(std::string_view rel);
    bool HandleInvalidPath();
    bool ExistingFile();
    bool Directories();
    bool DiskSpace();
    bool OpenOutput(FileContext*& file);
    bool CreateWhereNothingIs(FileContext*& file);
    std::optional<std::string> AskNewName();
    void DecodeAndFinish(FileContext* file);
};

std::optional<std::string> MemberExtraction::AskNewName() {
    if (o_.YesNewName || !o_.MessageBoxes) return std::nullopt;
    auto name = CurrentQuestions().newName(output_);
    if (!name || name->empty()) return std::nullopt;
    std::string n = *name;
    std::replace(n.begin(), n.end(), '/', '\\');
    return n;
}

bool MemberExtraction::FormOutputPath() {
    const char c = CommandLetter();
    if (c == 'E') {
        // Only the name itself, even when the file-spec position of a
        // damaged or crafted header leaves path components before it.
        JoinToDestination(FileNamePartView(m_.namePart()));
        return true;
    }
    std::string rel = MemberPathToOutputPath(m_.name, o_.FullPathMode);
    auto startsAbsolute = [](const std::string& s) {
        return (!s.empty() && IsSeparator(s[0])) || (HasDrive(s) && s.size() > 2 && IsSeparator(s[2]));
    };
    // Absolute-path question.
    if (startsAbsolute(rel) && o_.PathCheckLevel != 0 && !(o_.PathCheckLevel & PATHCHECK_NO_ROOT) &&
        RootKind(base_) == 0 && cmd_.PathQuestions == 1 && !cmd_.AbsolutePathsAccepted && o_.MessageBoxes &&
        c != 'T') {
        Answer a = CurrentQuestions().absolutePath();
        cmd_.AbsolutePathsAccepted = true;
        if (a == Answer::Yes) {
            o_.FullPathMode = 0;
            rel = MemberPathToOutputPath(m_.name, 0);
        } else if (a == Answer::Invalid) {
            o_.PathCheckLevel |= PATHCHECK_NO_ROOT;
            invalid_ = true;
        } else if (a == Answer::Cancel) {
            invalid_ = true;
            cmd_.UserCancelled = true;
            cmd_.AbsolutePathsAccepted = false;
        }
    }
    // Absolute names: which of them the check level refuses. An accepted
    // one still goes below the destination (JoinToDestination), never to
    // the root of the destination's drive as on Windows.
    const bool twoSeps = rel.size() >= 2 && IsSeparator(rel[0]) && IsSeparator(rel[1]);
    if (twoSeps || HasDrive(rel)) {
        if ((o_.PathCheckLevel & (PATHCHECK_BASE_DIR | PATHCHECK_NO_ROOT)) && !cmd_.AbsolutePathsAccepted)
            invalid_ = true;
    } else if (!rel.empty() && IsSeparator(rel[0])) {
        size_t rootLen = UncPrefixLength(base_);
        if (!rootLen && HasDrive(base_)) rootLen = 2;
        bool baseMoreThanRoot = base_.size() > rootLen + 1;
        if (o_.PathCheckLevel & PATHCHECK_NO_ROOT) invalid_ = true;
        if ((o_.PathCheckLevel & PATHCHECK_BASE_DIR) && baseMoreThanRoot && !cmd_.AbsolutePathsAccepted)
            invalid_ = true;
    }
    // Path rules on the relative name.
    if (o_.PathCheckLevel != 0 && !invalid_) {
        std::string cleaned;
        std::string_view checked = rel;
        if (twoSeps || HasDrive(rel)) {
            // An accepted absolute name: only its components are checked.
            size_t r = RootLength(rel);
            std::string tail;
            if (CheckRelativePath(std::string_view(rel).substr(r), o_.PathCheckLevel & ~PATHCHECK_NO_ROOT,
                                  o_.MaxSpaces, tail))
                rel = rel.substr(0, r) + tail;
            else
                invalid_ = true;
        } else if (CheckRelativePath(checked, o_.PathCheckLevel, o_.MaxSpaces, cleaned)) {
            rel = cleaned;
        } else {
            invalid_ = true;
        }
    }
    JoinToDestination(rel);
    return true;
}

void MemberExtraction::JoinToDestination(std::string_view rel) {
    if (auto joined = JoinInsideDestination(base_, rel)) {
        output_ = std::move(*joined);
    } else {
        // Named for the invalid-path line and question only.
        output_ = JoinPath(base_, rel);
        invalid_ = true;
    }
}

bool MemberExtraction::HandleInvalidPath() {
    // Returns true when extraction goes on with a new name.
    if (o_.MessageBoxes && CommandLetter() != 'T' && !cmd_.UserCancelled && cmd_.PathQuestions == 1) {
        Answer a = CurrentQuestions().invalidPath(working_);
        if (a == Answer::Yes) {
            auto name = ChooseOutputFile(DirOf(output_));
            if (name && !name->empty()) {
                output_ = *name;
                std::replace(output_.begin(), output_.end(), '/', '\\');
                return true;
            }
        } else if (a == Answer::NoAll) {
            cmd_.PathQuestions = 0;
        } else if (a == Answer::Cancel) {
            cmd_.UserCancelled = true;
        }
    }
    if (o_.ErrorStop || cmd_.UserCancelled) FatalSys(ERROR_INVALID_PATH, SYSERR_INVALID_DATA, "extractsub");
    SkipMember(Msg::InvalidPath);
    return false;
}

bool MemberExtraction::ExistingFile() {
    const char c = CommandLetter();
    if (c == 'T' || c == 'P' || c == 'I') return true;
    const bool continued = (m_.flags & MEMBER_FLAG_EXTFILE) != 0;
    for (;;) {
        const bool plainName = !output_.empty() && !IsSeparator(output_.back());
        folderAssumed_ = plainName && !LastOutputFolder().empty() && DirOf(output_) == LastOutputFolder();
        auto st = folderAssumed_ ? qor::platform::StatFileQuick(output_) : qor::platform::StatFile(output_);
        existed_ = st.has_value();
        folderSeen_.clear();
        if ((existed_ || folderAssumed_ || qor::platform::GetLastError() == 2) && plainName)
            folderSeen_ = DirOf(output_);
        if (!existed_) {
            if (o_.UpdateMode == UPDATE_FRESHEN || continued) {
                SkipMember(Msg::DoesNotExist);
                return false;
            }
            // Only a DOS-like member's access mode is an attribute word.
            if (!o_.AnyAttribute && m_.dosLike && (m_.accessMode & 0x06)) {
                SkipMember(Msg::SpecialAttribute);
                return false;
            }
            return true;
        }
        existingSize_ = st->size;
        const uint64_t diskTime = st->times.write;
        auto declined = [&]() {
            SkipMember(continued || o_.UpdateMode == UPDATE_FRESHEN ? Msg::DoesNotExist : Msg::Same);
            return false;
        };
        if (st->attributes & qor::platform::FILE_ATTRIBUTE_DIRECTORY) {
            SkipMember(Msg::CantWrite);
            return false;
        }
        if (o_.UpdateMode == UPDATE_NEW_ONLY) {
            SkipMember(continued ? Msg::DoesNotExist : Msg::Exists);
            return false;
        }
        if (!cmd_.OverwriteAllowed) return declined();
        if (o_.UpdateMode >= UPDATE_FRESHEN && o_.TimeCheck == 1) {
            const bool equalTimes = diskTime / 20000000 == m_.writeTime / 20000000;
            if (equalTimes && o_.UpdateMode == UPDATE_CHANGED && o_.UpdateCompare == 2 &&
                existingSize_ == m_.originalSize) {
                SkipMember(continued ? Msg::DoesNotExist : Msg::Same);
                return false;
            }
            if (o_.UpdateCompare == 0 && diskTime >= m_.writeTime) {
                SkipMember(continued ? Msg::DoesNotExist : Msg::SameOrNewer);
                return false;
            }
            if (o_.UpdateCompare == 1 && diskTime <= m_.writeTime) {
                SkipMember(continued ? Msg::DoesNotExist : Msg::SameOrOlder);
                return false;
            }
        }
        if (continued) {
            if (!(cmd_.followingVolume && cmd_.memberCounter == 1 && o_.YesAppend)) {
                int r = CurrentQuestions().messageBox(
                    Text(Msg::AppendWrite, working_.c_str()), MessageText(Msg::MultiVolumeArchive),
                    qor::platform::MB_YESNO | qor::platform::MB_ICONQUESTION);
                if (r != IDYES) {
                    SkipMember(Msg::DoesNotExist);
                    return false;
                }
            }
            append_ = true;
        } else if (o_.MessageBoxes && !o_.YesOverwrite) {
            Answer a = CurrentQuestions().overwrite(output_, FullDate(m_.writeTime), FullDate(diskTime));
            if (a == Answer::Cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, "OverWriteMessage");
            if (a == Answer::YesAll) o_.YesOverwrite = 1;
            if (a == Answer::NoAll) cmd_.OverwriteAllowed = 0;
            if (a == Answer::No || a == Answer::NoAll) {
                if (auto n = AskNewName()) {
                    output_ = *n;
                    continue;
                }
                return declined();
            }
        }
        // Attributes of the existing file.
        uint32_t attrs = qor::platform::GetFileAttributes(output_);
        if (attrs == qor::platform::INVALID_FILE_ATTRIBUTES) {
            if (o_.ErrorStop) Fatal(ERROR_FILE_OPEN, "extractsub", output_.c_str());
            SkipMember(Msg::CantWrite);
            return false;
        }
        if (attrs & 0x07) {
            bool goOn = false;
            if (o_.YesReadOnly == 1) {
                goOn = true;
            } else if (o_.YesReadOnly == 2 || !o_.MessageBoxes) {
                goOn = false;
            } else {
                Answer a = CurrentQuestions().readOnly(output_, attrs);
                if (a == Answer::Cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, "OWReadOnlyMessage");
                if (a == Answer::YesAll) o_.YesReadOnly = 1;
                if (a == Answer::NoAll) o_.YesReadOnly = 2;
                goOn = a == Answer::Yes || a == Answer::YesAll;
            }
            if (!goOn) {
                if (o_.ErrorStop) Fatal(ERROR_FILE_OPEN, "extractsub", output_.c_str());
                SkipMember(Msg::ReadOnlyFile);
                return false;
            }
            if (!FileSetAttributes(output_, qor::platform::FILE_ATTRIBUTE_NORMAL)) {
                SkipMember(Msg::CantWrite);
                return false;
            }
        }
        return true;
    }
}

bool MemberExtraction::Directories() {
    for (;;) {
        std::string dir = DirOf(output_);
        if ((!folderSeen_.empty() && dir == folderSeen_) || !DirectoryMissing(dir)) return true;
        if (!o_.YesCreateDir && o_.MessageBoxes) {
            Answer a = CurrentQuestions().createDirectory(output_);
            if (a == Answer::Cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, "CheckDirectory");
            if (a == Answer::YesAll) o_.YesCreateDir = 1;
            if (a == Answer::No || a == Answer::NoAll) {
                if (auto n = AskNewName()) {
                    output_ = *n;
                    if (!ExistingFile()) return false;
                    continue;
                }
                State().LastSystemError = SYSERR_CANCELLED;
                SkipMember(Msg::UserSkip);
                return false;
            }
        }
        int created = CreateLevels(dir);
        if (created < 0) Fatal(ERROR_MAKEDIRECTORY, "CheckDirectory", dir.c_str());
        if (created > 0) Say(FormatText("mkdir  %s%s", ShownPath(dir).c_str(), LE()));
        return true;
    }
}

bool MemberExtraction::DiskSpace() {
    if (IsTestLike() || !o_.DiskSpaceCheck) return true;
    uint64_t need = DiskSpaceNeed(o_, m_.originalSize);
    auto free = FreeSpaceIn(DirOf(output_));
    if (!free) return true;
    uint64_t available = *free + (existed_ ? existingSize_ : 0);
    if (available >= need) return true;
    if (o_.MessageBoxes) {
        int r = CurrentQuestions().messageBox(Text(Msg::DiskSpaceContinue, working_.c_str(), LE()),
                                              MessageText(Msg::WarningCaption),
                                              qor::platform::MB_YESNOCANCEL | qor::platform::MB_ICONQUESTION);
        if (r == IDYES) return true;
        if (r == IDCANCEL || o_.ErrorStop) FatalSys(ERROR_DISK_SPACE, SYSERR_CANCELLED, "extractsub");
    }
    SkipWithText(MessageText(Msg::NotEnoughDisk));
    return false;
}

// The usual case of extraction into a folder the member before went to: no
// file of that name there yet. Creating the file exclusively tells that in
// one step, and every check that follows from a missing file passes without
// a question; anything else (the name exists, the folder has gone, disk
// space is short) leaves no trace and takes the checks in full.
bool MemberExtraction::CreateWhereNothingIs(FileContext*& file) {
    file = nullptr;
    if (IsTestLike() || o_.UpdateMode == UPDATE_FRESHEN || (m_.flags & MEMBER_FLAG_EXTFILE)) return false;
    if (!o_.AnyAttribute && m_.dosLike && (m_.accessMode & 0x06)) return false;
    if (output_.empty() || IsSeparator(output_.back())) return false;
    const std::string dir = DirOf(output_);
    if (dir.empty() || dir != LastOutputFolder()) return false;
    if (o_.DiskSpaceCheck) {
        const uint64_t need = DiskSpaceNeed(o_, m_.originalSize);
        auto free = FreeSpaceIn(dir);
        if (free && *free < need) return false;
    }
    const uint32_t lastError = State().LastSystemError;
    FileContext* f = FileOpenSub(output_, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW,
                                 FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL_FLAG);
    if (!IsValidFile(f)) {
        State().LastSystemError = lastError;
        return false;
    }
    file = f;
    CurrentOutput().file = f;
    CurrentOutput().path = output_;
    return true;
}

bool MemberExtraction::OpenOutput(FileContext*& file) {
    file = nullptr;
    if (IsTestLike()) return true;
    for (;;) {
        file = FileOpenSub(output_, GENERIC_READ | GENERIC_WRITE, 0, append_ ? OPEN_ALWAYS : CREATE_ALWAYS,
                           FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL_FLAG);
        if (IsValidFile(file)) {
            if (append_) FileSeek(file, 0, 2);
            CurrentOutput().file = file;
            CurrentOutput().path = output_;
            LastOutputFolder() = DirOf(output_);
            return true;
        }
        file = nullptr;
        if (folderAssumed_) {
            // The folder taken from the member before may have gone: check
            // the output again in full, then try once more.
            LastOutputFolder().clear();
            folderAssumed_ = false;
            if (!ExistingFile() || !Directories() || !DiskSpace()) return false;
            continue;
        }
        if (o_.ErrorStop) Fatal(ERROR_FILE_OPEN, "extractsub", output_.c_str());
        if (!append_) {
            if (auto n = AskNewName()) {
                output_ = *n;
                continue;
            }
        }
        Say(Text(Msg::CantOpen, ReasonName().c_str()));
        Say(LE());
        src_.Skip();
        cmd_.errorCount++;
        return false;
    }
}

void MemberExtraction::DecodeAndFinish(FileContext* file) {
    const char c = CommandLetter();
    // Start message.
    if (Room()) {
        if (c == 'T') {
            Say(Text(Msg::Testing, working_.c_str()));
        } else if (c != 'I') {
            if (o_.NameOnlyText) Say(Text(Msg::Extracting, m_.namePart().c_str()));
            else Say(Text(Msg::ExtractingTo, working_.c_str(), ShownPath(output_).c_str()));
            if (m_.fileType == 0 && !m_.dosLike && !o_.NameOnlyText) Say(MessageText(Msg::BinaryFile));
        }
        Say("  ");
        if (append_ && IsValidFile(file)) {
            Say(Text(Msg::AtPosition, static_cast<long>(FileTell(file))));
            Say("  ");
        }
    }
    if (ProgressShown()) {
        ProgressMember(m_.name, output_);
        ProgressCounter(static_cast<uint64_t>(cmd_.memberCounter), static_cast<uint64_t>(cmd_.countedMembers));
    }
    if (NotifyActive()) NotifyMemberBegin(ToNotify(m_, output_));

    DecodeRequest req = DecodeRequestFor(m_);
    req.clearBit7 = m_.fileType == 1 && !m_.dosLike && !(o_.NameOnlyText && c != 'T' && c != 'P' && c != 'I');
    req.convertLineEnds = m_.fileType == 1 && o_.TextMode != 2;
    req.pauseMs = static_cast<uint32_t>(State().ActiveSleepUnit);
    req.background = State().BackgroundMode;
    MemberSink sink(file, output_);
    src_.PositionAtData();
    DecodeResult result;
    try {
        result = DecodeMember(src_.Data(), req, sink);
    } catch (const FatalError& e) {
        if (!e.damagedData() || !o_.Recover) throw;
        // A damaged member is reported and skipped; the command goes on.
        Say(FormatText("%s%s (on %s)%s", LE(), ErrorText(e.code()), e.operation().c_str(), LE()));
        if (o_.MessageBoxes) {
            CurrentQuestions().messageBox(Text(Msg::MemberDamaged, ShownPath(cmd_.archiveName).c_str()),
                                          MessageText(Msg::HuffmanCaption),
                                          qor::platform::MB_OK | qor::platform::MB_ICONEXCLAMATION);
        }
        CloseAndDeleteOutput();
        src_.SkipRest();
        cmd_.errorCount++;
        return;
    }
    if (c == 'P' || c == 'I') Output().flush();
    if (c == 'I') {
        cmd_.memoryDosTime = m_.dosTime;
        cmd_.memoryAttributes = static_cast<uint16_t>(m_.accessMode);
    }

    // The member's full size, while its file is still the one in progress:
    // a cancel here removes it like a cancel in the middle.
    if (NotifyActive()) NotifyProgress(m_.originalSize);
    if (ProgressShown()) {
        ProgressUpdate(m_.originalSize, m_.originalSize);
        if (o_.TotalBar) ProgressMemberFinished(m_.originalSize);
    }
    if (IsValidFile(file)) {
        // After the last write (the window goes out first), so they stick.
        FileSetTimes(file, m_.createTime, m_.accessTime, m_.writeTime);
        CurrentOutput().file = nullptr;
        if (FileClose(file) != 0) Fatal(ERROR_CLOSE_FILE, "extractsub", output_.c_str());
        if (m_.dosLike)
            FileSetAttributes(output_, o_.AnyAttribute ? (m_.accessMode & 0x27) : 0x20);
    }
    if (m_.flags & MEMBER_FLAG_VOLUME) {
        Say(MessageText(Msg::ContinuedNextVolume));
        cmd_.pieceMember = working_;
        if (IsValidFile(file)) cmd_.pieceOutput = output_;
    }

    if (Crc32Final(result.crcRegister) == m_.crc) {
        Say(LE());
        return;
    }
    Say(Text(Msg::CrcError, LE()));
    Questions& q = CurrentQuestions();
    if (IsTestLike()) {
        if (o_.MessageBoxes)
            q.messageBox(Text(Msg::CrcBroken, LE(), ShownPath(output_).c_str()), MessageText(Msg::CrcErrorCaption),
                         qor::platform::MB_OK | qor::platform::MB_ICONEXCLAMATION);
    } else {
        bool remove = true;
        if (o_.MessageBoxes)
            remove = q.messageBox(Text(Msg::CrcDeleteQuestion, LE(), ShownPath(output_).c_str()),
                                  MessageText(Msg::DeleteFileCaption), qor::platform::MB_YESNO) == IDYES;
        if (remove) {
            FileSetAttributes(output_, qor::platform::FILE_ATTRIBUTE_NORMAL);
            FileDelete(output_);
        }
    }
    if (o_.MessageBoxes) {
        if (q.messageBox(MessageText(Msg::ContinueQuestion), MessageText(Msg::ContinueCaption),
                         qor::platform::MB_YESNO) == IDNO)
            FatalSys(ERROR_FILE_CRC, SYSERR_INVALID_DATA, "extractsub");
    }
    cmd_.errorCount++;
}

void MemberExtraction::Run() {
    FormOutputPath();
    // Executable members.
    if (o_.ExecCheck != 0 && (o_.PathCheckLevel & PATHCHECK_EXEC) &&
        IsExecutableName(output_, cmd_.execExtensions, o_.ExecCheck == 2)) {
        bool skip = cmd_.ExecDecided;
        if (!skip && o_.MessageBoxes && CommandLetter() != 'T') {
            Answer a = CurrentQuestions().executable(working_);
            if (a == Answer::YesAll) {
                cmd_.ExecDecided = true;
                o_.ExecCheck = 0;
            } else if (a == Answer::NoAll) {
                cmd_.ExecDecided = true;
                skip = true;
            } else if (a == Answer::No) {
                skip = true;
            } else if (a == Answer::Cancel) {
                cmd_.UserCancelled = true;
                skip = true;
            }
        }
        if (skip) {
            Say(Text(Msg::ExecutableFile, ReasonName().c_str()));
            Say(Text(Msg::Skipped, working_.c_str(), LE()));
            Say(LE());
            if (o_.ErrorStop || cmd_.UserCancelled)
                FatalSys(ERROR_EXECUTABLE_FILE, SYSERR_INVALID_DATA, "extractsub");
            src_.Skip();
            cmd_.errorCount++;
            return;
        }
    }
    std::replace(output_.begin(), output_.end(), '/', '\\');
    std::replace(working_.begin(), working_.end(), '/', '\\');
    // Member-enumeration callback.
    if (EnumMembersActive()) {
        uint32_t op = CommandLetter() == 'P' ? ENUM_OP_PRINT : (IsTestLike() ? ENUM_OP_TEST : ENUM_OP_EXTRACT);
        std::string dest = output_;
        if (!AskEnumMembers(op, ToNotify(m_, output_), dest)) {
            src_.Skip();
            return;
        }
        output_ = dest;
    }
    if (invalid_ && !HandleInvalidPath()) return;
    // A relative output path gets the base directory in front.
    if (!output_.empty() && !IsAbsolutePath(output_) && !HasDrive(output_) && UncPrefixLength(output_) == 0 &&
        !base_.empty())
        output_ = JoinPath(base_, output_);
    if (!IsTestLike() || CommandLetter() == 'T') {
        std::string full;
        if (!NormaliseFullPath(output_, full)) {
            State().LastSystemError = qor::platform::win::ERROR_BAD_PATHNAME;
            invalid_ = true;
            if (!HandleInvalidPath()) return;
            if (!NormaliseFullPath(output_, full)) {
                SkipMember(Msg::InvalidPath);
                return;
            }
        }
        output_ = full;
    }
    FileContext* file = nullptr;
    if (CreateWhereNothingIs(file)) {
        DecodeAndFinish(file);
        return;
    }
    if (!ExistingFile()) return;
    if (!IsTestLike() && !Directories()) return;
    if (!DiskSpace()) return;
    if (!OpenOutput(file)) return;
    DecodeAndFinish(file);
}


}  // namespace

void CloseAndDeleteOutput() {
    OutputFileState& o = CurrentOutput();
    if (IsValidFile(o.file)) {
        FileClose(o.file);
        FileDelete(o.path);
    }
    o.file = nullptr;
    o.path.clear();
}

void ExtractMember(MemberSource& source, const MemberView& member, const PatternEntry* entry) {
    Command().pieceMember.clear();
    Command().pieceOutput.clear();
    MemberExtraction(source, member, entry).Run();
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
