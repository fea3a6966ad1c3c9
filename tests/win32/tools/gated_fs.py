#!/usr/bin/python3
# A read-only file system whose files are copies of SOURCE, one for each NAME, and whose
# reads of NAME wait until the file GATES/NAME exists: files that open at once and have
# their size, but whose data comes late or never, like files on a server that stops
# answering. Runs in the foreground until MOUNTPOINT is unmounted.
#   gated_fs.py SOURCE GATES MOUNTPOINT NAME...
import errno
import os
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

source, gates, mountpoint = sys.argv[1:4]
names = sys.argv[4:]


class Gated(Operations):
    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
        if path[1:] in names:
            return {"st_mode": stat.S_IFREG | 0o444, "st_nlink": 1, "st_size": os.stat(source).st_size}
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", ".."] + names

    def read(self, path, size, offset, fh):
        while not os.path.exists(os.path.join(gates, path[1:])):
            time.sleep(0.05)
        with open(source, "rb") as f:
            f.seek(offset)
            return f.read(size)


FUSE(Gated(), mountpoint, foreground=True, ro=True)
