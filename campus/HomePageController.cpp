/*
 * Builds the fixed campus home: a scroll view holding a banner and seven picture tiles, placed by
 * a ConstraintLayout in proportion to the view's width. The scroll view, tiles, banner and bundled
 * data are created on first access and then reused. A tile tap reaches didMake. Tag 1 pushes a
 * conversation screen made by name. The other tags push a HomeCollectionView filled from the
 * tile's entry in the bundled "Data" list. viewWillLayoutSubviews solves the constraints and sets
 * the scroll height, and pageAtIndex builds the banner's pages.
 */
#include "campus/HomePageController.h"

#include "campus/HomeCollectionView.h"
#include "core/GVGlobalConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/ConstraintLayout.h"
#include "platform/ui/kernel/ViewControllerInitialisers.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/ScrollView.h"

using namespace platform;

namespace {

// The fixed description of one tile. kTiles holds one per tag, at index tag - 1.
struct Tile {
    const char* picture;
    const char* module;   // the title of its grid, and the tile's name
    const char* key;      // its entry in "Data"; none for the life tile
};

// By tag, 1 to 7.
const Tile kTiles[7] = {
    {"ke_sh.png", "舟生活", nullptr},
    {"ke_gz.png", "舟工作", "work"},
    {"ke_shequ.png", "舟社区", "shequ"},
    {"ke_xx.png", "舟学习", "study"},
    {"ke_sq.png", "舟申请", "request"},
    {"ke_bj.png", "舟班级", "class"},
    {"ke_fw.png", "舟服务", "fw"},
};

} // namespace

HomePageController::HomePageController(QObject* parent) : ViewController(parent) {}

HomePageController::~HomePageController()
{
    // Clears the banner's delegate so it keeps no pointer to a controller being destroyed.
    if (m_homeScroll)
        m_homeScroll->setDelegate(nullptr);
}

KXADBanner* HomePageController::homeScroll()
{
    if (!m_homeScroll) {
        // The banner is parented to this controller and uses it as its delegate for its pages.
        m_homeScroll = new KXADBanner(kBannerRelativeHeight, this);
        m_homeScroll->setDelegate(this);
    }
    return m_homeScroll;
}

Button* HomePageController::tile(int tag)
{
    // Tags outside 1 to 7 give null. The loops below ask only for 1 to 7.
    if (tag < 1 || tag > 7)
        return nullptr;
    // The reference into m_tiles makes the assignment below cache the button for later calls.
    QPointer<Button>& button = m_tiles[tag - 1];
    if (!button) {
        const Tile& t = kTiles[tag - 1];
        button = new Button;
        button->setBackgroundImage(Image::named(QString::fromLatin1(t.picture)));
        // The picture carries the module's name; a screen reader reads it too.
        button->setAccessibleName(QString::fromUtf8(t.module));
        // Each tile captures its own tag, so a tap tells didMake which module to open.
        button->addTarget([this, tag] { didMake(tag); });
    }
    return button;
}

ScrollView* HomePageController::viewScroll()
{
    if (!m_viewScroll) {
        auto* scroll = new ScrollView;
        scroll->setShowsVerticalScrollIndicator(false);
        // All seven tiles and the banner are placed in the scroll content, so they scroll
        // together.
        for (int tag = 1; tag <= 7; ++tag)
            tile(tag)->setParent(scroll->contentView());
        homeScroll()->view()->setParent(scroll->contentView());
        m_viewScroll = scroll;
    }
    return m_viewScroll;
}

QVariantMap HomePageController::dataDic()
{
    // The flag is set before reading, so a missing or unreadable plist is tried once and then
    // stays an empty map.
    if (!m_dataLoaded) {
        m_dataLoaded = true;
        const QString path = Bundle::pathForResource(QStringLiteral("Data"), QStringLiteral("plist"));
        m_dataDic = path.isEmpty() ? QVariantMap() : readPlistFile(path).value_or(QVariant()).toMap();
    }
    return m_dataDic;
}

void HomePageController::viewDidLoad()
{
    setTitle(QStringLiteral("校园"));
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
    viewScroll()->setParent(view());
    viewScroll()->show();
    for (int tag = 1; tag <= 7; ++tag)
        tile(tag)->show();
    homeScroll()->view()->show();
    makeConstraints();
    // Three bundled banner pictures. pageAtIndex builds one page for each.
    homeScroll()->reloadDataAdDataRefreshed(
        QVariantList{QStringLiteral("ban1.jpg"), QStringLiteral("ban2.jpg"), QStringLiteral("ban3.jpg")});
}

void HomePageController::makeConstraints()
{
    using L = ConstraintLayout;
    QWidget* v = view();
    const double w = Window::mainScreenSize().width();
    // The gap is 8.5 on a 375-wide screen and scales with the width: a 414-wide screen gives about
    // 9.38.
    const double g = w * 8.5 / 375;
    // Replaces any earlier layout object.
    m_constraints = std::make_unique<ConstraintLayout>(v);
    L& c = *m_constraints;
    QWidget* banner = homeScroll()->view();
    const double bannerHeight = homeScroll()->realHeight();

    // The scroll view is pinned to the top, left and bottom, and its width is fixed to the screen
    // width.
    c.updateConstraints(viewScroll(), [&](ConstraintMaker& make) {
        make.top().equalTo(v);
        make.left().equalTo(v);
        make.bottom().equalTo(v);
        make.width().equalTo(w);
    });
    c.updateConstraints(banner, [&](ConstraintMaker& make) {
        make.top().equalTo(v);
        make.left().equalTo(v);
        make.width().equalTo(v);
        make.height().equalTo(bannerHeight);
    });
    // Sizes follow the view's width: the tiles were drawn for a 375-pt screen.
    c.updateConstraints(workBtn(), [&](ConstraintMaker& make) {
        make.top().equalTo(L::bottom(banner)).offset(g);
        make.left().equalTo(v).offset(g);
        // At a width of 414 the work tile is 220.8 by 138.
        make.width().equalTo(L::width(v)).multipliedBy(200.0 / 375);
        make.height().equalTo(L::width(v)).multipliedBy(125.0 / 375);
    });
    // The life tile fills the rest of the first row, right of the work tile.
    c.updateConstraints(lifeBtn(), [&](ConstraintMaker& make) {
        make.top().equalTo(L::bottom(banner)).offset(g);
        make.left().equalTo(L::right(workBtn())).offset(g);
        make.right().equalTo(v).offset(-g);
        make.height().equalTo(L::width(v)).multipliedBy(125.0 / 375);
    });
    c.updateConstraints(communityBtn(), [&](ConstraintMaker& make) {
        make.top().equalTo(L::bottom(workBtn())).offset(g);
        make.left().equalTo(v).offset(g);
        make.width().equalTo(L::width(v)).multipliedBy(145.0 / 375);
        make.height().equalTo(L::width(v)).multipliedBy(152.5 / 375);
    });
    c.updateConstraints(classBtn(), [&](ConstraintMaker& make) {
        make.top().equalTo(L::bottom(lifeBtn())).offset(g);
        make.left().equalTo(L::right(communityBtn())).offset(g);
        make.right().equalTo(v).offset(-g);
        make.height().equalTo(L::width(v)).multipliedBy(72.5 / 375);
    });
    c.updateConstraints(studyBtn(), [&](ConstraintMaker& make) {
        make.top().equalTo(L::bottom(classBtn())).offset(g);
        make.left().equalTo(L::right(communityBtn())).offset(g);
        make.right().equalTo(v).offset(-g);
        // The study tile ends level with the community tile. At 375 its height is 152.5 − 72.5 −
        // 8.5 = 71.5.
        make.bottom().equalTo(communityBtn());
    });
    c.updateConstraints(fwBtn(), [&](ConstraintMaker& make) {
        make.top().equalTo(L::bottom(communityBtn())).offset(g);
        make.left().equalTo(v).offset(g);
        make.width().equalTo(L::width(v)).multipliedBy(200.0 / 375);
        make.height().equalTo(L::width(v)).multipliedBy(125.0 / 375);
    });
    c.updateConstraints(requsetBtn(), [&](ConstraintMaker& make) {
        make.top().equalTo(L::bottom(communityBtn())).offset(g);
        make.left().equalTo(L::right(fwBtn())).offset(g);
        make.right().equalTo(v).offset(-g);
        // The request tile fills the last row right of fw, and its bottom is tied to fw's bottom.
        make.bottom().equalTo(fwBtn());
    });
}

void HomePageController::viewWillLayoutSubviews()
{
    // Before viewDidLoad has built the constraints there is nothing to lay out.
    if (!m_constraints)
        return;
    m_constraints->layout();
    // A content width of zero allows only vertical scrolling. The height grows in proportion to
    // the view's width.
    viewScroll()->setContentSize(QSizeF(0, kContentHeightRatio * view()->width()));
}

QRectF HomePageController::tileFrame(Button* tile) const
{
    // An empty rect until the constraints exist.
    return m_constraints ? m_constraints->solvedFrame(tile) : QRectF();
}

QWidget* HomePageController::pageAtIndex(int index, const QVariantList& entry)
{
    QWidget* bannerView = homeScroll()->view();
    // A new page is made on every call and sized to the banner. Its picture uses the banner's real
    // height.
    auto* page = new View;
    page->resize(bannerView->size());
    // An index beyond the list gives an empty picture name.
    auto* picture = new ImageView(Image::named(entry.value(index).toString()), page);
    picture->setFrame(QRectF(0, 0, bannerView->width(), homeScroll()->realHeight()));
    return page;
}

void HomePageController::didMake(int tag)
{
    NavigationController* navigation = navigationController();
    if (!navigation || tag < 1 || tag > 7)
        return;
    if (tag == 1) {
        // The conversation lives in another library; made by name, as plain
        // creation makes it: no sender.
        ViewController* conversation = ViewControllerInitialisers::createByName(
            QStringLiteral("QMDemoParloMessageTableViewController"), QStringLiteral("init"));
        if (conversation)
            navigation->pushViewController(conversation, true);
        return;
    }
    // Only tags 2 to 7 get here, so the life tile's null key is never read.
    const Tile& t = kTiles[tag - 1];
    const QString key = QString::fromLatin1(t.key);
    const QVariantMap module = dataDic().value(key).toMap();
    auto* grid = new HomeCollectionView;
    grid->setTitleString(QString::fromUtf8(t.module));
    QStringList pictures;
    // With the key "work" the pictures come from "workImage" and the titles from "workText". A
    // missing entry gives an empty list and so an empty grid.
    for (const QVariant& name : module.value(key + QStringLiteral("Image")).toList())
        pictures << name.toString();
    QStringList titles;
    for (const QVariant& title : module.value(key + QStringLiteral("Text")).toList())
        titles << title.toString();
    grid->setImageArr(pictures);
    grid->setTextArr(titles);
    // The action list is matched to the items by row. HomeCollectionView reads each entry's
    // address when an item is selected.
    grid->setActionUrlEntry(module.value(QStringLiteral("actionData")).toList());
    navigation->pushViewController(grid, true);
}
