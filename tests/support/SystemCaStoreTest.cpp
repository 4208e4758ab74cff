// One store of the system's CAs serves the whole process: it holds what the
// CA bundle holds, every caller gets the same one, and a CA named besides for
// some connections never enters it.

#include "support/SystemCaStore.h"

#include "DevStoreProcess.h"
#include "ScopedEnvironment.h"
#include "support/HttpBatch.h"
#include "support/HttpRequest.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace pricorne {
namespace {

using testkit::DevStoreProcess;
using testkit::ScopedEnvironment;

// The CA bundle and folder libcurl reads by default.
std::pair<std::string, std::string> LibcurlCaPlaces()
{
    CURL* handle = curl_easy_init();
    char* bundle = nullptr;
    char* folder = nullptr;
    curl_easy_getinfo(handle, CURLINFO_CAINFO, &bundle);
    curl_easy_getinfo(handle, CURLINFO_CAPATH, &folder);
    std::pair<std::string, std::string> places(bundle ? bundle : "", folder ? folder : "");
    curl_easy_cleanup(handle);
    return places;
}

X509_STORE* ProcessStore()
{
    const auto [bundle, folder] = LibcurlCaPlaces();
    return SystemCaStore::Get(bundle, folder);
}

// The subjects of the store's certificates, one line each.
std::vector<std::string> Subjects(X509_STORE* store)
{
    std::vector<std::string> subjects;
    STACK_OF(X509)* certificates = X509_STORE_get1_all_certs(store);
    for (int i = 0; i < sk_X509_num(certificates); ++i) {
        char* line = X509_NAME_oneline(X509_get_subject_name(sk_X509_value(certificates, i)), nullptr, 0);
        subjects.emplace_back(line ? line : "");
        OPENSSL_free(line);
    }
    sk_X509_pop_free(certificates, X509_free);
    return subjects;
}

// The number of certificates of a PEM file.
int CertificatesIn(const std::string& file)
{
    int count = 0;
    if (BIO* in = BIO_new_file(file.c_str(), "r")) {
        while (X509* certificate = PEM_read_bio_X509(in, nullptr, nullptr, nullptr)) {
            X509_free(certificate);
            ++count;
        }
        BIO_free(in);
    }
    return count;
}

TEST(SystemCaStore, EveryCallerOfTheProcessGetsTheOneStore)
{
    X509_STORE* first = ProcessStore();
    ASSERT_NE(first, nullptr);
    std::array<X509_STORE*, 4> fromThreads{};
    std::vector<std::thread> threads;
    for (X509_STORE*& got : fromThreads)
        threads.emplace_back([&got] { got = ProcessStore(); });
    for (std::thread& thread : threads)
        thread.join();
    for (X509_STORE* got : fromThreads)
        EXPECT_EQ(got, first);
    EXPECT_EQ(SystemCaStore::Get("/no/such/bundle.pem", "/no/such/folder"), first);
}

TEST(SystemCaStore, HoldsTheCertificatesOfLibcurlsBundle)
{
    const std::string bundle = LibcurlCaPlaces().first;
    if (bundle.empty() || ::access(bundle.c_str(), R_OK) != 0)
        GTEST_SKIP() << "no CA bundle to compare with";
    const int inBundle = CertificatesIn(bundle);
    ASSERT_GT(inBundle, 0);
    EXPECT_EQ(static_cast<int>(Subjects(ProcessStore()).size()), inBundle);
}

// HTTPS requests alone and in a batch, trusting the stand-in store's CA by
// name, leave the shared store as it was.
TEST(SystemCaStore, ANamedCaNeverEntersTheStore)
{
    const std::vector<std::string> before = Subjects(ProcessStore());
    DevStoreProcess store({"--offers", "5"});
    ASSERT_TRUE(store.IsRunning());
    ScopedEnvironment caFile("PRICORNE_CA_FILE", store.CaFile());
    std::array<HttpRequest, 2> requests;
    for (HttpRequest& request : requests)
        request.Open("GET", "https://" + store.HttpsHost() + "/Corvat/PRXPatch.cfg");
    requests[0].Send();
    HttpRequest* batch[] = {&requests[1]};
    HttpBatch().SendAll(batch);
    ASSERT_EQ(requests[0].Status(), 200) << requests[0].LastError();
    ASSERT_EQ(requests[1].Status(), 200) << requests[1].LastError();
    EXPECT_EQ(Subjects(ProcessStore()), before);
}

}  // namespace
}  // namespace pricorne
