/*
 * Drives HeadlessPlatform, which builds a main window, game list, dialogs, desktop and chooser on
 * one HeadlessGuiThread and feeds them user actions. RecordingWindow and RecordingChooser provide
 * event handlers that log calls and read controls back through Interfaces(), the bundle the
 * program's code sees. Each action returns false when it cannot be delivered: a disabled window or
 * list, an ended run, or a target that is not a button. Desktop Exit ends the run, after which
 * nothing more is delivered. Dialogs answer from queued scripts and keep a record of what was
 * shown.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/WindowLayouts.h"
#include "platform/ControlNames.h"
#include "support/TextEncoding.h"

namespace pricorne {
namespace {

using namespace mainwindow;

// Main window handlers that record what ran, and act the way the program's
// own do where a test needs it: the exit button and closing end the run, the
// right click pops the list's menu.
class RecordingWindow : public MainWindowEvents {
public:
    // Keeps the platform so handlers can reach its interfaces; the platform must outlive this
    // object.
    explicit RecordingWindow(HeadlessPlatform& platform) : platform_(platform) { }

    // Handler names in call order, compared whole by the tests.
    std::vector<std::string> calls;
    std::string searchedText;
    // -2 shows that no menu has been popped yet; PopupMenu gives an item index or -1.
    int menuChoice = -2;

    void OnMainWindowCreated() override { calls.push_back("created"); }
    void OnMainWindowFirstActivated() override { calls.push_back("activated"); }
    void OnMainWindowDestroying() override
    {
        calls.push_back("destroying");
        // The destroying handler ends the run with 0, so closing the window finishes the run.
        platform_.Interfaces().desktop.Exit(0);
    }
    void OnExitClicked() override
    {
        calls.push_back("exit");
        platform_.Interfaces().desktop.Exit(0);
        // Never reached: Exit on the GUI thread unwinds out of this handler, as the exit test's
        // log confirms.
        calls.push_back("after exit");
    }
    void OnAboutClicked() override { calls.push_back("about"); }
    void OnSearchBoxFocus() override { calls.push_back("focus"); }
    void OnSearchBoxBlur() override { calls.push_back("blur"); }
    void OnSearchKey(int key) override
    {
        calls.push_back("key " + std::to_string(key));
        // Reads the search box inside the key handler, showing that the typed text is already in
        // place when the key arrives.
        searchedText = platform_.Interfaces().mainWindow.Text(kSearchBox);
    }
    void OnSortChosen() override
    {
        calls.push_back("sort " + std::to_string(platform_.Interfaces().mainWindow.CurrentItem(kSortBox)));
    }
    void OnListRightClick() override
    {
        calls.push_back("right click");
        // Pops the layout's menu; the answer is whichever item the test asked ChooseListMenuItem
        // to pick.
        menuChoice = platform_.Interfaces().dialogs.PopupMenu(MainWindowLayout().popupMenuItems);
    }
    // Logs the list's current row at the moment the handler runs.
    void OnRowFocused() override { calls.push_back("row " + std::to_string(platform_.Interfaces().list.CurrentRow())); }
    void OnSelectionChanged() override { calls.push_back("selection"); }
    void OnListHeaderClicked(int column, bool descending) override
    {
        calls.push_back("header " + std::to_string(column) + (descending ? " down" : " up"));
    }
    void OnDisplayModeChosen() override { calls.push_back("mode"); }
    void OnUpdateRatesClicked() override { calls.push_back("update rates"); }

private:
    HeadlessPlatform& platform_;
};

// platform_ is declared before window_, so RecordingWindow receives a platform that is already
// built.
class HeadlessPlatformTest : public ::testing::Test {
protected:
    HeadlessPlatform platform_{MainWindowLayout(), ChooserLayout()};
    RecordingWindow window_{platform_};
};

using Calls = std::vector<std::string>;

TEST_F(HeadlessPlatformTest, OpeningTheWindowRunsCreationThenTheFirstActivationOnce)
{
    // Opening runs creation and then first activation, each once.
    EXPECT_TRUE(platform_.OpenMainWindow(window_));
    EXPECT_EQ(window_.calls, (Calls{"created", "activated"}));
}

TEST_F(HeadlessPlatformTest, UserActionsReachTheirHandlersInOrder)
{
    platform_.OpenMainWindow(window_);
    window_.calls.clear();
    // SearchFor focuses the search box, types the text and sends key 13, which RecordingWindow
    // logs after reading the box.
    EXPECT_TRUE(platform_.SearchFor(GBK("战地")));
    EXPECT_TRUE(platform_.ChooseSortItem(1));
    EXPECT_TRUE(platform_.ClickButton(kAboutButton));
    EXPECT_TRUE(platform_.ClickButton(kUpdateRatesButton));
    EXPECT_TRUE(platform_.LeaveSearchBox());
    // The sort box is not a button, so the click is refused and nothing is logged.
    EXPECT_FALSE(platform_.ClickButton(kSortBox));
    EXPECT_EQ(window_.calls, (Calls{"focus", "key 13", "sort 1", "about", "update rates", "blur"}));
    EXPECT_EQ(window_.searchedText, GBK("战地"));
}

TEST_F(HeadlessPlatformTest, TheListMenuAnswersWithTheChosenItem)
{
    platform_.OpenMainWindow(window_);
    struct Case {
        std::string item;
        int index;
    };
    // A separator or an unknown label yields -1. Each choice is a right click that pops a menu, so
    // four menus are recorded.
    const Case cases[] = {{GBK("在网页中查看"), kMenuViewStorePage}, {GBK("查询选中游戏的价格"), kMenuQueryPrices},
        {"-", -1}, {"no such item", -1}};
    for (const Case& c : cases) {
        EXPECT_TRUE(platform_.ChooseListMenuItem(c.item));
        EXPECT_EQ(window_.menuChoice, c.index) << AnsiToUtf8(c.item);
    }
    EXPECT_EQ(platform_.Dialogs().Menus().size(), 4u);
}

TEST_F(HeadlessPlatformTest, AMenuChoiceNoMenuTookIsDropped)
{
    // Handles the right click without popping a menu, so the queued choice finds no menu to
    // answer.
    class NoMenu : public RecordingWindow {
    public:
        using RecordingWindow::RecordingWindow;
        void OnListRightClick() override { calls.push_back("right click"); }
    } events(platform_);
    platform_.OpenMainWindow(events);
    EXPECT_TRUE(platform_.ChooseListMenuItem(GBK("在网页中查看")));
    // A later menu does not take the dropped choice and answers -1.
    EXPECT_EQ(platform_.Interfaces().dialogs.PopupMenu(MainWindowLayout().popupMenuItems), -1);
}

TEST_F(HeadlessPlatformTest, ADisabledWindowOrListTakesNoInput)
{
    platform_.OpenMainWindow(window_);
    platform_.List().InsertRow("a");
    window_.calls.clear();
    // With the window disabled, every action fails, list actions included.
    platform_.MainWindow().SetEnabled(kWindow, false);
    EXPECT_FALSE(platform_.SearchFor("x"));
    EXPECT_FALSE(platform_.ClickButton(kAboutButton));
    EXPECT_FALSE(platform_.ChooseListMenuItem(GBK("在网页中查看")));
    EXPECT_FALSE(platform_.ClickRow(0));
    platform_.MainWindow().SetEnabled(kWindow, true);
    // With only the list disabled, list actions fail while buttons still work.
    platform_.List().SetEnabled(false);
    EXPECT_FALSE(platform_.ChooseListMenuItem(GBK("在网页中查看")));
    EXPECT_FALSE(platform_.ClickRow(0));
    EXPECT_TRUE(platform_.ClickButton(kAboutButton));
    EXPECT_EQ(window_.calls, Calls{"about"});
}

TEST_F(HeadlessPlatformTest, TheExitButtonEndsTheRunAndNothingRunsAfterwards)
{
    platform_.OpenMainWindow(window_);
    // The exit handler ends the run with 0. After that even buttons and closing are refused, and
    // the log stops at exit.
    EXPECT_TRUE(platform_.ClickButton(kExitButton));
    EXPECT_TRUE(platform_.RunEnded());
    EXPECT_EQ(platform_.Gui().ExitCode(), 0);
    EXPECT_FALSE(platform_.ClickButton(kAboutButton));
    EXPECT_FALSE(platform_.CloseMainWindow());
    EXPECT_EQ(window_.calls, (Calls{"created", "activated", "exit"}));
}

TEST_F(HeadlessPlatformTest, ClosingTheWindowRunsItsDestroyingHandler)
{
    platform_.OpenMainWindow(window_);
    // Closing runs OnMainWindowDestroying last, and its Exit ends the run.
    EXPECT_TRUE(platform_.CloseMainWindow());
    EXPECT_TRUE(platform_.RunEnded());
    EXPECT_TRUE(platform_.MainWindow().IsClosed());
    EXPECT_EQ(window_.calls.back(), "destroying");
}

TEST_F(HeadlessPlatformTest, ExitFromAWorkerEndsTheEventLoopWithItsCode)
{
    class StartsAWorker : public RecordingWindow {
    public:
        using RecordingWindow::RecordingWindow;
        HeadlessPlatform* platform = nullptr;
        void OnMainWindowFirstActivated() override
        {
            // The worker captures the interfaces by reference, which requires the platform to
            // outlive the run.
            Platform& p = platform->Interfaces();
            p.gui.StartWorker([&p] {
                p.mainWindow.SetText(kWindow, "loading");
                // Exit from the worker ends the loop with 4, after the worker's SetText has been
                // applied.
                p.desktop.Exit(4);
            });
        }
    } events(platform_);
    events.platform = &platform_;
    // RunMainWindow opens the window, runs the loop and returns the code given to Exit.
    EXPECT_EQ(platform_.RunMainWindow(events), 4);
    EXPECT_TRUE(platform_.RunEnded());
    EXPECT_EQ(platform_.MainWindow().Text(kWindow), "loading");
}

TEST_F(HeadlessPlatformTest, RunMainWindowReturnsTheCodeOfAQuitRequest)
{
    class Quits : public RecordingWindow {
    public:
        using RecordingWindow::RecordingWindow;
        HeadlessGuiThread* gui = nullptr;
        void OnMainWindowFirstActivated() override
        {
            // RequestQuit ends the loop with 6 without marking the run ended, unlike Exit.
            gui->StartWorker([g = gui] { g->RequestQuit(6); });
        }
    } events(platform_);
    events.gui = &platform_.Gui();
    EXPECT_EQ(platform_.RunMainWindow(events), 6);
    EXPECT_FALSE(platform_.RunEnded());
}

TEST_F(HeadlessPlatformTest, SettingTheCurrentRowSelectsFocusesAndRunsTheRowHandler)
{
    platform_.OpenMainWindow(window_);
    HeadlessGameList& list = platform_.List();
    for (const char* id : {"a", "b", "c", "d", "e", "f"})
        list.InsertRow(id);
    window_.calls.clear();
    // SelectRow adds to the selection. SetCurrentRow also selects, focuses and runs the row
    // handler, and the current row is the lowest selected one.
    list.SelectRow(5);
    list.SetCurrentRow(0);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 5}));
    EXPECT_EQ(list.CurrentRow(), 0);
    EXPECT_EQ(list.FocusedRow(), 0);
    // -1 and 6 fall outside the six rows; both are ignored and run no handler.
    list.SetCurrentRow(-1);
    list.SetCurrentRow(6);
    EXPECT_EQ(window_.calls, Calls{"row 0"});

    // The focus moves with its row in a sort.
    list.SortRowsByKey({5, 4, 3, 2, 1, 0}, false);
    // Keys 5 down to 0 ascending reverse the list. The focused old row 0 moves to 5, and old row 5
    // becomes row 0, the lowest selected.
    EXPECT_EQ(list.FocusedRow(), 5);
    EXPECT_EQ(list.CurrentRow(), 0);  // the former row 5, still selected

    // A click replaces the selection with row 3, gives the list focus, and runs both the row and
    // the selection handlers.
    EXPECT_TRUE(platform_.ClickRow(3));
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{3});
    EXPECT_TRUE(list.HasFocus());
    EXPECT_EQ(window_.calls, (Calls{"row 0", "row 3", "selection"}));
}

TEST_F(HeadlessPlatformTest, HeaderClicksAndDisplayModesReachTheirHandlers)
{
    ASSERT_TRUE(platform_.OpenMainWindow(window_));
    window_.calls.clear();
    EXPECT_TRUE(platform_.ClickHeader(6, false));
    EXPECT_TRUE(platform_.ClickHeader(3, true));
    // GameList::kColumnCount itself is past the last column and is refused.
    EXPECT_FALSE(platform_.ClickHeader(GameList::kColumnCount, false));
    EXPECT_TRUE(platform_.CheckDisplayMode(kSourceOnly));
    EXPECT_TRUE(platform_.CheckDisplayMode(kSourceOnly));  // already checked: no change to report
    EXPECT_TRUE(platform_.Interfaces().mainWindow.IsChecked(kSourceOnly));
    EXPECT_FALSE(platform_.Interfaces().mainWindow.IsChecked(kRmbOnly));
    // A disabled list refuses header clicks.
    platform_.List().SetEnabled(false);
    EXPECT_FALSE(platform_.ClickHeader(6, false));
    EXPECT_EQ(window_.calls, (Calls{"header 6 up", "header 3 down", "mode"}));
}

TEST_F(HeadlessPlatformTest, AWorkersRowFocusRunsTheHandlerOnTheGuiThread)
{
    class ChecksThread : public RecordingWindow {
    public:
        using RecordingWindow::RecordingWindow;
        HeadlessGuiThread* gui = nullptr;
        std::atomic<int> onGui{0};
        // Adds 1 per call on the GUI thread and 100 per call anywhere else, so a total of exactly
        // 1 means one call, made on the GUI thread.
        void OnRowFocused() override { onGui += gui->IsGuiThread() ? 1 : 100; }
    } events(platform_);
    events.gui = &platform_.Gui();
    platform_.OpenMainWindow(events);
    std::atomic<bool> done{false};
    HeadlessGameList& list = platform_.List();
    platform_.Gui().StartWorker([&] {
        list.InsertRow("a");
        // Called from a worker, SetCurrentRow carries the row handler over to the GUI thread.
        list.SetCurrentRow(0);
        list.MakeRowVisible(0);
        done = true;
        platform_.Gui().RequestQuit(0);
    });
    platform_.Gui().Run();
    EXPECT_TRUE(done);
    EXPECT_EQ(events.onGui, 1);
    // The worker's MakeRowVisible(0) is recorded as the last row made visible.
    EXPECT_EQ(list.LastRowMadeVisible(), 0);
}

TEST_F(HeadlessPlatformTest, TheListUsesItsLayoutsColours)
{
    // The list takes its text and background colours from the layout, and reports -1 before any
    // row is made visible.
    EXPECT_EQ(platform_.List().TextColour(), MakeRgb(0, 0, 0));
    EXPECT_EQ(platform_.List().TextBackgroundColour(), MakeRgb(255, 255, 255));
    EXPECT_EQ(platform_.List().LastRowMadeVisible(), -1);
}

TEST_F(HeadlessPlatformTest, MessagesAreRecordedAndObservedAsTheyAreShown)
{
    std::vector<std::string> observed;
    // The observer sees each message as it is shown, before the test reads the record.
    platform_.Dialogs().SetMessageObserver([&](const ShownMessage& m) { observed.push_back(m.title + "|" + m.text); });
    Dialogs& dialogs = platform_.Interfaces().dialogs;
    dialogs.ShowMessage(GBK("提示"), "one", MessageIcon::Information);
    dialogs.ShowMessage(GBK("错误"), "two", MessageIcon::Error);
    // With no icon argument, a message is recorded with MessageIcon::None.
    dialogs.ShowMessage("", "");
    const std::vector<ShownMessage> shown = platform_.Dialogs().Messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].icon, MessageIcon::Error);
    EXPECT_EQ(shown[2].icon, MessageIcon::None);
    EXPECT_EQ(observed, (std::vector<std::string>{GBK("提示") + "|one", GBK("错误") + "|two", "|"}));
}

TEST_F(HeadlessPlatformTest, TextQuestionsTakeScriptedAnswersAndCancelWhenNoneIsLeft)
{
    HeadlessDialogs& dialogs = platform_.Dialogs();
    // Answers are used in queue order, and once the queue is empty AskText cancels.
    dialogs.QueueTextAnswer("https://store.example/a/b");
    dialogs.QueueTextCancel();
    dialogs.QueueTextAnswer("");
    struct Case {
        bool answered;
        std::string answer;
    };
    // A cancel returns false and leaves the answer string untouched. An empty answer still counts
    // as answered. The fourth question finds nothing queued and cancels.
    const Case cases[] = {{true, "https://store.example/a/b"}, {false, "kept"}, {true, ""}, {false, "kept"}};
    for (const Case& c : cases) {
        std::string answer = "kept";
        EXPECT_EQ(dialogs.AskText("t", "p", answer), c.answered);
        EXPECT_EQ(answer, c.answer);
    }
    // Every question is recorded, whether it was answered or cancelled.
    EXPECT_EQ(dialogs.TextQuestions().size(), 4u);
    for (const ShownTextQuestion& question : dialogs.TextQuestions())
        EXPECT_EQ(question.initialText, "kept") << "the box starts with the answer";
}

TEST_F(HeadlessPlatformTest, WebPagesAreRecordedAndEmptyAddressesRefused)
{
    std::vector<std::string> observed;
    platform_.Desktop().SetWebPageObserver([&](const std::string& a) { observed.push_back(a); });
    Desktop& desktop = platform_.Interfaces().desktop;
    EXPECT_TRUE(desktop.OpenWebPage("https://127.0.0.1:8443/"));
    // An empty address is refused, and it is neither recorded nor observed.
    EXPECT_FALSE(desktop.OpenWebPage(""));
    EXPECT_EQ(platform_.Desktop().OpenedWebPages(), std::vector<std::string>{"https://127.0.0.1:8443/"});
    EXPECT_EQ(observed, platform_.Desktop().OpenedWebPages());
}

// Chooser handlers that behave like the program's: a button sets the
// language and closes the window; closing reads the region box.
class RecordingChooser : public ChooserEvents {
public:
    std::string language;
    std::string region;
    int created = 0;
    int destroyed = 0;
    // When false, the language buttons leave the window open, and the script's ending closes it.
    bool buttonsClose = true;

    void OnChooserCreated(Form& chooserWindow) override
    {
        ++created;
        // Sets always-on-top, which the test checks on the last window afterwards.
        chooserWindow.SetAlwaysOnTop(true);
    }
    void OnTraditionalChineseClicked(Form& chooserWindow) override { Choose(chooserWindow, GBK("繁中")); }
    void OnEnglishClicked(Form& chooserWindow) override { Choose(chooserWindow, GBK("英文")); }
    void OnChooserDestroying(Form& chooserWindow) override
    {
        ++destroyed;
        // Reads the region box's current item while the window is closing, so its controls must
        // still be readable then.
        region = chooserWindow.ItemText(chooser::kRegionBox, chooserWindow.CurrentItem(chooser::kRegionBox));
    }

private:
    void Choose(Form& chooserWindow, const std::string& chosen)
    {
        language = chosen;
        if (buttonsClose)
            chooserWindow.Close();
    }
};

TEST_F(HeadlessPlatformTest, EveryWayOfClosingTheChooserRunsItsDestroyingHandler)
{
    using Ending = ChooserScript::Ending;
    struct Case {
        ChooserScript script;
        bool buttonsClose;
        std::string language;
        std::string region;
    };
    // Each script names a region to pick, where empty keeps the first and an unknown name is
    // ignored, plus how the window ends. In the fourth case the unknown region leaves the first
    // selected, and the English button sets the language.
    const Case cases[] = {
        {{"", Ending::TraditionalChineseButton}, true, GBK("繁中"), GBK("台湾")},
        {{GBK("加拿大"), Ending::EnglishButton}, true, GBK("英文"), GBK("加拿大")},
        {{GBK("日本"), Ending::CloseBox}, true, "", GBK("日本")},
        {{"no such region", Ending::EnglishButton}, true, GBK("英文"), GBK("台湾")},
        // A button whose handler leaves the window open: the user closes it.
        {{GBK("美国"), Ending::TraditionalChineseButton}, false, GBK("繁中"), GBK("美国")},
    };
    for (const Case& c : cases) {
        RecordingChooser events;
        events.buttonsClose = c.buttonsClose;
        platform_.Chooser().SetScript(c.script);
        // Each run builds a new chooser window, then creates it, plays the script, ends it and
        // destroys it once.
        platform_.Interfaces().chooser.RunChooser(events);
        EXPECT_EQ(events.created, 1);
        EXPECT_EQ(events.destroyed, 1);
        EXPECT_EQ(events.language, c.language);
        EXPECT_EQ(events.region, c.region);
        ASSERT_NE(platform_.Chooser().LastWindow(), nullptr);
        EXPECT_TRUE(platform_.Chooser().LastWindow()->IsClosed());
        EXPECT_TRUE(platform_.Chooser().LastWindow()->IsAlwaysOnTop());
    }
    // Five cases make five runs.
    EXPECT_EQ(platform_.Chooser().RunCount(), 5);
}

}  // namespace
}  // namespace pricorne
