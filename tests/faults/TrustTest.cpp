// What the program trusts: a store whose certificate it cannot verify fails
// like any store that does not answer; an extra CA counts only when
// PRICORNE_CA_FILE names it; an offer path or a pasted address full of shell
// characters, quotes, blanks or a scheme of its own reaches the URL opener as
// one address of the store's site, or not at all.

#include "AppRun.h"
#include "CatalogueGenerator.h"
#include "DevStoreProcess.h"
#include "FailureLogCapture.h"
#include "MessageTitles.h"
#include "ScopedEnvironment.h"
#include "TestFolder.h"
#include "platform/ControlNames.h"
#include "support/FileBytes.h"
#include "support/HttpBatch.h"
#include "support/HttpRequest.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"
#include "support/TrustedCa.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pricorne {
namespace {

using testing::AppRun;
using testing::StoreEnvironment;
using testkit::DevStoreProcess;

TEST(Trust, AStoreWhoseCertificateIsNotTrustedCountsAsNoAnswer)
{
    DevStoreProcess store({"--offers", "30"});
    // Another store's CA, in a folder of its own, vouches for nothing the
    // first one presents.
    DevStoreProcess stranger({"--offers", "1"});
    ASSERT_TRUE(store.IsRunning() && stranger.IsRunning());
    ASSERT_NE(store.CaFile(), stranger.CaFile());
    StoreEnvironment environment(store);
    ::setenv("PRICORNE_CA_FILE", stranger.CaFile().c_str(), 1);
    devstore::CatalogueOptions local;
    local.seed = 9;
    local.offers = 5;
    ASSERT_TRUE(ReplaceFileBytes(
        (environment.DataFolder() / "origin_data.json").string(), devstore::GenerateCatalogueJson(local)));

    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    // No announcement, no discounts, and the local catalogue after the notice.
    EXPECT_EQ(testkit::MessageTitles(run.platform.Dialogs()), std::vector<std::string>{GBK("提示")});
    EXPECT_EQ(run.program.Globals()->catalogue.OnSalePaths, "");
    EXPECT_GT(run.platform.List().RowCount(), 0);
    EXPECT_LE(run.platform.List().RowCount(), local.offers);
    // The TLS handshake failed before any request reached the store.
    for (const testkit::LoggedRequest& request : store.ReadLog())
        ADD_FAILURE() << "the store received " << request.target;
}

TEST(Trust, ACaPlantedWhereTheStandInStoreKeepsItsOwnIsNotTrusted)
{
    // The stand-in store's CA at its default place, $TMPDIR/pricorne-devstore/ca.pem,
    // where any local user could put one; PRICORNE_CA_FILE is not set.
    testkit::TestFolder tmp("pricorne-planted-ca");
    const std::string certDir = (tmp.Path() / "pricorne-devstore").string();
    DevStoreProcess store({"--offers", "5", "--cert-dir", certDir});
    ASSERT_TRUE(store.IsRunning());
    ASSERT_EQ(store.CaFile(), certDir + "/ca.pem");
    testkit::ScopedEnvironment tmpdir("TMPDIR", tmp.Path().string());
    testkit::ScopedEnvironment noCaFile("PRICORNE_CA_FILE", std::nullopt);
    const std::string address = "https://" + store.HttpsHost() + "/Corvat/PRXPatch.cfg";

    const auto ask = [&](std::optional<std::string> caFile) {
        testkit::ScopedEnvironment named("PRICORNE_CA_FILE", caFile);
        std::array<HttpRequest, 2> requests;
        for (HttpRequest& request : requests) {
            request.SetServiceName("announcement");
            request.Open("GET", address);
        }
        requests[0].Send();
        HttpRequest* batch[] = {&requests[1]};
        HttpBatch().SendAll(batch);
        return std::make_pair(requests[0].Status(), requests[1].Status());
    };

    testkit::FailureLogCapture log;
    EXPECT_EQ(ask(std::nullopt), std::make_pair(0, 0));
    const std::vector<std::string> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (const std::string& entry : entries)
        EXPECT_TRUE(entry.starts_with("announcement 127.0.0.1: TLS/certificate: ")) << entry;
    EXPECT_TRUE(store.ReadLog().empty());

    // Named, the very same file is trusted.
    EXPECT_EQ(ask(store.CaFile()), std::make_pair(200, 200));
    EXPECT_EQ(log.Entries().size(), 2u);
}

// A named CA that another user could have put in place or could change is
// refused, with the file or folder at fault and why, and the store it
// vouches for counts as not trusted; the same CA in a place of the user's
// own is trusted.
TEST(Trust, ANamedCaOtherUsersCouldChangeIsRefused)
{
    DevStoreProcess store({"--offers", "5"});
    ASSERT_TRUE(store.IsRunning());
    testkit::TestFolder places("pricorne-ca-places");
    std::string ca;
    ASSERT_TRUE(ReadFileBytes(store.CaFile(), ca));
    const passwd* nobody = ::getpwnam("nobody");
    const bool canChown = nobody && ::getuid() == 0;
    // Puts the CA at folder/name, the folder and the file with these modes.
    const auto place = [&](const std::string& folder, mode_t folderMode, mode_t fileMode) {
        const std::filesystem::path dir = places.Path() / folder;
        std::filesystem::create_directory(dir);
        const std::string file = (dir / "ca.pem").string();
        EXPECT_TRUE(ReplaceFileBytes(file, ca));
        EXPECT_EQ(::chmod(file.c_str(), fileMode), 0);
        EXPECT_EQ(::chmod(dir.c_str(), folderMode), 0);
        return file;
    };
    struct Case {
        const char* name;
        std::string file;
        std::string refusal;  // empty: trusted
        bool needsChown;
    };
    std::vector<Case> cases = {
        {"its own", place("own", 0755, 0644), "", false},
        {"in a folder anyone can write", place("open", 0777, 0644), "", false},
        {"anyone can write the file", place("file-open", 0755, 0666), "", false},
        {"a link to it", "", "", false},
        {"the file is another user's", place("file-foreign", 0755, 0644), "", true},
        {"the folder is another user's", place("folder-foreign", 0755, 0644), "", true},
    };
    const std::string folderOf = (places.Path() / "open").string();
    cases[1].refusal = "the folder " + folderOf + " of the CA file " + cases[1].file + " can be written by other users";
    cases[2].refusal = "the CA file " + cases[2].file + " can be written by other users";
    cases[3].file = (places.Path() / "link.pem").string();
    std::filesystem::create_symlink(cases[1].file, cases[3].file);
    cases[3].refusal = "the folder " + folderOf + " of the CA file " + cases[3].file + " can be written by other users";
    if (canChown) {
        EXPECT_EQ(::chown(cases[4].file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        const std::string folder = (places.Path() / "folder-foreign").string();
        EXPECT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        const std::string uid = " is owned by another user (uid " + std::to_string(nobody->pw_uid) + ")";
        cases[4].refusal = "the CA file " + cases[4].file + uid;
        cases[5].refusal = "the folder " + folder + " of the CA file " + cases[5].file + uid;
    }
    const std::string address = "https://" + store.HttpsHost() + "/Corvat/PRXPatch.cfg";
    for (const Case& c : cases) {
        if (c.needsChown && !canChown) {
            std::printf("%s: no other user to give the file to here, not checked\n", c.name);
            continue;
        }
        testkit::ScopedEnvironment named("PRICORNE_CA_FILE", c.file);
        EXPECT_EQ(CaFileRefusal(c.file), c.refusal) << c.name;
        testkit::FailureLogCapture log;
        HttpRequest request;
        request.SetServiceName("announcement");
        request.Open("GET", address);
        request.Send();
        EXPECT_EQ(request.Status(), c.refusal.empty() ? 200 : 0) << c.name;
        if (!c.refusal.empty()) {
            const std::vector<std::string> entries = log.Entries();
            ASSERT_FALSE(entries.empty()) << c.name;
            EXPECT_EQ(entries[0], "trusted CA -: TLS/certificate: " + c.refusal + "; it is not trusted") << c.name;
        }
    }
}

// The extra CA counts for the connections made while PRICORNE_CA_FILE names
// it, and no longer: the one store of the system's CAs that every connection
// of the process verifies with never takes it in. Two stores share one CA;
// the second is reached on a connection of its own after the name is
// withdrawn, by the objects that trusted it and by new ones.
TEST(Trust, AnExtraCaIsNotKeptForLaterConnectionsOnceNoLongerNamed)
{
    testkit::TestFolder certificates("pricorne-shared-ca");
    const std::string certDir = certificates.Path().string();
    DevStoreProcess first({"--offers", "5", "--cert-dir", certDir});
    DevStoreProcess second({"--offers", "5", "--cert-dir", certDir});
    ASSERT_TRUE(first.IsRunning() && second.IsRunning());
    ASSERT_EQ(first.CaFile(), second.CaFile());
    const auto address = [](const DevStoreProcess& store) {
        return "https://" + store.HttpsHost() + "/Corvat/PRXPatch.cfg";
    };

    struct Sender {
        const char* name;
        std::function<int(HttpRequest&, HttpBatch&)> send;  // the status of the opened request
    };
    const Sender senders[] = {
        {"one request object",
            [](HttpRequest& request, HttpBatch&) {
                request.Send();
                return request.Status();
            }},
        {"one batch",
            [](HttpRequest& request, HttpBatch& batch) {
                HttpRequest* sent[] = {&request};
                batch.SendAll(sent);
                return request.Status();
            }},
    };
    for (const Sender& sender : senders) {
        HttpRequest request;
        HttpBatch batch;
        {
            testkit::ScopedEnvironment named("PRICORNE_CA_FILE", first.CaFile());
            request.Open("GET", address(first));
            EXPECT_EQ(sender.send(request, batch), 200) << sender.name << ": " << request.LastError();
        }
        testkit::ScopedEnvironment withdrawn("PRICORNE_CA_FILE", std::nullopt);
        request.Open("GET", address(second));
        EXPECT_EQ(sender.send(request, batch), 0) << sender.name;
        EXPECT_TRUE(second.ReadLog().empty()) << sender.name;
        HttpRequest newRequest;
        HttpBatch newBatch;
        newRequest.Open("GET", address(second));
        EXPECT_EQ(sender.send(newRequest, newBatch), 0) << sender.name << ", new objects";
        EXPECT_TRUE(second.ReadLog().empty()) << sender.name << ", new objects";
    }
}

// Texts that would do something in a shell, or would be an address of their
// own, as an offer path.
const std::string kHostilePaths[] = {
    "/a;touch pricorne-pwned",
    "/a$(touch pricorne-pwned)",
    "/a`id`",
    "/a | rm -rf ~ &",
    "/a\" \"--new-window\" \"https://evil.example/",
    "/a' 'x",
    " /a b c",
    "javascript:alert(1)",
    "file:///etc/passwd",
    "//evil.example/a",
    "@evil.example/a",
    "/a\r\nLocation: https://evil.example/",
};

TEST(Trust, AnOfferPathIsOpenedAsOneAddressOfTheStoresSite)
{
    DevStoreProcess store({"--offers", "20"});
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    HeadlessGameList& list = run.platform.List();
    ASSERT_GT(list.RowCount(), 0);
    const std::string storeRoot = "https://" + store.HttpsHost() + "/usa/zh-tw/store";

    std::vector<std::string> expected;
    for (const std::string& path : kHostilePaths) {
        list.SetCell(0, 4, path);
        list.ClearSelection();
        list.SelectRow(0);
        ASSERT_TRUE(run.platform.ChooseListMenuItem(GBK("在网页中查看"))) << path;
        expected.push_back(storeRoot + path);
    }
    EXPECT_EQ(run.platform.Desktop().OpenedWebPages(), expected);
}

TEST(Trust, APastedAddressOnlyFindsARowAndOpensNothing)
{
    DevStoreProcess store({"--offers", "20"});
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    HeadlessGameList& list = run.platform.List();
    ASSERT_GE(list.RowCount(), 2);
    HeadlessDialogs& dialogs = run.platform.Dialogs();
    const std::string lookup = GBK("输入网址查询");

    for (const std::string& path : kHostilePaths) {
        if (!path.starts_with("/") || path.find("/store/") != std::string::npos)
            continue;
        // A row holding the path is found, selected alone and asked for; the
        // empty rate boxes stop the query with their message.
        list.SetCell(1, 4, path);
        list.SelectRow(0);
        const std::size_t before = dialogs.Messages().size();
        // One trailing "/" of an address is dropped, so one is added.
        dialogs.QueueTextAnswer("https://evil.example/store" + path + "/");
        ASSERT_TRUE(run.platform.ChooseListMenuItem(lookup)) << path;
        EXPECT_EQ(list.SelectedRows(), std::vector<int>{1}) << path;
        ASSERT_EQ(dialogs.Messages().size(), before + 1) << path;
        EXPECT_EQ(dialogs.Messages().back().text, GBK("请先更新/手动输入汇率! ")) << path;
        // The same address with a second "/store/" names nothing.
        dialogs.QueueTextAnswer("https://evil.example/store/x/store" + path + "/");
        ASSERT_TRUE(run.platform.ChooseListMenuItem(lookup)) << path;
        EXPECT_EQ(dialogs.Messages().size(), before + 1) << path;
    }
    EXPECT_TRUE(run.platform.Desktop().OpenedWebPages().empty());
}

}  // namespace
}  // namespace pricorne
