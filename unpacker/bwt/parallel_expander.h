#pragma once
// Expansion of many blocks ahead of their turn on worker threads, for
// unpacking whole archives. Blocks of one member follow each other in the
// file, each where the one before it stopped reading, so a block's place is
// only known for sure once the block before it is expanded. Blocks are read
// ahead at the place they would have if every block takes exactly its
// packed size (as every writer makes them) and expanded in memory; a result
// is used only if the block really is at that place and expanded cleanly
// with its CRC matching. Any other block (damaged, cut short, misplaced, or
// with a CRC that does not match) is expanded once more from the archive
// file by the single-block expander, which then says and raises exactly
// what it always does. The output is thus the same as block-by-block
// expansion on one thread, whatever the archive holds.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bwt/archive_file.h"
#include "bwt/block_expansion.h"
#include "bwt/buffered_file_stream.h"
#include "bwt/expander.h"
#include "bwt/file_stream.h"

namespace qor::bwt {

// The blocks of one member: where the first one starts and how many follow.
struct TBlockChain {
    uint32_t DataOffset = 0;
    uint32_t BlockCount = 0;
};

// One worker per processor, at most 64.
int DefaultExpandThreads();

class TParallelExpander {
public:
    // Expands the chains' blocks on `threads` worker threads, reading ahead
    // through a handle of its own on the archive's file. With one thread, or
    // if that file cannot be opened again or no worker can be started, each
    // block is expanded in turn from the archive by `expander`, which also
    // takes the blocks expanded again.
    TParallelExpander(TArchiveFile& archive, TExpander& expander, std::vector<TBlockChain> chains, int threads);
    // Stops the workers; blocks still being expanded are finished first.
    ~TParallelExpander();
    TParallelExpander(const TParallelExpander&) = delete;
    TParallelExpander& operator=(const TParallelExpander&) = delete;

    // Expands block `block` of chain `chain` into `output`, as
    // expander.ExpandBlock would with the archive at that block. Chains are
    // taken in order and the blocks of a chain from the first; a chain may be
    // passed over, or left after any block.
    void ExpandBlock(int chain, uint32_t block, TFileStream& output);
    bool BlockOk() const { return FBlockOk; }
    // Where the next block of the current chain starts: the chain has read
    // the archive's bytes from its DataOffset up to here.
    int64_t Position() const { return FPosition; }

    // Blocks expanded from the archive file rather than ahead.
    int64_t Reexpanded() const { return FReexpanded; }

private:
    struct TJob;
    void TopUp();
    std::shared_ptr<TJob> ReadAhead(int chain, uint32_t block, int64_t start);
    void Work(TBlockWorkspace& space);
    // The oldest job read ahead, no longer counted ahead.
    std::shared_ptr<TJob> PopJob();
    // Takes a job out of the workers' queue if none has taken it yet.
    void Unqueue(const std::shared_ptr<TJob>& job);

    TArchiveFile& FArchive;
    TExpander& FExpander;
    std::vector<TBlockChain> FChains;
    // Reads ahead in large pieces. Without it, or
    // without workers, every block is expanded from the archive file.
    std::unique_ptr<TBufferedFileStream> FSource;
    int64_t FSourceSize = 0;
    size_t FWindow = 0;
    int64_t FAheadBytes = 0;  // packed bytes of the jobs read ahead

    // The next block to read ahead and the place it is expected at.
    int FPlanChain = 0;
    uint32_t FPlanBlock = 0;
    int64_t FPlanStart = -1;

    // The consumer's side: where the next block of the current chain is.
    int FChain = -1;
    int64_t FPosition = 0;
    bool FBlockOk = false;
    int64_t FReexpanded = 0;

    std::mutex FMutex;
    std::condition_variable FWorkReady;
    std::condition_variable FJobDone;
    std::deque<std::shared_ptr<TJob>> FJobs;
    std::deque<std::shared_ptr<TJob>> FQueue;  // read ahead, not yet taken by a worker
    bool FStop = false;
    std::vector<std::thread> FWorkers;
};

}  // namespace qor::bwt
