/*
 * Takes each site's root from the environment or else from the build, and makes it end with a
 * slash so that productPage can append a page directly.
 */
#include "shell/sites.h"

#include <QtGlobal>

namespace {
QString withSlash(QString root)
{
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

QString fromEnvironment(const char *name, const char *fallback)
{
    // A variable set to an empty text counts as unset.
    const QString value = qEnvironmentVariable(name);
    return withSlash(value.isEmpty() ? QString::fromUtf8(fallback) : value);
}
} // namespace

namespace sites {

QString productSite()
{
    return fromEnvironment("VORNIK_PRODUCT_SITE", VORNIK_DEFAULT_PRODUCT_SITE);
}

QString videoSite()
{
    return fromEnvironment("VORNIK_VIDEO_SITE", VORNIK_DEFAULT_VIDEO_SITE);
}

QString productPage(const QString &page)
{
    return productSite() + page;
}

} // namespace sites
