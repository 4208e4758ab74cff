// The region and language chooser on the Qt platform: its window as laid
// out, modal and always on top, and the three ways it ends.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "GuiDriver.h"
#include "GuiTestSupport.h"
#include "app/RegionLanguageChooser.h"
#include "app/WindowLayouts.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"

using namespace pricorne;
using namespace pricorne::guitest;

// Registering ChooserEnding as a metatype lets it be a QTest data column, so the data slot can add
// it and the test can read it back with QFETCH.
Q_DECLARE_METATYPE(pricorne::guitest::ChooserEnding)

namespace {

// What the chooser's window showed when it came up.
struct ChooserLook {
    QString caption;
    QSize size;
    bool modal = false;
    bool onTop = false;
    QStringList regions;
    QString currentRegion;
    // Filled buttons first, then labels; the test compares the list in exactly this order.
    QStringList texts;  // the two buttons' and the two labels' texts
};

// Reads the window while it is shown, through the driver's observer. A missing region box leaves
// the region list and current region empty, so the test fails on their comparison.
ChooserLook Look(QWidget& window)
{
    ChooserLook look;
    look.caption = window.windowTitle();
    look.size = window.size();
    // Only application-wide modality counts; a window-modal chooser reads as not modal.
    look.modal = window.windowModality() == Qt::ApplicationModal;
    look.onTop = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    auto* box = FindControl<QComboBox>(window, chooser::kRegionBox);
    for (int i = 0; box && i < box->count(); ++i)
        look.regions << box->itemText(i);
    look.currentRegion = box ? box->currentText() : QString();
    for (const std::string& name : {chooser::kTraditionalChineseButton, chooser::kEnglishButton})
        look.texts << FindControl<QPushButton>(window, name)->text();
    for (const std::string& name : {chooser::kRegionLabel, chooser::kHintLabel})
        look.texts << FindControl<QLabel>(window, name)->text();
    return look;
}

}  // namespace

class ChooserTest : public QObject {
    Q_OBJECT

private slots:
    // Columns per row: the region to pick (empty leaves the box as it came up), how the chooser
    // ends, then the expected language, region name and region code.
    void theChooserEndsWithTheUsersAnswer_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<ChooserEnding>("ending");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("regionName");
        QTest::addColumn<QString>("regionCode");
        QTest::newRow("繁中 with the region box untouched")
            << QString() << ChooserEnding::TraditionalChinese << QStringLiteral("繁中") << QStringLiteral("台湾")
            << QStringLiteral("TW");
        QTest::newRow("加拿大, then 英文")
            << QStringLiteral("加拿大") << ChooserEnding::English << QStringLiteral("英文") << QStringLiteral("加拿大")
            << QStringLiteral("CA");
        // The close box picks no language, yet the region chosen before it is still kept.
        QTest::newRow("日本, then the close box") << QStringLiteral("日本") << ChooserEnding::CloseBox << QString()
                                                  << QStringLiteral("日本") << QStringLiteral("JP");
    }

    void theChooserEndsWithTheUsersAnswer()
    {
        QFETCH(QString, region);
        QFETCH(ChooserEnding, ending);
        QFETCH(QString, language);
        QFETCH(QString, regionName);
        QFETCH(QString, regionCode);
        // The URL opener answers true for every address without opening any.
        QtPlatform platform(MainWindowLayout(), ChooserLayout(), [](const QUrl&) { return true; });
        GuiDriver driver;
        driver.SetChooserScript({region, ending});
        ChooserLook look;
        // The observer copies the window's look when the chooser comes up, before the script
        // changes anything.
        driver.SetChooserObserver([&look](QWidget& window) { look = Look(window); });
        std::string catalogueLanguage;
        std::string chosenRegionName;
        RegionLanguageChooser chooser(catalogueLanguage, chosenRegionName);
        platform.Interfaces().chooser.RunChooser(chooser);

        // Exactly one chooser ran and was answered by the script.
        QCOMPARE(driver.ChoosersAnswered(), 1);
        QCOMPARE(ToQString(catalogueLanguage), language);
        QCOMPARE(ToQString(chosenRegionName), regionName);
        QCOMPARE(ToQString(RegionCodeByName(chosenRegionName)), regionCode);

        QCOMPARE(look.caption, QStringLiteral("选择游戏名称显示语言及数据区域"));
        // The layout's 270×146 includes the frame, so the client area loses a border on each side
        // in both directions, and the caption bar in height.
        QCOMPARE(look.size,
            QSize(270 - 2 * FormWindow::kFrameBorder, 146 - 2 * FormWindow::kFrameBorder - FormWindow::kCaptionBar));
        QVERIFY(look.modal);
        QVERIFY(look.onTop);
        QCOMPARE(look.regions.size(), kRegionCount);
        // Regions appear in table order; a region's 1-based number gives its index in the box.
        for (const Region& r : RegionTable())
            QCOMPARE(look.regions[r.number - 1], ToQString(r.chooserName));
        // The look is taken as the window comes up, so every row sees the default 台湾, even rows
        // that later pick another region.
        QCOMPARE(look.currentRegion, QStringLiteral("台湾"));
        QCOMPARE(look.texts, (QStringList{QStringLiteral("繁中"), QStringLiteral("英文"), QStringLiteral("数据区域:"),
                                 QStringLiteral("部分区域ID可能异同,建议选择目标购买区域")}));
        // Nothing of the chooser is left on the screen.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(widget->objectName() != QLatin1String(QtChooserHost::kWindowName) || !widget->isVisible());
    }
};

// Q_OBJECT in a .cpp needs its moc output included at the end.
QTEST_MAIN(ChooserTest)
#include "ChooserTest.moc"
