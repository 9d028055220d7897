#pragma once

namespace kb::services {

/// The name of a SQLite VFS that gathers the writes of a commit to the
/// write-ahead log and hands them to the operating system in one write.
///
/// SQLite writes each page of a commit to the log as two writes (the frame's
/// header, then the page), so a commit of thirty pages costs sixty system
/// calls before its sync. This VFS keeps writes that continue one another
/// in a buffer and writes the buffer out before the log is synced, read,
/// truncated, sized or closed, or when a write does not continue it. Every
/// other file (the database, its shared-memory index, temporary files) is
/// the default VFS's own, untouched.
///
/// Only sound for connections that sync the log at each commit (WAL mode
/// with synchronous=FULL, as SqliteConnection sets): other connections see
/// a commit's pages only once the log is synced, so never a page still in
/// the buffer. Registered on first use; the database files are unchanged.
const char* walBufferVfs();

}  // namespace kb::services
