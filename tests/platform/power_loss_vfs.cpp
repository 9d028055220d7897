/*
 * Wraps SQLite's default file layer and passes file operations on to it, while keeping in memory a
 * full image of each file as of its last successful sync. Constructing PowerLossVfs makes the
 * wrapper the default, so connections opened from then on go through xOpen and get the forwarding
 * method table. xSync stores an image, xDelete drops it, and restoreAfterPowerCut writes the
 * images out as a new database. The state is global because SQLite calls plain functions, so only
 * one instance may live at a time.
 */
#include "tests/platform/power_loss_vfs.hpp"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace kb::test {
namespace {

std::mutex gMutex;
// File images by the path SQLite gave to xOpen. A file that was written but not yet synced has no
// entry, or still its older image.
std::map<std::string, std::string> gDurable;
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs;
sqlite3_io_methods gMethods;

// SQLite allocates this as raw memory and sees it as an sqlite3_file, so base must stay the first
// member. No constructor or destructor runs here, which is why path is a pointer that xOpen
// creates and xClose deletes.
struct ShadowFile {
  sqlite3_file base;
  sqlite3_file* real;
  std::string* path;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ShadowFile*>(f)->real; }

int xClose(sqlite3_file* f) {
  auto* s = reinterpret_cast<ShadowFile*>(f);
  int rc = s->real->pMethods ? s->real->pMethods->xClose(s->real) : SQLITE_OK;
  delete s->path;
  return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return real(f)->pMethods->xRead(real(f), buf, n, off); }
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xSync(sqlite3_file* f, int flags) {
  // The real sync comes first, as bytes count as durable only once it succeeds. The whole file is
  // then read back, since earlier writes may have touched any part of it. A failed read is
  // returned as a failed sync, leaving the older image in place.
  int rc = real(f)->pMethods->xSync(real(f), flags);
  if (rc != SQLITE_OK) return rc;
  sqlite3_int64 size = 0;
  if ((rc = xFileSize(f, &size)) != SQLITE_OK) return rc;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0 && (rc = xRead(f, bytes.data(), static_cast<int>(size), 0)) != SQLITE_OK) return rc;
  std::lock_guard lock(gMutex);
  gDurable[*reinterpret_cast<ShadowFile*>(f)->path] = std::move(bytes);
  return SQLITE_OK;
}
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int i, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), i, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
  return real(f)->pMethods->xFetch(real(f), off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return real(f)->pMethods->xUnfetch(real(f), off, p); }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* s = reinterpret_cast<ShadowFile*>(f);
  // The real layer's file object lies directly behind this struct, in the extra room that szOsFile
  // asks for.
  s->real = reinterpret_cast<sqlite3_file*>(s + 1);
  // SQLite passes a null name for temporary files, and a std::string must not be built from null.
  s->path = new std::string(name ? name : "");
  int rc = gReal->xOpen(gReal, name, s->real, flags, outFlags);
  // SQLite calls xClose only if pMethods is set, even after a failed open. Without it, path has to
  // be freed here.
  s->base.pMethods = s->real->pMethods ? &gMethods : nullptr;
  if (!s->base.pMethods) {
    delete s->path;
    s->path = nullptr;
  }
  return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
  {
    // The deletion counts as durable at once, so a removed log does not reappear in a restored
    // copy.
    std::lock_guard lock(gMutex);
    gDurable.erase(name);
  }
  return gReal->xDelete(gReal, name, syncDir);
}

}  // namespace

PowerLossVfs::PowerLossVfs() {
  gReal = sqlite3_vfs_find(nullptr);
  if (!gReal) throw std::runtime_error("no SQLite file layer");
  gDurable.clear();
  // The copy keeps the real layer's other functions and its private data; only opening and
  // deleting are replaced.
  gVfs = *gReal;
  gVfs.zName = "powerloss";
  gVfs.pNext = nullptr;
  gVfs.szOsFile = static_cast<int>(sizeof(ShadowFile)) + gReal->szOsFile;
  gVfs.xOpen = xOpen;
  gVfs.xDelete = xDelete;
  // Version 3 tells SQLite that the shared memory and fetch entries are present. The values must
  // follow the field order of the struct.
  gMethods = sqlite3_io_methods{3,       xClose,    xRead,         xWrite,   xTruncate,
                                xSync,   xFileSize, xLock,         xUnlock,  xCheckReservedLock,
                                xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                xShmBarrier,  xShmUnmap,   xFetch,        xUnfetch};
  sqlite3_vfs_register(&gVfs, 1);
}

PowerLossVfs::~PowerLossVfs() {
  sqlite3_vfs_unregister(&gVfs);
  // Unregistering the default leaves the choice of the next one open, so the real layer is made
  // default explicitly.
  sqlite3_vfs_register(gReal, 1);
}

std::map<std::string, std::string> PowerLossVfs::durable() const {
  std::lock_guard lock(gMutex);
  return gDurable;
}

void PowerLossVfs::restoreAfterPowerCut(const std::string& path, const std::string& copy) const {
  // A single snapshot keeps the database and its log from the same moment.
  auto files = durable();
  std::string full(static_cast<size_t>(gReal->mxPathname) + 1, '\0');
  // SQLite resolves a path this way before it calls xOpen, so the result matches the keys of the
  // map.
  if (gReal->xFullPathname(gReal, path.c_str(), static_cast<int>(full.size()), full.data()) != SQLITE_OK)
    throw std::runtime_error("cannot resolve " + path);
  full.resize(std::strlen(full.c_str()));
  // The -shm file is left out because SQLite rebuilds that index from the log. The log keeps its
  // suffix after the new name, where SQLite looks for it when the copy is opened.
  for (const char* suffix : {"", "-wal"}) {
    auto it = files.find(full + suffix);
    if (it == files.end()) continue;
    std::ofstream(copy + suffix, std::ios::binary) << it->second;
  }
}

}  // namespace kb::test
