#include "bwt/parallel_expander.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "bwt/bit_reading.h"

namespace qor::bwt {

namespace {

// No block of at most kMaxBlockLength bytes packs into more than about
// 3.2 bytes a byte; a larger packed size is damage, left to the archive file.
constexpr int64_t kMaxPackedSize = 4 * int64_t{TBlockExpansion::kMaxBlockLength};
// Reading ahead stops at this many packed bytes not yet taken; with eight
// blocks a worker (small members are many), a slow block does not leave the
// other workers idle.
constexpr int64_t kMostBytesAhead = 8 << 20;
// The archive is read ahead in pieces of this size: headers and packed
// bytes of consecutive blocks come out of one read.
constexpr int32_t kSourceBuffer = 1 << 20;

}  // namespace

int DefaultExpandThreads() {
    const unsigned processors = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(processors, 1u, 64u));
}

struct TParallelExpander::TJob {
    int Chain = 0;
    uint32_t Block = 0;
    int64_t Start = 0;
    // Header and packed bytes were read whole.
    bool Readable = false;
    TDataBlockHeader Header;
    std::vector<uint8_t> Packed;
    // Set by the worker that took the job.
    bool Done = false;
    bool Clean = false;
    int32_t Consumed = 0;
    std::vector<uint8_t> Output;
};

TParallelExpander::TParallelExpander(TArchiveFile& archive, TExpander& expander, std::vector<TBlockChain> chains,
                                     int threads)
    : FArchive(archive),
      FExpander(expander),
      FChains(std::move(chains)),
      FWindow(8 * static_cast<size_t>(std::max(threads, 1)) + 2) {
    if (threads < 2) return;
    try {
        FSource = std::make_unique<TBufferedFileStream>(archive.FArchiveFileName, fmOpenRead, kSourceBuffer);
        FSourceSize = FSource->Size();
    } catch (const std::exception&) {
        FSource.reset();
    }
    // Buffers are made here, so that a lack of memory is raised to the caller.
    std::vector<std::shared_ptr<TBlockWorkspace>> spaces;
    for (int t = 0; t < threads; ++t) spaces.push_back(std::make_shared<TBlockWorkspace>());
    try {
        for (const auto& space : spaces) FWorkers.emplace_back([this, space] { Work(*space); });
    } catch (const std::system_error&) {
        // The workers that did start are enough.
    }
    if (FWorkers.empty()) FSource.reset();
}

TParallelExpander::~TParallelExpander() {
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWorkReady.notify_all();
    for (auto& worker : FWorkers) worker.join();
}

std::shared_ptr<TParallelExpander::TJob> TParallelExpander::ReadAhead(int chain, uint32_t block, int64_t start) {
    auto job = std::make_shared<TJob>();
    job->Chain = chain;
    job->Block = block;
    job->Start = start;
    const int64_t data = start + kDataBlockHeaderSize;
    if (!FSource || start < 0 || data > FSourceSize) return job;
    try {
        // The header through the reader's own record, then the packed
        // bytes, both out of the buffer.
        FSource->SmartSeek(static_cast<int32_t>(start), 0);
        job->Header.ReadFrom(*FSource);
        const int64_t size = job->Header.PackedSize;
        if (size > kMaxPackedSize || data + size > FSourceSize) return job;
        job->Packed.resize(static_cast<size_t>(size));
        job->Readable = FSource->BufferedPosition() == data &&
                        FSource->ReadThrough(job->Packed.data(), static_cast<int32_t>(size)) ==
                            static_cast<int32_t>(size);
    } catch (const std::exception&) {
        FSource->Flush();
    }
    return job;
}

void TParallelExpander::TopUp() {
    if (!FSource) return;
    while (FPlanChain < static_cast<int>(FChains.size())) {
        const TBlockChain& plan = FChains[static_cast<size_t>(FPlanChain)];
        if (FPlanBlock >= plan.BlockCount) {
            ++FPlanChain;
            FPlanBlock = 0;
            continue;
        }
        if (FJobs.size() >= FWindow || FAheadBytes >= kMostBytesAhead) return;
        if (FPlanBlock == 0) FPlanStart = plan.DataOffset;
        auto job = ReadAhead(FPlanChain, FPlanBlock, FPlanStart);
        // Past a block that could not be read, the chain's places are unknown.
        FPlanStart = job->Readable ? job->Start + kDataBlockHeaderSize + job->Header.PackedSize : -1;
        ++FPlanBlock;
        {
            std::lock_guard lock(FMutex);
            FJobs.push_back(job);
            FAheadBytes += static_cast<int64_t>(job->Packed.size());
            if (job->Readable) FQueue.push_back(job);
        }
        if (job->Readable) FWorkReady.notify_one();
    }
}

std::shared_ptr<TParallelExpander::TJob> TParallelExpander::PopJob() {
    auto job = std::move(FJobs.front());
    FJobs.pop_front();
    FAheadBytes -= static_cast<int64_t>(job->Packed.size());
    return job;
}

void TParallelExpander::Unqueue(const std::shared_ptr<TJob>& job) {
    const auto it = std::find(FQueue.begin(), FQueue.end(), job);
    if (it != FQueue.end()) FQueue.erase(it);
}

void TParallelExpander::ExpandBlock(int chain, uint32_t block, TFileStream& output) {
    if (chain != FChain || block == 0) {
        FChain = chain;
        FPosition = FChains[static_cast<size_t>(chain)].DataOffset;
    }
    // Reading ahead restarts here if the caller went past it.
    if (FPlanChain < chain || (FPlanChain == chain && FPlanBlock < block)) {
        FPlanChain = chain;
        FPlanBlock = block;
        FPlanStart = FPosition;
    }
    TopUp();
    std::shared_ptr<TJob> job;
    bool clean = false;
    {
        std::unique_lock lock(FMutex);
        // Jobs of blocks passed over are dropped.
        while (!FJobs.empty() && (FJobs.front()->Chain < chain ||
                                  (FJobs.front()->Chain == chain && FJobs.front()->Block < block)))
            Unqueue(PopJob());
        if (!FJobs.empty() && FJobs.front()->Chain == chain && FJobs.front()->Block == block) {
            job = PopJob();
            if (job->Readable && job->Start == FPosition) {
                FJobDone.wait(lock, [&] { return job->Done; });
                clean = job->Clean;
            } else {
                Unqueue(job);
            }
        }
    }
    TopUp();
    if (clean) {
        output.WriteBuffer(job->Output.data(), static_cast<int32_t>(job->Output.size()));
        FBlockOk = true;
        FPosition = job->Start + kDataBlockHeaderSize +
                    std::min<int64_t>(job->Consumed, job->Header.PackedSize);
        return;
    }
    ++FReexpanded;
    FArchive.SmartSeek(static_cast<int32_t>(FPosition), 0);
    FExpander.ExpandBlock(FArchive, output);
    FBlockOk = FExpander.BlockOk();
    FPosition = FArchive.BufferedPosition();
}

void TParallelExpander::Work(TBlockWorkspace& space) {
    TBlockExpansion expansion;
    for (;;) {
        std::shared_ptr<TJob> job;
        {
            std::unique_lock lock(FMutex);
            FWorkReady.wait(lock, [&] { return FStop || !FQueue.empty(); });
            if (FStop) return;
            job = FQueue.front();
            FQueue.pop_front();
        }
        try {
            TMemoryBits bits(job->Packed.data(), static_cast<int32_t>(job->Packed.size()));
            expansion.Expand(space.Buffers(), bits, job->Header);
            job->Consumed = bits.ByteCount();
            if (expansion.CrcMatches(job->Header.BlockCrc)) {
                job->Output.assign(expansion.Data(), expansion.Data() + expansion.Length());
                job->Clean = true;
            }
        } catch (...) {
            // Expanded again from the archive file, which reports it.
        }
        {
            std::lock_guard lock(FMutex);
            job->Done = true;
        }
        FJobDone.notify_all();
    }
}

}  // namespace qor::bwt
