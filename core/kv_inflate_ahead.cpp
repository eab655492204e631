/*
 * Unpacks a list of zlib streams on up to three threads and hands each result to the loader that
 * asks for it. KVInflateAhead builds the complete job list before starting threads; each job then
 * moves from waiting to inflating to done, and the atomic claim decides whether a thread or the
 * asking loader does the work. KVFinishInflateAhead joins the threads and frees what was not
 * taken. The current batch hangs on a plain global pointer, so the three public calls belong on
 * one thread.
 */
#include "core/kv_inflate_ahead.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/kv_plane_resource.h"
#include "core/kv_resource.h"

namespace {

constexpr unsigned kMaxThreads = 3;

enum : int { kWaiting = 0, kInflating = 1, kDone = 2 };

struct Job {
  KVResourceHandle resource;  // keeps the packed bytes where they are
  KVZlibStream stream;
  std::atomic<int> state{kWaiting};
  uint8_t* buffer = nullptr;
  size_t length = 0;
  bool ok = false;
};

struct Ahead {
  std::vector<std::unique_ptr<Job>> jobs;  // fixed once the threads run
  std::atomic<size_t> next{0};
  std::vector<std::thread> threads;
  std::mutex mutex;
  std::condition_variable doneChanged;
};
Ahead* gAhead = nullptr;

// Inflates as the loaders do: into a zeroed block of the whole size.
void inflate(Job& job) {
  const KVZlibStream& s = job.stream;
  // Asks for at least one byte, so that a null result means no memory even for an empty stream.
  job.buffer = static_cast<uint8_t*>(std::calloc(s.unpackedSize ? s.unpackedSize : 1, 1));
  if (job.buffer) {
    uLongf length = uLongf(s.unpackedSize);
    job.ok = uncompress(job.buffer, &length, s.packed, uLong(s.packedSize)) == Z_OK;
    // May be less than unpackedSize; the rest of the block then stays zero.
    job.length = length;
  }
  if (!job.ok) {
    std::free(job.buffer);
    job.buffer = nullptr;
  }
}

// Claims the job when nobody has: true when the caller is to inflate it.
bool claim(Job& job) {
  int expected = kWaiting;
  return job.state.compare_exchange_strong(expected, kInflating);
}

void finish(Ahead& a, Job& job) {
  {
    // Storing the state under the mutex keeps a waiter from missing the notification between its
    // test and its sleep.
    std::lock_guard<std::mutex> lock(a.mutex);
    job.state.store(kDone);
  }
  a.doneChanged.notify_all();
}

void work(Ahead* a) {
  // The shared counter gives each thread a different index; a job the loader has already claimed
  // is skipped.
  for (size_t i; (i = a->next.fetch_add(1)) < a->jobs.size();) {
    Job& job = *a->jobs[i];
    if (!claim(job)) continue;
    inflate(job);
    finish(*a, job);
  }
}

}  // namespace

void KVInflateAhead(const KVAheadResource* resources, size_t count) {
  // Ends an earlier batch first, since there is one gAhead.
  KVFinishInflateAhead();
  auto a = std::unique_ptr<Ahead>(new (std::nothrow) Ahead);
  if (!a) return;
  try {
    for (size_t i = 0; i < count; ++i) {
      auto job = std::make_unique<Job>();
      job->resource = KVGetResourceManager().getResource(resources[i].type, resources[i].id);
      if (!job->resource || !job->resource->getData()) continue;
      const uint8_t* data = job->resource->getData();
      const size_t size = job->resource->getSize();
      const bool found = resources[i].type == kKVTypePLN ? KVFindPlaneZlibStream(data, size, &job->stream)
                                                         : KVFindBlobSetZlibStream(data, size, &job->stream);
      if (found) a->jobs.push_back(std::move(job));
    }
    if (a->jobs.empty()) return;
    // A reported core count of 0 is taken as 1. With eight cores and two jobs, two threads start.
    const unsigned threads =
        std::min<unsigned>({kMaxThreads, std::max(1u, std::thread::hardware_concurrency()), unsigned(a->jobs.size())});
    for (unsigned t = 0; t < threads; ++t) a->threads.emplace_back(work, a.get());
  } catch (...) {
    // Without a thread (or the memory for the list) the loaders inflate as
    // before; the jobs no thread runs are taken over by them.
  }
  gAhead = a.release();
}

bool KVTakeInflated(const uint8_t* packed, size_t packedSize, size_t unpackedSize, uint8_t** buffer, size_t* length) {
  Ahead* a = gAhead;
  if (!a) return false;
  for (std::unique_ptr<Job>& p : a->jobs) {
    Job& job = *p;
    // The stream is recognised by its address, not its contents, which works because the job's
    // handle holds the resource.
    if (job.stream.packed != packed || job.stream.packedSize != packedSize || job.stream.unpackedSize != unpackedSize)
      continue;
    if (claim(job)) {
      inflate(job);  // no thread got to it yet
      job.state.store(kDone);
    } else {
      std::unique_lock<std::mutex> lock(a->mutex);
      a->doneChanged.wait(lock, [&] { return job.state.load() == kDone; });
    }
    // The search ends at the first match, so asking again for a taken stream gives false.
    if (!job.ok || !job.buffer) return false;
    *buffer = job.buffer;
    *length = job.length;
    // The block now belongs to the caller; clearing the pointer keeps KVFinishInflateAhead from
    // freeing it too.
    job.buffer = nullptr;
    job.ok = false;  // taken once
    return true;
  }
  return false;
}

void KVFinishInflateAhead() {
  Ahead* a = gAhead;
  if (!a) return;
  gAhead = nullptr;
  // Joining comes before freeing, because threads may still be writing to the buffers. They work
  // through all jobs left waiting.
  for (std::thread& t : a->threads) t.join();
  for (std::unique_ptr<Job>& job : a->jobs) std::free(job->buffer);
  delete a;
}
