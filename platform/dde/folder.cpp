// The folder of the DDE stand-in's service sockets, the socket path of a service, and the uid of a
// socket's peer: what the server and its clients share.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dde/dde.h"

std::string StandInDdeFolder() {
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0]) return std::string(runtime) + "/vintrel-dde";
    return "/tmp/vintrel-dde-" + std::to_string(unsigned(geteuid()));
}

std::string StandInDdeSocketPath(const char *service) {
    std::string name;
    for (const char *p = service ? service : ""; *p && name.size() < 64; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        name += (isalnum(c) || c == '.' || c == '-') ? char(tolower(c)) : '_';
    }
    if (name.empty() || name[0] == '.') name = std::string("_") + name;
    return StandInDdeFolder() + "/" + name;
}

std::string StandInPrepareDdeFolder() {
    const std::string folder = StandInDdeFolder();
    const char *runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0]) mkdir(runtime, 0700); // a runtime folder that is not there yet
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return folder + ": " + strerror(errno);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0) return folder + ": " + strerror(errno);
    if (!S_ISDIR(st.st_mode)) return folder + ": not a folder";
    if (st.st_uid != geteuid()) return folder + ": owned by another user";
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return folder + ": " + strerror(errno);
    return std::string();
}

bool StandInSocketPeerUid(int fd, uid_t *uid) {
    struct ucred cred;
    socklen_t length = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred) return false;
    *uid = cred.uid;
    return true;
}
