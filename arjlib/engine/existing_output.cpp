// A file already at the output path: the update modes, the overwrite,
// append and read-only questions, and what the look-up tells the later
// steps (its size, its folder).
#include "engine/extract_output.h"
#include "engine/extraction_steps.h"
#include "engine/listing.h"
#include "engine/questions.h"
#include "frame/fatal.h"
#include "qor/platform/fs.h"
#include "qor/platform/ui.h"
#include "services/file_layer.h"
#include "services/path_forms.h"

namespace kelt::pipeline {
namespace {

// The update mode keeps the member back from an existing file.
bool KeptBackByUpdate(ExtractionContext& x, uint64_t diskTime) {
    // Keeps a member back only in freshen or higher update modes with TimeCheck 1; a continued
    // member is then reported as missing, whatever reason applied.
    const CommandOptions& o = x.options;
    const MemberView& m = x.member;
    const bool continued = (m.flags & MEMBER_FLAG_EXTFILE) != 0;
    if (o.UpdateMode < UPDATE_FRESHEN || o.TimeCheck != 1) return false;
    // Both times are divided by 20000000, so values in the same bucket count as equal: 39999999
    // and 20000000 both give 1.
    const bool equalTimes = diskTime / 20000000 == m.writeTime / 20000000;
    Msg reason;
    // Same needs equal buckets, UPDATE_CHANGED, UpdateCompare 2 and equal sizes; otherwise
    // UpdateCompare 0 keeps back a file not older and 1 a file not newer.
    if (equalTimes && o.UpdateMode == UPDATE_CHANGED && o.UpdateCompare == 2 && x.existingSize == m.originalSize)
        reason = Msg::Same;
    else if (o.UpdateCompare == 0 && diskTime >= m.writeTime)
        reason = Msg::SameOrNewer;
    else if (o.UpdateCompare == 1 && diskTime <= m.writeTime)
        reason = Msg::SameOrOlder;
    else
        return false;
    SkipMember(x, continued ? Msg::DoesNotExist : reason);
    return true;
}

// A read-only, hidden or system file is overwritten only as -ha or the
// question allows; its attributes are cleared first.
bool ReadOnlyAllowed(ExtractionContext& x) {
    CommandOptions& o = x.options;
    uint32_t attrs = FileGetAttributes(x.output);
    // Attributes that cannot be read end the run with ErrorStop, else skip the member.
    if (attrs == qor::platform::INVALID_FILE_ATTRIBUTES) {
        if (o.ErrorStop) Fatal(ERROR_FILE_OPEN, "extractsub", x.output.c_str());
        SkipMember(x, Msg::CantWrite);
        return false;
    }
    // With none of the low three attribute bits set there is nothing to ask.
    if (!(attrs & 0x07)) return true;
    bool goOn = false;
    // A standing answer decides without a question, and without message boxes the file is kept.
    if (o.YesReadOnly == ReadOnlyAnswer::Overwrite) {
        goOn = true;
    } else if (o.YesReadOnly == ReadOnlyAnswer::Keep || !o.MessageBoxes) {
        goOn = false;
    } else {
        Answer a = CurrentQuestions().readOnly(x.output, attrs);
        if (a == Answer::Cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, "OWReadOnlyMessage");
        // YesAll and NoAll are stored in the options so later members are not asked again.
        if (a == Answer::YesAll) o.YesReadOnly = ReadOnlyAnswer::Overwrite;
        if (a == Answer::NoAll) o.YesReadOnly = ReadOnlyAnswer::Keep;
        goOn = a == Answer::Yes || a == Answer::YesAll;
    }
    if (!goOn) {
        if (o.ErrorStop) Fatal(ERROR_FILE_OPEN, "extractsub", x.output.c_str());
        SkipMember(x, Msg::ReadOnlyFile);
        return false;
    }
    // Attributes are reset to normal before the write; if that fails the member is skipped.
    if (!FileSetAttributes(x.output, qor::platform::FILE_ATTRIBUTE_NORMAL)) {
        SkipMember(x, Msg::CantWrite);
        return false;
    }
    return true;
}

}  // namespace

bool ExistingFile(ExtractionContext& x) {
    // Test-like commands write no file, so an existing one does not matter.
    if (IsTestLike()) return true;
    CommandOptions& o = x.options;
    CommandContext& cmd = x.command;
    const MemberView& m = x.member;
    const bool continued = (m.flags & MEMBER_FLAG_EXTFILE) != 0;
    // Repeats only when the user supplies a new output name after declining an overwrite.
    for (;;) {
        const bool plainName = !x.output.empty() && !IsSeparator(x.output.back());
        const std::string& lastFolder = cmd.lastOutputFolder;
        // The folder is assumed to exist when it equals the last output folder; the look-up is
        // told so.
        x.folderAssumed = plainName && !lastFolder.empty() && DirOf(x.output) == lastFolder;
        uint32_t error = 0;
        auto st = FileLookUp(x.output, x.folderAssumed, &error);
        x.existed = st.has_value();
        x.folderSeen.clear();
        // folderSeen records the output's folder when the file exists, the folder was assumed, or
        // the look-up gave error code 2.
        if ((x.existed || x.folderAssumed || error == 2) && plainName)
            x.folderSeen = DirOf(x.output);
        if (!x.existed) {
            // With no file there is nothing to freshen or append to, so these members are skipped.
            if (o.UpdateMode == UPDATE_FRESHEN || continued) {
                SkipMember(x, Msg::DoesNotExist);
                return false;
            }
            // Only a DOS-like member's access mode is an attribute word.
            if (!o.AnyAttribute && m.dosLike && (m.accessMode & 0x06)) {
                SkipMember(x, Msg::SpecialAttribute);
                return false;
            }
            return true;
        }
        x.existingSize = st->size;
        const uint64_t diskTime = st->times.write;
        auto declined = [&]() {
            SkipMember(x, continued || o.UpdateMode == UPDATE_FRESHEN ? Msg::DoesNotExist : Msg::Same);
            return false;
        };
        // A folder at the output path can never be overwritten.
        if (st->attributes & qor::platform::FILE_ATTRIBUTE_DIRECTORY) {
            SkipMember(x, Msg::CantWrite);
            return false;
        }
        if (o.UpdateMode == UPDATE_NEW_ONLY) {
            SkipMember(x, continued ? Msg::DoesNotExist : Msg::Exists);
            return false;
        }
        // OverwriteAllowed, cleared by a NoAll answer, declines every later existing file.
        if (!cmd.OverwriteAllowed) return declined();
        if (KeptBackByUpdate(x, diskTime)) return false;
        // A continued member is appended; the question is skipped only for the first member of a
        // following volume with YesAppend.
        if (continued) {
            if (!(cmd.followingVolume && cmd.memberCounter == 1 && o.YesAppend)) {
                int r = CurrentQuestions().messageBox(Text(Msg::AppendWrite, x.working.c_str()),
                                                      MessageText(Msg::MultiVolumeArchive),
                                                      qor::platform::MB_YESNO | qor::platform::MB_ICONQUESTION);
                if (r != qor::platform::IDYES) {
                    SkipMember(x, Msg::DoesNotExist);
                    return false;
                }
            }
            x.append = true;
        } else if (o.MessageBoxes && !o.YesOverwrite) {
            Answer a = CurrentQuestions().overwrite(x.output, FullDate(m.writeTime), FullDate(diskTime));
            if (a == Answer::Cancel) FatalSys(ERROR_USER_CANCEL, SYSERR_CANCELLED, "OverWriteMessage");
            if (a == Answer::YesAll) o.YesOverwrite = 1;
            if (a == Answer::NoAll) cmd.OverwriteAllowed = 0;
            if (a == Answer::No || a == Answer::NoAll) {
                if (auto n = AskNewName(x)) {
                    x.output = *n;
                    continue;
                }
                return declined();
            }
        }
        // Every path that goes on writing an existing file still passes the read-only check.
        return ReadOnlyAllowed(x);
    }
}

}  // namespace kelt::pipeline
