#include "campus/HomeCollectionView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/WebViewLoader.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace platform;

HomeCollectionView::HomeCollectionView(QObject* parent)
    : ModuleGridViewController(QStringLiteral("HomeCollectionView"), QString(), parent)
{
}

void HomeCollectionView::viewDidLoad()
{
    setTitle(m_titleString);
    ModuleGridViewController::viewDidLoad();
}

QUrl HomeCollectionView::addressForAction(const QVariantMap& action)
{
    const QString address = availableStringValue(action.value(QStringLiteral("actionUrl")));
    if (address.isEmpty())
        return {};
    // "https:" too: read as a file name it would be looked for in the bundle.
    if (address.startsWith(QLatin1String("http:")) || address.startsWith(QLatin1String("https:")))
        return QUrl(address);
    // A bundled page: a plain name in a folder of the bundle, never outside it.
    const QString name = Bundle::plainName(address);
    const QString folder = availableStringValue(action.value(QStringLiteral("inDirectory")));
    if (name != address || folder.split(QLatin1Char('/')).contains(QStringLiteral("..")) || QDir::isAbsolutePath(folder))
        return {};
    const QFileInfo file(QDir(Bundle::resourcesDir()).filePath(folder.isEmpty() ? name : folder + QLatin1Char('/') + name));
    if (!file.isFile())
        return {};
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

void HomeCollectionView::didSelectItemAtIndexPath(CollectionView*, const IndexPath& indexPath)
{
    const QUrl url = addressForAction(m_actionUrlEntry.value(indexPath.row).toMap());
    // No address, or a bundled page that is not there: nothing opens.
    if (url.isEmpty() || !navigationController())
        return;
    ViewController* web = WebViewLoader::createScreen(QStringLiteral("KXWebJsbridgeQzWebViewController"), url);
    if (web)
        navigationController()->pushViewController(web, true);
}
