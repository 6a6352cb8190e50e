// The new files of safe saves, the removal of stale ones, and settings files read safely.
#include "platform/files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

static const char kSuffix[] = ".part";
static const char kHiddenPrefix[] = ".~";
static const char kHiddenSuffix[] = ".vintrel";
const char kDamagedSuffix[] = ".damaged";
// The mark (an extended attribute) on the program's "NAME.part" files while they are written:
// other programs use that suffix too (browsers for their downloads), and only marked ones are
// ever removed as stale. It comes off when the file is complete. Its value says "unfinished":
// earlier versions left a mark of "1" on files they finished, which are never taken for stale.
static const char kPartMark[] = "user.vintrel.part";
static const char kPartMarkValue[] = "unfinished";
// Names tried for a new file before giving up: the plain name, then fresh random ones.
static const int kPartNameTries = 100;
static const int kRandomLetters = 6;
static const size_t kKeptNotices = 64;

// The last old file whose replacement was given another owner or group than its own (its file
// system, owner and group): replacements of such files are made private at once.
struct OtherOwner {
    bool known = false;
    dev_t device = 0;
    uid_t user = 0;
    gid_t group = 0;
};
static OtherOwner gOtherOwner;

// Folders whose stale new files were removed (looked up by any text, without a copy).
static std::set<std::string, std::less<>> gCleanedFolders;
// Devices whose file system shows a removed open file by its link count (LinkCountTellsRemoval).
static std::vector<std::pair<dev_t, bool>> gLinkCountTells;
static std::vector<std::string> gNotices;

// ---- names ---------------------------------------------------------------------------------------

static bool EndsWith(const std::string &text, const char *end) {
    const size_t n = strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

bool IsPartFileName(const std::string &name) {
    if (name.find('/') != std::string::npos) return false;
    if (name.size() > strlen(kSuffix) && EndsWith(name, kSuffix)) return true;
    return name.size() > strlen(kHiddenPrefix) + strlen(kHiddenSuffix) && name.compare(0, 2, kHiddenPrefix) == 0 &&
           EndsWith(name, kHiddenSuffix);
}

// Fills `out` with kRandomLetters fresh random letters and digits.
static void RandomLetters(char *out) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomLetters] = {};
    if (getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes)) {
        // No random bytes: the time and the process still make a name unlikely to be taken.
        const unsigned long long seed = (unsigned long long)time(nullptr) * 2654435761u ^ (unsigned long long)getpid();
        for (int i = 0; i < kRandomLetters; i++)
            bytes[i] = (unsigned char)(seed >> (i * 8));
    }
    for (int i = 0; i < kRandomLetters; i++)
        out[i] = kLetters[bytes[i] % (sizeof kLetters - 1)];
}

// The new file's path for the given try (0: the plain name) into `path`, whose room is reused:
// the folder (with its separator, or empty), then the new name made from the target's `name`.
static void MakePartPath(std::string_view folder, std::string_view name, PartFileStyle style, int attempt,
                         std::string *path) {
    char fresh[1 + kRandomLetters];
    size_t freshLength = 0;
    if (attempt > 0) {
        fresh[0] = '.';
        RandomLetters(fresh + 1);
        freshLength = sizeof fresh;
    }
    path->assign(folder);
    if (style == kPartFileHidden) path->append(kHiddenPrefix);
    path->append(name);
    path->append(fresh, freshLength);
    path->append(style == kPartFileHidden ? kHiddenSuffix : kSuffix);
}

// ---- stale new files -------------------------------------------------------------------------------

int RemoveStalePartFiles(const std::string &folder, bool again) {
    const std::string where = folder.empty() ? std::string(".") : folder;
    if (!again && !gCleanedFolders.insert(where).second) return 0;
    DIR *dir = opendir(where.c_str());
    if (!dir) return 0;
    const int dirFile = dirfd(dir);
    int removed = 0;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsPartFileName(name)) continue;
        struct stat before;
        if (fstatat(dirFile, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode)) continue;
        const int file = openat(dirFile, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (file < 0) continue;
        // A writer holds its new file locked until it is renamed or removed.
        struct stat opened, now;
        const bool hidden = name.compare(0, 2, kHiddenPrefix) == 0 && EndsWith(name, kHiddenSuffix);
        char mark[sizeof kPartMarkValue];
        if (!hidden && (fgetxattr(file, kPartMark, mark, sizeof mark) != ssize_t(strlen(kPartMarkValue)) ||
                        memcmp(mark, kPartMarkValue, strlen(kPartMarkValue)) != 0)) {
            close(file);
            continue;
        }
        if (flock(file, LOCK_EX | LOCK_NB) == 0 && fstat(file, &opened) == 0 &&
            fstatat(dirFile, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == opened.st_ino &&
            now.st_dev == opened.st_dev && S_ISREG(now.st_mode) && unlinkat(dirFile, name.c_str(), 0) == 0)
            removed++;
        close(file);
    }
    closedir(dir);
    return removed;
}

// ---- the new file of a save ------------------------------------------------------------------------

// RemoveStalePartFiles of a folder once for the life of the program, looked up without a copy of
// its name when it was cleaned already (every save but a folder's first).
static void RemoveStaleOnce(std::string_view folder) {
    if (folder.empty()) folder = ".";
    if (gCleanedFolders.find(folder) != gCleanedFolders.end()) return;
    RemoveStalePartFiles(std::string(folder));
}

// Whether the file system of `device` (asked of `file` once) unlinks a removed file at once, even
// while it is open, so that a link count of 0 is how a removal shows. Network file systems may
// keep an open file under another name instead (NFS's hidden ".nfs" files), with a link left.
// A device is taken to stay one file system for the life of the program, as the folders cleaned
// are taken to stay cleaned.
static bool LinkCountTellsRemoval(int file, dev_t device) {
    for (const auto &[d, tells] : gLinkCountTells)
        if (d == device) return tells;
    struct statfs info;
    if (fstatfs(file, &info) != 0) return false; // not known: looked up by name every time
    static const unsigned long kLocal[] = {
        0xEF53,     // ext2, ext3, ext4
        0x58465342, // XFS
        0x9123683E, // Btrfs
        0xF2F52010, // F2FS
        0x01021994, // tmpfs
        0x858458F6, // ramfs
    };
    const unsigned long type = (unsigned long)info.f_type;
    const bool tells = std::find(std::begin(kLocal), std::end(kLocal), type) != std::end(kLocal);
    gLinkCountTells.emplace_back(device, tells);
    return tells;
}

// CreatePartFile with the mode of a file that did not exist either given (`newMode`) or asked of
// `newModeOf` when there is no target to take the mode of.
static int CreatePartFileWith(const std::string &target, PartFileStyle style, mode_t newMode,
                              mode_t (*newModeOf)(const std::string &target), std::string *partPath,
                              int (*openFile)(const char *path, int flags, int mode)) {
    if (partPath) partPath->clear();
    // The folder keeps its separator ("/" stays the root); the name is what follows it.
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view folder(target.data(), nameStart);
    const std::string_view name(target.data() + nameStart, target.size() - nameStart);
    if (name.empty() || name == "." || name == "..") {
        errno = EISDIR;
        return -1;
    }
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR; // a folder is never replaced by a file
        return -1;
    }
    const bool replaces = exists && S_ISREG(old.st_mode);
    // A file that replaces another is made with the old file's permissions, which grant no one
    // more than the old file did while it gets the old file's owner and group too. Where it gets
    // another owner or group (the old file is someone else's, or the folder gives its own group),
    // it is made private until it takes the old file's owner, group and mode below.
    const bool otherOwner = replaces && gOtherOwner.known && gOtherOwner.device == old.st_dev &&
                            gOtherOwner.user == old.st_uid && gOtherOwner.group == old.st_gid;
    int mode = int(replaces ? (otherOwner ? 0600 : old.st_mode & 0777) : newModeOf ? newModeOf(target) : newMode);
    RemoveStaleOnce(folder);
    std::string ownPath;
    std::string &path = partPath ? *partPath : ownPath;
    for (int attempt = 0; attempt < kPartNameTries; attempt++) {
        MakePartPath(folder, name, style, attempt, &path);
        // Never through a link, never an existing file: a name that is taken gets a fresh one.
        const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        const int file = openFile ? openFile(path.c_str(), flags, mode) : open(path.c_str(), flags, mode);
        if (file < 0 && (errno == EEXIST || errno == ELOOP)) continue;
        if (file < 0) {
            path.clear();
            return -1;
        }
        // Once locked, no cleaning removes it. One that came before the lock shows as no link
        // left where removing an open file unlinks it at once; elsewhere the path is looked up
        // again, as it may name another file by now.
        struct stat made, there;
        if (flock(file, LOCK_EX | LOCK_NB) != 0 || fstat(file, &made) != 0 || made.st_nlink == 0 ||
            (!LinkCountTellsRemoval(file, made.st_dev) &&
             (lstat(path.c_str(), &there) != 0 || there.st_ino != made.st_ino || there.st_dev != made.st_dev))) {
            // Removed (or replaced) by another program's cleaning before the lock: try again.
            close(file);
            continue;
        }
        if (replaces && mode != 0600 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid)) {
            // Made with the old file's permissions for another owner or group: not used, made
            // again private (under the same name), and so at once for such old files from now on.
            gOtherOwner = OtherOwner{true, old.st_dev, old.st_uid, old.st_gid};
            unlink(path.c_str());
            close(file);
            mode = 0600;
            attempt--;
            continue;
        }
        // Marked as the program's, where the file system keeps such marks.
        if (style == kPartFileSuffix) fsetxattr(file, kPartMark, kPartMarkValue, strlen(kPartMarkValue), 0);
        if (replaces) {
            // The owner first: changing it may clear the set-id bits that the mode then restores.
            if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
                if (fchown(file, old.st_uid, old.st_gid) != 0) {
                    // Not allowed to give it away: keep our own, the mode still as the old file's.
                }
            }
            if ((made.st_mode & 07777) != (old.st_mode & 07777)) fchmod(file, old.st_mode & 07777);
        }
        return file;
    }
    path.clear();
    errno = EEXIST;
    return -1;
}

int CreatePartFile(const std::string &target, PartFileStyle style, mode_t newMode, std::string *partPath,
                   int (*openFile)(const char *path, int flags, int mode)) {
    return CreatePartFileWith(target, style, newMode, nullptr, partPath, openFile);
}

int CreatePartFile(const std::string &target, PartFileStyle style, mode_t (*newModeOf)(const std::string &target),
                   std::string *partPath, int (*openFile)(const char *path, int flags, int mode)) {
    return CreatePartFileWith(target, style, 0, newModeOf, partPath, openFile);
}

void UnmarkPartFile(int file) {
    if (file >= 0) fremovexattr(file, kPartMark);
}

static bool WriteAll(int file, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(file, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool SaveFileSafely(const std::string &path, const std::string &bytes, mode_t newMode) {
    std::string part;
    const int file = CreatePartFile(path, kPartFileHidden, newMode, &part);
    if (file < 0) return false;
    bool ok = WriteAll(file, bytes) && fsync(file) == 0;
    // Renamed while still open and locked, so no cleaning can take it in between.
    ok = ok && rename(part.c_str(), path.c_str()) == 0;
    if (!ok) unlink(part.c_str());
    ok = close(file) == 0 && ok;
    return ok;
}

// ---- settings files --------------------------------------------------------------------------------

bool SetAsideDamagedFile(const std::string &path, const char *why) {
    const std::string aside = path + kDamagedSuffix;
    struct stat info;
    // An earlier folder set aside under that name is not replaced by a rename; it goes first.
    if (lstat(aside.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        LogNotice("the settings file " + path + " is damaged (" + (why ? why : "") +
                  ") and cannot be set aside: " + aside + " is a folder; the defaults are used");
        return false;
    }
    if (rename(path.c_str(), aside.c_str()) != 0) {
        LogNotice("the settings file " + path + " is damaged (" + (why ? why : "") +
                  ") and cannot be set aside: " + strerror(errno) + "; the defaults are used");
        return false;
    }
    LogNotice("the settings file " + path + " is damaged (" + (why ? why : "") + "); it is kept as " + aside +
              " and the defaults are used");
    return true;
}

SettingsFileState ReadSettingsFile(const std::string &path, size_t limit, std::string *bytes) {
    bytes->clear();
    if (path.empty()) return kSettingsFileMissing;
    // Without blocking: a FIFO opens at once and is then refused as no regular file.
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return kSettingsFileMissing;
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
            SetAsideDamagedFile(path, "not a regular file");
            return kSettingsFileDamaged;
        }
        return kSettingsFileUnreadable;
    }
    struct stat info;
    if (fstat(file, &info) != 0) {
        close(file);
        return kSettingsFileUnreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        close(file);
        SetAsideDamagedFile(path, S_ISDIR(info.st_mode) ? "a folder" : "not a regular file");
        return kSettingsFileDamaged;
    }
    if (info.st_size < 0 || uint64_t(info.st_size) > limit) {
        close(file);
        SetAsideDamagedFile(path, "too long");
        return kSettingsFileDamaged;
    }
    // Read up to one byte past the limit: a file that grew since is refused the same way.
    bytes->resize(limit + 1);
    size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t n = read(file, bytes->data() + done, bytes->size() - done);
        if (n < 0 && (errno == EINTR)) continue;
        if (n < 0) {
            close(file);
            bytes->clear();
            return kSettingsFileUnreadable;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    close(file);
    bytes->resize(done);
    if (done > limit) {
        bytes->clear();
        SetAsideDamagedFile(path, "too long");
        return kSettingsFileDamaged;
    }
    return kSettingsFileRead;
}

// ---- the log ---------------------------------------------------------------------------------------

std::string EscapeLogText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char u = (unsigned char)c;
        if (u >= 0x20 && u != 0x7F) {
            out += c;
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char hex[5];
            snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
        }
    }
    return out;
}

void LogNotice(const std::string &text) {
    // One line each, whatever the text holds: a name or a value from outside cannot end the line
    // and write another that looks like the program's own.
    const std::string line = EscapeLogText(text);
    fprintf(stderr, "vintrel: %s\n", line.c_str());
    // The tests read the last ones; a long run keeps only a few.
    if (gNotices.size() >= kKeptNotices) gNotices.erase(gNotices.begin());
    gNotices.push_back(line);
}

const std::vector<std::string> &LoggedNotices() {
    return gNotices;
}

void ClearLoggedNotices() {
    gNotices.clear();
}

void ResetPlatformFiles() {
    gOtherOwner = OtherOwner{};
    gCleanedFolders.clear();
    gLinkCountTells.clear();
    gNotices.clear();
}
