/* A preloaded library that makes one chosen write, sync or rename fail, to show that
 * every writer of the program notices it.
 *
 *   WRITEFAIL_DIR    only files under this folder count (absolute path)
 *   WRITEFAIL_AT     the operation to fail, counted from 1 (0 or unset: none fails)
 *   WRITEFAIL_ERRNO  the error it fails with: ENOSPC (default), EIO or EDQUOT
 *   WRITEFAIL_REPORT a file outside WRITEFAIL_DIR that gets "<operations seen> <failed>"
 *                    when the process ends
 *
 * Counted: write, pwrite, pwrite64, writev, pwritev, fwrite, fflush, fclose (stdio's
 * own writes do not pass through write()), fsync, fdatasync, rename, renameat,
 * renameat2. A failed operation does nothing, as a full disk would have it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static long seen;
static int failed;

static const char* folder(void)
{
    const char* dir = getenv("WRITEFAIL_DIR");
    return dir && *dir ? dir : NULL;
}

static int under(const char* path)
{
    const char* dir = folder();
    if (!dir || !path)
        return 0;
    char absolute[PATH_MAX];
    if (path[0] != '/') {
        if (!getcwd(absolute, sizeof absolute))
            return 0;
        size_t n = strlen(absolute);
        snprintf(absolute + n, sizeof absolute - n, "/%s", path);
        path = absolute;
    }
    size_t len = strlen(dir);
    return strncmp(path, dir, len) == 0 && (path[len] == '/' || path[len] == '\0');
}

static int fdUnder(int fd)
{
    if (!folder() || fd < 0)
        return 0;
    char link[64], target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return 0;
    target[n] = '\0';
    return under(target);
}

/* Whether this counted operation is the one to fail; sets errno when it is. */
static int failNow(void)
{
    const char* at = getenv("WRITEFAIL_AT");
    long n = at ? atol(at) : 0;
    ++seen;
    if (n > 0 && seen == n) {
        failed = 1;
        const char* e = getenv("WRITEFAIL_ERRNO");
        errno = e && strcmp(e, "EIO") == 0 ? EIO : e && strcmp(e, "EDQUOT") == 0 ? EDQUOT : ENOSPC;
        return 1;
    }
    return 0;
}

#define REAL(name) static __typeof__(name)* real_##name; if (!real_##name) real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* buf, size_t count)
{
    REAL(write);
    if (count > 0 && fdUnder(fd) && failNow())
        return -1;
    return real_write(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset)
{
    REAL(pwrite);
    if (count > 0 && fdUnder(fd) && failNow())
        return -1;
    return real_pwrite(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset)
{
    REAL(pwrite64);
    if (count > 0 && fdUnder(fd) && failNow())
        return -1;
    return real_pwrite64(fd, buf, count, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int n)
{
    REAL(writev);
    if (fdUnder(fd) && failNow())
        return -1;
    return real_writev(fd, iov, n);
}

ssize_t pwritev(int fd, const struct iovec* iov, int n, off_t offset)
{
    REAL(pwritev);
    if (fdUnder(fd) && failNow())
        return -1;
    return real_pwritev(fd, iov, n, offset);
}

size_t fwrite(const void* ptr, size_t size, size_t n, FILE* stream)
{
    REAL(fwrite);
    if (size * n > 0 && fdUnder(fileno(stream)) && failNow())
        return 0;
    return real_fwrite(ptr, size, n, stream);
}

int fflush(FILE* stream)
{
    REAL(fflush);
    if (stream && fdUnder(fileno(stream)) && failNow()) {
        real_fflush(stream);
        return EOF;
    }
    return real_fflush(stream);
}

int fclose(FILE* stream)
{
    REAL(fclose);
    if (stream && fdUnder(fileno(stream)) && failNow()) {
        int e = errno;
        real_fclose(stream);
        errno = e;
        return EOF;
    }
    return real_fclose(stream);
}

int fsync(int fd)
{
    REAL(fsync);
    if (fdUnder(fd) && failNow())
        return -1;
    return real_fsync(fd);
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    if (fdUnder(fd) && failNow())
        return -1;
    return real_fdatasync(fd);
}

int rename(const char* from, const char* to)
{
    REAL(rename);
    if ((under(from) || under(to)) && failNow())
        return -1;
    return real_rename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    REAL(renameat);
    if ((under(from) || under(to)) && failNow())
        return -1;
    return real_renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    REAL(renameat2);
    if ((under(from) || under(to)) && failNow())
        return -1;
    return real_renameat2(fromDir, from, toDir, to, flags);
}

__attribute__((destructor)) static void report(void)
{
    const char* file = getenv("WRITEFAIL_REPORT");
    if (!file || !*file)
        return;
    char line[64];
    int n = snprintf(line, sizeof line, "%ld %d\n", seen, failed);
    REAL(open);
    int fd = real_open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    REAL(write);
    if (real_write(fd, line, (size_t)n) < 0) { /* nothing to tell anyone */ }
    close(fd);
}
