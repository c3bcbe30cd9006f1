#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Errors.h"

namespace platform::services {

// A file that is no regular file of a readable size (a FIFO, a device, a folder, a link to one of
// them, or a file larger than AtomicFile::MAX_READ_BYTES): it is left as it is, never read.
class OddFileError : public IOError {
 public:
  OddFileError(const std::filesystem::path& file, std::string kind)
      : IOError(file.string() + " is " + kind + "; it is not read"), mKind(std::move(kind)) {}
  // What the file is instead ("a FIFO", "larger than 1 MiB").
  const std::string& kind() const { return mKind; }

 private:
  std::string mKind;
};

// A file that is there but could not be read; carries the errno of the failed call.
class ReadError : public IOError {
 public:
  ReadError(const std::filesystem::path& file, int error);
  int error() const { return mError; }
  // True when this user cannot read the file however often it tries (no permission, a link loop).
  // Anything else (a failing disk, no descriptors or memory left, a signal, a network folder that
  // timed out) says nothing about the file and may pass.
  bool lasting() const;

 private:
  int mError;
};

// Files the program writes for the user: created readable by the user only, in folders of the user
// only; whole files replaced atomically.
class AtomicFile {
 public:
  // Far above any real store (a profile is under 2 KB, the cross-promotion counts under 120 KB), yet
  // small enough that parsing the worst JSON of this size costs well under 100 MB and a second.
  static constexpr std::uintmax_t MAX_READ_BYTES = std::uintmax_t(1) << 20;
  // A temporary file whose write lock is free and that has not changed for this long is a leftover.
  static constexpr int STALE_TEMPORARY_SECONDS = 5 * 60;

  // Writes a temporary file beside `file`, syncs it, renames it over `file` and syncs the folder, so
  // `file` is either the old whole file or the new one. The temporary file is a new one of a name of
  // its own ("<file>.tmp-<pid>-<random>"), write-locked while it is written. Throws IOError when any
  // step fails (the old file is then untouched and the temporary file removed), and when the folder
  // cannot be synced after the rename (the new file is then in place, but a power cut may undo it).
  static void write(const std::filesystem::path& file, const std::string& bytes);
  // Appends `bytes` to `file`, creating it. Throws IOError on failure.
  static void append(const std::filesystem::path& file, const std::string& bytes);
  // Creates `folder` and its missing parents with mode 0700. Throws IOError on failure.
  static void makeFolders(const std::filesystem::path& folder);
  // Whole contents of `file`; "" when missing. Throws OddFileError for a file it must not read (it
  // never waits on a FIFO) and ReadError when it exists but cannot be read.
  static std::string read(const std::filesystem::path& file);
  // Removes the temporary files that killed writes of `file` left behind: regular files whose write
  // lock is free and that have not changed for STALE_TEMPORARY_SECONDS. A writer that is alive, in
  // any process or on any machine sharing the folder, holds its lock, so its file stays. Returns
  // how many went.
  static int removeStaleTemporaries(const std::filesystem::path& file);

  // Moves a damaged or unreadable `file` out of the way, to "<file>.corrupt-N" with the first free N, and returns
  // that name; throws IOError when it cannot be moved. Never replaces anything: two processes keeping
  // files aside at once each get a name of their own.
  static std::filesystem::path keepAside(const std::filesystem::path& file);

  // Runs between the complete temporary file and the rename (tests stop a write there).
  static void setBeforeRenameHook(std::function<void()> hook);
  // Names the temporary files of writes instead of the random source (tests plant files there).
  static void setTemporaryNameHook(std::function<std::filesystem::path(const std::filesystem::path& file)> hook);
  // Runs as a read opens `file`; an errno it returns fails that open (tests make reads fail).
  static void setOpenForReadHook(std::function<int(const std::filesystem::path& file)> hook);
};

}  // namespace platform::services
