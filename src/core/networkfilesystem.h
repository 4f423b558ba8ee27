#pragma once
#include <QString>

// Does a path lie on a network file system (a shared folder of another computer)?
// SQLite's write-ahead log needs memory shared between the processes that use the
// database, which one computer cannot share with another: there the database keeps
// the rollback journal and the file system's locks.
namespace NetworkFileSystem {

// Linux: the file system's type (NFS, CIFS/SMB, 9p, AFS, Ceph, and FUSE file systems
// that reach another computer: sshfs, rclone, gvfs, …); Windows: a mapped network
// drive or a \\server\share path. A path that does not exist yet is judged by its
// folder.
bool IsOnNetwork(const QString& path);

// For tests: answer "network" (1) or "local" (0) for every path, or ask the system
// again (-1). Without it, the environment variable PIAOBAO_NETWORK_FS ("1" or "0") does
// the same for the whole process and the copies of the program it starts.
void SetOverride(int network);

// The type of a FUSE file system as /proc/self/mountinfo names it ("fuse.sshfs",
// "fuseblk"): which of them reach another computer.
bool IsNetworkFuseType(const QString& type);

} // namespace NetworkFileSystem
