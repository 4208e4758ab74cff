/*
 * Decides whether a CA file named in the settings may be trusted. It resolves the path, then
 * requires the file to be a regular file and the file and every folder up to "/" to be owned by
 * the user or root and not writable by group or others, unless that folder has the sticky bit.
 * SettingsCa reads the setting and records why the file is refused. ExtraCaFile returns the file
 * only when there is no refusal, and logs each refused path once per process.
 */
#include "support/TrustedCa.h"

#include "support/FailureLog.h"
#include "support/ProgramSettings.h"
#include "support/TextHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>

namespace pricorne {

namespace {

// Why a file or folder with this status is not safe from other users;
// empty when it is.
std::string Exposure(const struct stat& info, bool folder)
{
    // Files owned by root pass, so CA files in system folders are accepted.
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return "is owned by another user (uid " + std::to_string(info.st_uid) + ")";
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // In a sticky folder such as /tmp, others may write but cannot remove or rename entries they
    // do not own.
    if (othersWrite && !(folder && (info.st_mode & S_ISVTX)))
        return "can be written by other users";
    return {};
}

}  // namespace

std::string CaFileRefusal(const std::string& path)
{
    // realpath resolves symbolic links, so every check applies to the real file and its real
    // folders. errno then describes why resolving failed.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (!real)
        return "the CA file " + path + " cannot be found: " + std::generic_category().message(errno);
    std::string at = real.get();
    struct stat info { };
    if (::stat(at.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return "the CA file " + path + " is not a regular file";
    if (const std::string exposure = Exposure(info, false); !exposure.empty())
        return "the CA file " + path + " " + exposure;
    // Walks up one folder at a time: "/home/u/ca.pem" checks "/home/u", then "/home", then "/",
    // where the loop ends.
    while (at.size() > 1) {
        at.erase(at.find_last_of('/'));
        if (at.empty())
            at = "/";
        if (::stat(at.c_str(), &info) != 0)
            return "the folder " + at + " of the CA file " + path + " cannot be looked at";
        if (const std::string exposure = Exposure(info, true); !exposure.empty())
            return "the folder " + at + " of the CA file " + path + " " + exposure;
    }
    return {};
}

NamedCa SettingsCa()
{
    NamedCa ca;
    ca.file = LoadProgramSettings().settings.caFile;
    if (!ca.file.empty())
        ca.refusal = EscapeControlBytes(CaFileRefusal(ca.file));
    return ca;
}

std::string ExtraCaFile()
{
    const NamedCa ca = SettingsCa();
    if (ca.refusal.empty())
        return ca.file;
    // The set, guarded by the mutex, makes each refused path logged only once even across threads;
    // empty text is still returned on every call.
    static std::mutex mutex;
    static std::set<std::string> logged;
    const std::lock_guard lock(mutex);
    if (logged.insert(ca.file).second)
        LogFailure("trusted CA", "-", FailureKind::Tls, ca.refusal + "; it is not trusted");
    return {};
}

}  // namespace pricorne
