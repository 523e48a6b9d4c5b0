#pragma once
// State of one command: pattern lists, counters and the answers the user
// gave, which last over all archive files and volumes of the command.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/patterns.h"

namespace kelt {

struct FileContext;

// The output file being written, which a fatal error closes and deletes.
struct OpenOutputFile {
    FileContext* file = nullptr;
    std::string path;
};

struct CommandContext {
    PatternList include;
    PatternList exclude;
    std::vector<std::string> execExtensions;  // newest first
    std::shared_ptr<const std::string> baseDir;  // current PatternBaseDir
    std::string archiveName;

    // Counters of the archive being processed.
    int errorCount = 0;
    int processedCount = 0;
    int memberCounter = 0;
    uint64_t totalSize = 0;
    uint64_t countedTotal = 0;   // counting pass
    int countedMembers = 0;

    // Failures of the whole command, over all its archive files, for hosts
    // that ask (not reset per archive).
    int failedMembers = 0;        // failed or skipped for an error
    int harmlessSkips = 0;        // of the archive being processed: entries that are not files,
                                  // and members skipped as the options or an answer asked
    int unmatchedPatterns = 0;    // file patterns given that selected no member
    int argumentErrors = 0;       // invalid switch letters and date values
    bool defaultPattern = false;  // no file pattern was given: *.* stands for them

    // Remembered answers.
    bool AbsolutePathsAccepted = false;
    int PathQuestions = 1;
    bool ExecDecided = false;
    int OverwriteAllowed = 1;
    bool UserCancelled = false;

    // Volumes.
    bool followingVolume = false;         // this archive is a following volume
    bool previousSkippedContinued = false;  // the last member skipped on the previous volume continued
    bool lastHeaderContinues = false;     // the last header read carries flag 0x04
    uint64_t lastOriginalSize = 0;        // of the last member header read
    // The member last handed to extraction, when it continues on the next
    // volume: its working name and its output file ("" without one).
    std::string pieceMember;
    std::string pieceOutput;
    std::shared_ptr<const std::string> lastMatchedBaseDir;

    // The folder the last output file was created or found in (the
    // extraction takes it as existing for the next member); each command
    // starts without one, so that one command never changes the next.
    std::string lastOutputFolder;
    OpenOutputFile openOutput;

    // Command I: MS-DOS stamp and attribute word of the last member it
    // finished, for the memory extraction entry.
    uint32_t memoryDosTime = 0;
    uint16_t memoryAttributes = 0;

    // Result of the archive check (W); its mode is the library state's CheckMode.
    int checkHeaders = 0;

    CommandContext() {
        include.kind = ListKind::Include;
        exclude.kind = ListKind::Exclude;
    }
};

// The context of the running command (one per process, like the options).
CommandContext& Command();
// Mode of the next archive check (command W): 0, 1 or 2.
void SetCheckMode(int mode);

}  // namespace kelt
