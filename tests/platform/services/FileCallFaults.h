#pragma once

namespace testsupport {

// Failures this folder's test program makes some C library calls return on demand, counted down call
// by call; every other call goes through.
// The next `count` whole-file write locks fail as when a reader (a sweep) holds the file.
void failWriteLocks(int count);
// The next `count` syncs of a folder fail with `error`.
void failFolderSyncs(int count, int error);
// Renames that must not replace fail as on a filesystem without them (EINVAL) while `refused`.
void refuseRenamesWithoutReplacing(bool refused);

}  // namespace testsupport
