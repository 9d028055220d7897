/*
 * Puts a VFS in front of SQLite's default one that gathers consecutive writes to a log file in
 * memory and passes them on as one. walBufferVfs registers it once and returns its name; vfsOpen
 * then wraps log files in a LogFile and lets the default VFS open other files directly. A buffered
 * run is written out when the next write does not continue it or fit, and before a read, truncate,
 * sync, size query or close, so that those calls act on the complete file.
 */
#include "sqlite_wal_buffer.hpp"

#include <sqlite3.h>

#include <cstddef>
#include <cstring>
#include <mutex>

namespace kb::services {

namespace {

constexpr const char* kName = "kumbaring-wal-buffer";
// Holds a commit of a few hundred pages; a longer run of writes goes out in
// pieces of this size.
constexpr int kBufferBytes = 256 * 1024;

// SQLite keeps a pointer to this after registration, so it has to live as long as the process.
sqlite3_vfs gVfs;

sqlite3_vfs* underlying() { return static_cast<sqlite3_vfs*>(gVfs.pAppData); }

// A log file: this header, then the default VFS's own file.
struct LogFile {
  // Has to stay first: SQLite sees only this part, and the methods cast back from it.
  sqlite3_file base;
  sqlite3_file* real;
  char* buffer;
  int used;
  // File offset of buffer[0]; has meaning only while used is above 0.
  sqlite3_int64 start;
};

// Rounds up to a multiple of 8 so that the inner file is aligned: 36 would become 40, and 40 stays
// 40.
constexpr std::size_t kRealOffset = (sizeof(LogFile) + 7) & ~std::size_t{7};

int flush(LogFile* file) {
  if (file->used == 0) {
    return SQLITE_OK;
  }
  const int used = file->used;
  // Emptied before the write, so a failed write is reported to this caller and not tried again by
  // a later flush.
  file->used = 0;
  return file->real->pMethods->xWrite(file->real, file->buffer, used, file->start);
}

// Frees the buffer and closes the real file even if the flush fails; the flush error is then the
// one returned.
int logClose(sqlite3_file* f) {
  auto* file = reinterpret_cast<LogFile*>(f);
  const int flushed = flush(file);
  sqlite3_free(file->buffer);
  file->buffer = nullptr;
  const int closed = file->real->pMethods->xClose(file->real);
  return flushed != SQLITE_OK ? flushed : closed;
}

int logRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  auto* file = reinterpret_cast<LogFile*>(f);
  if (const int rc = flush(file); rc != SQLITE_OK) {
    return rc;
  }
  return file->real->pMethods->xRead(file->real, out, amount, offset);
}

int logWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  auto* file = reinterpret_cast<LogFile*>(f);
  // With 24 bytes held from offset 32, a write at 56 continues the run; one at 32 or 100 does not.
  const bool continues = file->used > 0 && offset == file->start + file->used;
  if (continues && file->used + amount <= kBufferBytes) {
    std::memcpy(file->buffer + file->used, data, static_cast<std::size_t>(amount));
    file->used += amount;
    return SQLITE_OK;
  }
  // Held bytes go out first, which keeps the writes in the order SQLite made them.
  if (const int rc = flush(file); rc != SQLITE_OK) {
    return rc;
  }
  if (amount >= kBufferBytes) {
    return file->real->pMethods->xWrite(file->real, data, amount, offset);
  }
  if (file->buffer == nullptr) {
    file->buffer = static_cast<char*>(sqlite3_malloc(kBufferBytes));
    // Without memory for a buffer the write goes straight through, which costs speed but no data.
    if (file->buffer == nullptr) {
      return file->real->pMethods->xWrite(file->real, data, amount, offset);
    }
  }
  std::memcpy(file->buffer, data, static_cast<std::size_t>(amount));
  file->used = amount;
  file->start = offset;
  return SQLITE_OK;
}

int logTruncate(sqlite3_file* f, sqlite3_int64 size) {
  auto* file = reinterpret_cast<LogFile*>(f);
  // Held bytes written after the cut would make the file grow again.
  if (const int rc = flush(file); rc != SQLITE_OK) {
    return rc;
  }
  return file->real->pMethods->xTruncate(file->real, size);
}

int logSync(sqlite3_file* f, int flags) {
  auto* file = reinterpret_cast<LogFile*>(f);
  // A sync covers only what has reached the real file; without the flush a commit could be
  // reported durable with its pages still in memory.
  if (const int rc = flush(file); rc != SQLITE_OK) {
    return rc;
  }
  return file->real->pMethods->xSync(file->real, flags);
}

int logFileSize(sqlite3_file* f, sqlite3_int64* size) {
  auto* file = reinterpret_cast<LogFile*>(f);
  if (const int rc = flush(file); rc != SQLITE_OK) {
    return rc;
  }
  return file->real->pMethods->xFileSize(file->real, size);
}

int logLock(sqlite3_file* f, int level) {
  auto* file = reinterpret_cast<LogFile*>(f);
  // The default VFS's methods expect their own file object, so file->real is passed, not f.
  return file->real->pMethods->xLock(file->real, level);
}

int logUnlock(sqlite3_file* f, int level) {
  auto* file = reinterpret_cast<LogFile*>(f);
  return file->real->pMethods->xUnlock(file->real, level);
}

int logCheckReservedLock(sqlite3_file* f, int* out) {
  auto* file = reinterpret_cast<LogFile*>(f);
  return file->real->pMethods->xCheckReservedLock(file->real, out);
}

int logFileControl(sqlite3_file* f, int op, void* arg) {
  auto* file = reinterpret_cast<LogFile*>(f);
  return file->real->pMethods->xFileControl(file->real, op, arg);
}

int logSectorSize(sqlite3_file* f) {
  auto* file = reinterpret_cast<LogFile*>(f);
  return file->real->pMethods->xSectorSize(file->real);
}

int logDeviceCharacteristics(sqlite3_file* f) {
  auto* file = reinterpret_cast<LogFile*>(f);
  return file->real->pMethods->xDeviceCharacteristics(file->real);
}

// Version 1: a log file has no shared memory and is never mapped.
const sqlite3_io_methods kLogMethods = {
    1,           logClose,      logRead,          logWrite,          logTruncate,
    logSync,     logFileSize,   logLock,          logUnlock,         logCheckReservedLock,
    logFileControl, logSectorSize, logDeviceCharacteristics, nullptr, nullptr,
    nullptr,     nullptr,       nullptr,          nullptr};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  sqlite3_vfs* real = underlying();
  if ((flags & SQLITE_OPEN_WAL) == 0) {
    // Everything but the log is the default VFS's own file, in place.
    return real->xOpen(real, name, f, flags, outFlags);
  }
  auto* file = reinterpret_cast<LogFile*>(f);
  // SQLite closes a file whose methods are set, so this stays null until the real open succeeds.
  file->base.pMethods = nullptr;
  // Lies in the same allocation, behind the header; szOsFile makes SQLite provide the room.
  file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset);
  file->buffer = nullptr;
  file->used = 0;
  file->start = 0;
  const int rc = real->xOpen(real, name, file->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    // A file the default VFS failed to open is not to be closed.
    return rc;
  }
  file->base.pMethods = &kLogMethods;
  return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
  return underlying()->xDelete(underlying(), name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return underlying()->xAccess(underlying(), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return underlying()->xFullPathname(underlying(), name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return underlying()->xDlOpen(underlying(), name); }
void vfsDlError(sqlite3_vfs*, int size, char* out) { underlying()->xDlError(underlying(), size, out); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return underlying()->xDlSym(underlying(), handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) { underlying()->xDlClose(underlying(), handle); }
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
  return underlying()->xRandomness(underlying(), size, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds) { return underlying()->xSleep(underlying(), microseconds); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return underlying()->xCurrentTime(underlying(), out); }
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
  return underlying()->xGetLastError(underlying(), size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return underlying()->xCurrentTimeInt64(underlying(), out);
}

}  // namespace

// Returns null when the default VFS does not fit or registration fails; sqlite3_open_v2 takes null
// to mean the default VFS.
const char* walBufferVfs() {
  static std::once_flag once;
  static const char* name = nullptr;
  std::call_once(once, [] {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (real == nullptr || real->iVersion < 2 || real->xCurrentTimeInt64 == nullptr) {
      return;  // SQLite's own VFS then, unbuffered
    }
    gVfs = sqlite3_vfs{};
    gVfs.iVersion = 2;
    // SQLite allocates this much per file: an offset of 40 and 120 bytes for the real file would
    // give 160.
    gVfs.szOsFile = static_cast<int>(kRealOffset) + real->szOsFile;
    gVfs.mxPathname = real->mxPathname;
    gVfs.zName = kName;
    gVfs.pAppData = real;
    gVfs.xOpen = vfsOpen;
    gVfs.xDelete = vfsDelete;
    gVfs.xAccess = vfsAccess;
    gVfs.xFullPathname = vfsFullPathname;
    gVfs.xDlOpen = vfsDlOpen;
    gVfs.xDlError = vfsDlError;
    gVfs.xDlSym = vfsDlSym;
    gVfs.xDlClose = vfsDlClose;
    gVfs.xRandomness = vfsRandomness;
    gVfs.xSleep = vfsSleep;
    gVfs.xCurrentTime = vfsCurrentTime;
    gVfs.xGetLastError = vfsGetLastError;
    gVfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    // The 0 keeps it from becoming the default, so only connections that name it use it.
    if (sqlite3_vfs_register(&gVfs, 0) == SQLITE_OK) {
      name = kName;
    }
  });
  return name;
}

}  // namespace kb::services
