#pragma once

namespace testsupport {

// Failures this folder's test program makes two C library calls return on demand, counted down call
// by call; every other call goes through.
// The next `count` whole-file write locks fail as when a reader (a sweep) holds the file.
void failWriteLocks(int count);
// The next `count` syncs of a folder fail with `error`.
void failFolderSyncs(int count, int error);

}  // namespace testsupport
