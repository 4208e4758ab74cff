#include "DevCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace pricorne::devstore {

namespace {

struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using CertPtr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// Returns nullptr when the file cannot be opened or holds no PEM certificate.
CertPtr ReadCert(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    CertPtr cert(PEM_read_X509(file, nullptr, nullptr, nullptr));
    std::fclose(file);
    return cert;
}

KeyPtr ReadKey(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    KeyPtr key(PEM_read_PrivateKey(file, nullptr, nullptr, nullptr));
    std::fclose(file);
    return key;
}

// X509_cmp_current_time is negative for a time before now and positive after it, and 0 on error. A
// certificate that is not yet valid, expired or unreadable therefore counts as unusable.
bool CurrentlyValid(X509* cert)
{
    return X509_cmp_current_time(X509_get0_notBefore(cert)) < 0 && X509_cmp_current_time(X509_get0_notAfter(cert)) > 0;
}

bool ExistingFilesUsable(const DevCertificatePaths& paths)
{
    const CertPtr ca = ReadCert(paths.caFile);
    const CertPtr server = ReadCert(paths.certFile);
    const KeyPtr key = ReadKey(paths.keyFile);
    if (!ca || !server || !key)
        return false;
    return CurrentlyValid(ca.get()) && CurrentlyValid(server.get()) &&
           X509_verify(server.get(), X509_get0_pubkey(ca.get())) == 1 &&
           X509_check_private_key(server.get(), key.get()) == 1 &&
           X509_check_ip_asc(server.get(), "127.0.0.1", 0) == 1 &&
           X509_check_host(server.get(), "localhost", 0, 0, nullptr) == 1;
}

// Sets issuer and subject in the context so that values such as hash and keyid can be computed.
// X509_add_ext stores its own copy, so the built extension is freed here either way.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// Without an issuer, this builds a self-signed CA signed with its own key. With one, it builds a
// server certificate signed with issuerKey. Version value 2 means X.509 v3.
CertPtr MakeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long days)
{
    CertPtr cert(X509_new());
    if (!cert)
        return nullptr;
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the 128-bit serial positive when read as a signed ASN.1 integer.
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    X509_set_version(cert.get(), 2);
    // Valid from an hour before now, so a client whose clock is slightly behind still accepts a
    // fresh certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // The caller passes 825 days for the server certificate and 3650 for the CA.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(
        name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Pricorne devstore"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    bool ok = AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    // The server certificate gets CA:FALSE, server-auth usage and the two names that
    // ExistingFilesUsable checks. Its authority key identifier is taken from the signer.
    if (issuer) {
        ok = ok && AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always") &&
             AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    } else {
        // pathlen:0 lets this CA sign end certificates only, not further CAs.
        ok = ok && AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
             AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

// Writes through a temporary file and a rename, so a reader never sees half a file.
template <typename Writer> bool WriteAtomically(const std::string& path, mode_t mode, Writer write)
{
    // The process id in the name keeps concurrent processes from sharing one temporary file. The
    // rename then replaces the target in one step.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0)
        return false;
    // After fdopen succeeds, the FILE owns fd, and only fclose closes it.
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        return false;
    }
    const bool written = write(file);
    const bool closed = std::fclose(file) == 0;
    // On any failure, the temporary file is removed and the target keeps its old content.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool CreateFiles(const DevCertificatePaths& paths, std::string& error)
{
    const KeyPtr caKey(EVP_EC_gen("P-256"));
    const KeyPtr serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) {
        error = "cannot generate keys";
        return false;
    }
    const CertPtr ca = MakeCert(caKey.get(), "Pricorne devstore CA", nullptr, nullptr, 3650);
    // The server certificate is attempted only when the CA was made.
    const CertPtr server = ca ? MakeCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 825) : nullptr;
    if (!server) {
        error = "cannot make certificates";
        return false;
    }
    // The CA's key is never written: no other certificate can ever be signed with it.
    const bool written = WriteAtomically(paths.keyFile, 0600, [&](FILE* file) {
        return PEM_write_PrivateKey(file, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    }) && WriteAtomically(paths.certFile, 0644, [&](FILE* file) {
        return PEM_write_X509(file, server.get()) == 1;
    }) && WriteAtomically(paths.caFile, 0644, [&](FILE* file) { return PEM_write_X509(file, ca.get()) == 1; });
    // Files written before a failing write stay in place. The resulting mismatch fails
    // ExistingFilesUsable on the next run, so all three files are regenerated.
    if (!written)
        error = "cannot write the certificate files";
    return written;
}

// Makes the certificate folder, private to this user, unless it is there;
// false, with the reason, when it cannot be made or is there but is not one
// this user could have made: a link, owned by another user, or open to
// others' writes (whoever could write it could plant a CA of their own).
bool MakePrivateFolder(const std::filesystem::path& dir, const std::string& folder, std::string& error)
{
    std::error_code failure;
    if (dir.has_parent_path())
        std::filesystem::create_directories(dir.parent_path(), failure);
    // EEXIST is accepted, and the existing folder is then checked below instead.
    if (failure || (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)) {
        error = "cannot create " + folder;
        return false;
    }
    struct stat info { };
    // lstat does not follow links, so a symbolic link to a folder is rejected rather than
    // followed.
    if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        error = "the certificate folder " + folder + " is not a folder";
    else if (info.st_uid != ::geteuid())
        error = "the certificate folder " + folder + " belongs to another user";
    else if (info.st_mode & (S_IWGRP | S_IWOTH))
        error = "the certificate folder " + folder + " can be written by other users";
    // Success is signalled by error staying empty, so callers must pass an empty string.
    return error.empty();
}

}  // namespace

bool EnsureDevCertificates(const std::string& folder, DevCertificatePaths& paths, std::string& error)
{
    std::error_code failure;
    // A trailing separator leaves an empty filename: "certs/" becomes an absolute path ending in
    // certs/, which the next step trims to the folder itself.
    std::filesystem::path dir = std::filesystem::absolute(folder, failure).lexically_normal();
    if (!dir.has_filename())
        dir = dir.parent_path();
    if (failure) {
        error = "cannot create " + folder;
        return false;
    }
    if (!MakePrivateFolder(dir, folder, error))
        return false;
    DevCertificatePaths found{
        (dir / "ca.pem").string(), (dir / "server.pem").string(), (dir / "server-key.pem").string()};

    // Stores started at once on the same folder take turns, so each ends up
    // with one matching set.
    const int lock = ::open((dir / ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    // The lock covers both the check and any generation. A second store started at the same time
    // waits, then finds the first store's files usable. Closing the descriptor releases the lock.
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        if (lock >= 0)
            ::close(lock);
        error = "cannot lock " + folder;
        return false;
    }
    // CreateFiles runs only when the existing files fail a check.
    const bool ready = ExistingFilesUsable(found) || CreateFiles(found, error);
    ::close(lock);
    // On failure, paths is left untouched.
    if (ready)
        paths = found;
    return ready;
}

}  // namespace pricorne::devstore
