// SPDX-License-Identifier: Apache-2.0
#include "FullProgram.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Replaces the process by the full program, looked for first in the running executable's own
// folder and then in the libexec folder relative to it. Control comes back only with a failure.
constexpr const char* kFullName = "emblazer-cli-full";

// This program's own folder, read from the kernel: argv[0] and PATH are the caller's to set.
std::string OwnFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    // readlink writes no terminating zero, so the length has to come from n.
    const std::string self(path, size_t(n));
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

} // namespace

int RunFullProgram(char** argv)
{
    const std::string folder = OwnFolder();
    if (folder.empty())
    {
        std::fprintf(stderr, "emblazer-cli: cannot find its own folder: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string candidates[] = {folder + "/" + kFullName,
                                      folder + "/" EMBLAZER_LIBEXEC_FROM_BIN "/" + kFullName};
    int error = ENOENT;
    for (const std::string& path : candidates)
    {
        ::execv(path.c_str(), argv);
        // execv returns only on failure. If the first file exists but may not be run, its EACCES
        // outlasts the ENOENT of the second, and the message gives the more telling reason.
        if (errno != ENOENT)
            error = errno;
    }
    std::fprintf(stderr, "emblazer-cli: cannot run %s (%s/%s): %s\n", kFullName, folder.c_str(),
                 EMBLAZER_LIBEXEC_FROM_BIN, std::strerror(error));
    return 1;
}
